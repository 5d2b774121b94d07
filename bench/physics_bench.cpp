// One pickup driven by the autopilot over a level-sized static triangle mesh (1 km square,
// 80,000 triangles of rolling ground).
//   PhysicsStep: one frame with one fixed step; "physics_us" is the physics system's own share.
//   HeadlessDrive: 60 s of game time per iteration; "game_s_per_s" is game seconds simulated per
//   wall-clock second (the real-time factor).
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "kits/vehicle/autopilot.h"
#include "tests/kits/vehicle/pickup_numbers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using engine::Vec3;

// Rolling ground between -1.5 and 1.5 m. The mesh, the pickup's start and the targets all take
// their height from here, so a change to the formula keeps them in step.
float ground_height(float x, float z) { return 1.5f * std::sin(x / 40.0f) * std::cos(z / 55.0f); }

// Builds a grid of 201 x 201 vertices 5 m apart, centred on the origin and stored row by row along
// x. Its 200 x 200 cells give two triangles each, 80,000 in all.
std::shared_ptr<engine::physics::MeshData> level_mesh() {
    auto m = std::make_shared<engine::physics::MeshData>();
    constexpr int cells = 200;
    constexpr float size = 1000.0f, step = size / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float x = -size / 2 + i * step, z = -size / 2 + j * step;
            m->vertices.emplace_back(x, ground_height(x, z), z);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // A row holds cells + 1 vertices, so that is the stride: cell i = 0, j = 1 has corners
            // 201, 202, 402 and 403. Both triangles are wound so that the cross product of their
            // first two edges points up (+y).
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

struct Level {
    engine::Engine engine;
    kits::vehicle::Autopilot* autopilot = nullptr;

    Level() {
        engine::log_set_stdout(false);
        engine::Object* ground = engine.create_object("Level");
        ground->add_component<engine::MeshCollider>()->set_mesh(level_mesh());
        kits::vehicle::build_pickup(engine, "Pickup", {0, ground_height(0, 0) + 1.0f, 0}, {}, mid_size_pickup());
        autopilot = engine.create_object("Driver")->add_component<kits::vehicle::Autopilot>();
        const Vec3 corners[] = {{0, 0, 150}, {150, 0, 150}, {150, 0, -150}, {-150, 0, -150}, {-150, 0, 100}};
        // Twenty laps of about 1.16 km make a route of some 23 km, far more than 60 s of driving
        // can use up.
        for (int lap = 0; lap < 20; ++lap)
            for (Vec3 p : corners) {
                engine::Object* t = engine.create_object("Target");
                t->set_position({p.x, ground_height(p.x, p.z), p.z});
                autopilot->route.push_back(t->ref());
            }
        engine.tick(0);
        engine.run_for(1.0, 0.02f);  // settled and rolling
    }
};

void PhysicsStep(benchmark::State& state) {
    Level level;
    auto& physics = engine::PhysicsSystem::of(level.engine);
    double physics_seconds = 0;
    for (auto _ : state) {
        level.engine.tick(0.02f);
        physics_seconds += physics.last_step_seconds();
    }
    // The mean per frame, worked out by hand: 0.5 s summed over 1000 frames shows as 500.
    state.counters["physics_us"] = benchmark::Counter(physics_seconds * 1e6 / double(state.iterations()));
    state.counters["targets"] = level.autopilot->reached();
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond);

void HeadlessDrive(benchmark::State& state) {
    constexpr double game_seconds = 60.0;
    int reached = 0;
    for (auto _ : state) {
        // Building the level includes its settling second of simulation, so it stays off the
        // clock.
        state.PauseTiming();
        auto level = std::make_unique<Level>();
        state.ResumeTiming();
        // Counted from the present game time, because the constructor has already advanced it; 60
        // s is about 3000 frames.
        const double end = level->engine.time().time + game_seconds;
        while (level->engine.time().time < end) level->engine.tick(0.02f);
        reached = level->autopilot->reached();
        state.PauseTiming();
        // Destroyed here, while the clock is paused; left to the end of the scope, the teardown
        // would be timed.
        level.reset();
        state.ResumeTiming();
    }
    // kIsRate divides by the elapsed time, which UseRealTime makes wall-clock time: two iterations
    // in 3 s give 120 / 3 = 40.
    state.counters["game_s_per_s"] = benchmark::Counter(game_seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["targets_in_60s"] = reached;
}
BENCHMARK(HeadlessDrive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
