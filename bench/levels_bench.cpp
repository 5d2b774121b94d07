// Level scene benchmarks on the real scene files: level 13 (the longest tow: truck, towed car on
// its joint, water, props) played by the autopilot from a fresh data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "app/level_runs.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "game/flow/prefs_keys.h"

namespace {

struct BusiestLevel {
    std::string dir = make_fresh_data_dir();
    Game game;
    AutopilotRun pilot;

    explicit BusiestLevel(int level) {
        engine::log_set_stdout(false);
        Options o;
        o.headless = true;
        o.assets_dir = PICKUP_ASSETS_DIR;
        o.data_dir = dir;
        std::string error;
        if (!game.init(o, error)) throw std::runtime_error(error);
        engine::Engine& e = game.engine();
        // Written before the scene loads, so that the level number is already in the preferences
        // when the scene's objects start reading them.
        keys::Level.set(e.prefs(), level);
        e.load_scene_now(2);
        write_garage_defaults(e);
        e.tick(0);
        pilot.watch(e);
        // 120 frames of 1/60 s are 2 s of game time, spent in the constructor and so outside the
        // measured loop.
        for (int i = 0; i < 120; ++i) e.tick(1.0f / 60);  // instructions closed, under way
    }
    ~BusiestLevel() { std::filesystem::remove_all(dir); }
};

void LevelFrame(benchmark::State& state) {
    BusiestLevel level(13);
    engine::Engine& e = level.game.engine();
    auto& physics = engine::PhysicsSystem::of(e);
    double physics_seconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        // A 1/60 s frame may pass without a physics step, and last_step_seconds would then still
        // hold the previous step's time. Comparing the step count before and after keeps that time
        // from being added twice, and makes the average one per stepping frame rather than per
        // frame.
        const auto before = physics.world().step_count();
        e.tick(1.0f / 60);
        if (physics.world().step_count() != before) {
            physics_seconds += physics.last_step_seconds();
            ++steps;
        }
        if (level.pilot.outcome()) state.SkipWithError("the level ended; fewer iterations");
    }
    state.counters["physics_us_per_step"] = benchmark::Counter(steps ? physics_seconds * 1e6 / double(steps) : 0);
    state.counters["bodies"] = double(physics.world().body_count());
}
// 1500 frames are 25 s of game time after the 2 s lead-in; the autopilot must still be driving
// then, or the run is reported as an error.
BENCHMARK(LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
