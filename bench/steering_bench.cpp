// The steering report: each shipped pickup, on open level ground, is brought to each speed of
// a table and given a step of the right arrow key (held 1.5 s, then let go), as a player at a
// keyboard would (and pickup 1 with a pad's stick); one row per speed. Simulated time, so the figures are the same on any machine.
//   build/bench/steering_bench                 every pickup, the whole table
//   build/bench/steering_bench --trace 20      pickup 1 at 20 m/s, frame by frame
#include "engine/core/log.h"
#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/physics/register.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "kits/vehicle/register.h"
#include "kits/vehicle/steering_probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace engine;

kits::vehicle::SteeringResponse probe(const std::string& pickup, float speed, bool stick = false, float hold = 1.5f) {
    Registry registry;
    register_media_types(registry);
    register_physics_types(registry);
    kits::vehicle::register_vehicle_types(registry);
    JsonSceneLoader loader{registry, PICKUP_ASSETS_DIR};
    add_model_key(loader);
    Engine engine;
    engine.set_assets_dir(PICKUP_ASSETS_DIR);
    std::string error;
    auto* car = kits::vehicle::place_on_open_ground(loader, engine, pickup, error);
    if (!car) {
        std::fprintf(stderr, "steering_bench: %s\n", error.c_str());
        std::exit(1);
    }
    kits::vehicle::SteeringStep step;
    step.speed = speed;
    step.stick = stick;
    step.hold = hold;
    return kits::vehicle::probe_steering(engine, *car, step);
}

}  // namespace

int main(int argc, char** argv) {
    log_set_stdout(false);
    if (argc == 3 && std::string(argv[1]) == "--trace") {
        const auto r = probe("pickup_1", std::strtof(argv[2], nullptr));
        std::printf("%6s %8s %9s %7s\n", "t_s", "steer_deg", "yaw_deg_s", "speed");
        for (const auto& s : r.trace) std::printf("%6.3f %8.2f %9.2f %7.2f\n", s.time, s.steer_angle, s.yaw_rate, s.speed);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: steering_bench [--trace SPEED]\n");
        return 2;
    }
    std::printf("Right arrow (or the pad's stick, full right) held 1.5 s from a steady speed, then let go;\n"
                "times in seconds from the key going down (to_lock: 90 %% of the lock) or up (to_centre,\n"
                "yaw_settle: within 10 %%):\n");
    std::printf("%-9s %-5s %6s %8s %7s %9s %9s %10s %8s %6s %6s\n", "pickup", "input", "m/s", "lock_deg", "to_lock",
                "to_centre", "yaw_deg_s", "yaw_settle", "radius_m", "lat_g", "up_min");
    auto row = [](const char* pickup, bool stick, float speed) {
        const auto r = probe(pickup, speed, stick);
        std::printf("%-9s %-5s %6.1f %8.1f %7.2f %9.2f %9.1f %10.2f %8.1f %6.2f %6.3f\n", pickup, stick ? "stick" : "key",
                    r.speed, r.lock, r.time_to_lock, r.time_to_centre, r.yaw_rate, r.yaw_settle, r.radius, r.lateral_g,
                    r.lowest_up);
    };
    const float speeds[] = {5, 10, 15, 20, 25, 30, 34};
    for (const char* pickup : {"pickup_1", "pickup_2", "pickup_3"})
        for (float speed : speeds) row(pickup, false, speed);
    for (float speed : speeds) row("pickup_1", true, speed);
    std::printf("\nA tap of the right arrow (0.1 s), pickup_1: how far it turns the truck, and how soon it runs straight again:\n");
    std::printf("%6s %10s %10s\n", "m/s", "turned_deg", "yaw_settle");
    for (float speed : speeds) {
        const auto r = probe("pickup_1", speed, false, 0.1f);
        std::printf("%6.1f %10.1f %10.2f\n", r.speed, r.turned, r.yaw_settle);
    }
    return 0;
}
