/*
 * Loads a scene into the engine and ticks it in a loop until its autopilot finishes, game time
 * runs out or a quit is requested. The engine, input and vehicle types are registered before
 * loading, because the loader works from that registry. The driving itself happens in the
 * autopilot's own fixed_update.
 */
#include "kits/vehicle/drive_demo.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/register.h"
#include "engine/physics/register.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/register.h"


namespace kits::vehicle {

std::string demo_drive_scene_path() { return std::string(PICKUP_ASSETS_DIR) + "/scenes/demo_drive.json"; }

int run_drive_demo(engine::Engine& e, double timeout, const std::string& scene_path) {
    engine::Registry registry;
    engine::register_physics_types(registry);
    engine::register_input_types(registry);
    register_vehicle_types(registry);
    engine::JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    std::string text, error;
    // A failed read skips load_text and leaves `error` empty, which is how the message below tells
    // the two failures apart.
    if (!engine::read_text_file(scene_path, text) || !loader.load_text(e, text, scene_path, error)) {
        engine::log_error("drive demo: " + (error.empty() ? scene_path + ": cannot be read" : error));
        return 1;
    }
    Autopilot* pilot = e.find_component<Autopilot>();
    if (!pilot || pilot->route.empty()) {
        engine::log_error("drive demo: " + scene_path + " has no autopilot with a route");
        return 1;
    }
    pilot->announce = true;
    const double start = e.time().time;
    while (!pilot->finished() && e.time().time - start < timeout && !e.quit_requested()) e.tick(e.time().fixed_delta_time);
    // Tested first because a finished autopilot may itself have requested the quit that ended the
    // loop.
    if (pilot->finished()) return 0;
    engine::log_error("Autopilot reached " + std::to_string(pilot->reached()) + " of " + std::to_string(pilot->route.size()) +
                      " targets in " + std::to_string(int(timeout)) + " s");
    return 1;
}

}  // namespace kits::vehicle
