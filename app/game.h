// Game: everything one run of the game needs, put together: the engine, the preference store,
// the component registry, the scene files and the systems. The executable and the end-to-end
// tests both start the game through this class.
#pragma once
#include <memory>
#include <string>

#include "app/level_runs.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/front_end.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"

class Game {
public:
    // Prepares the data folder, log, store, registry, build list and systems. False with
    // `error` set when it cannot (for example a data folder that cannot be made).
    bool init(const Options& options, std::string& error);
    // Loads the first scene (or --scene) and runs until --seconds, a quit, or the window
    // closes. Returns the process exit status.
    int run();
    // run() in steps, for benchmarks: the first scene, set up as run() sets it up (--level,
    // --pref, the autopilot), then frames of `dt` seconds drawn in the window (if there is
    // one). False once the game wants to stop, as when the autopilot has finished the level.
    bool start();
    bool frame(float dt);

    engine::FrontEnd* front_end() { return front_end_.get(); }
    engine::Engine& engine() { return *engine_; }
    engine::Registry& registry() { return registry_; }
    const std::string& data_dir() const { return data_dir_; }
    // The scene to start from, resolved from --scene (-1 when it names none). A scene file
    // given by path joins the build list under its file name.
    int start_scene() const;

private:
    // The saved values the command line asks for (--level, --level-set, --pref).
    void apply_command_line_prefs();
    // The first scene, with the garage's defaults when --level starts in a level.
    bool load_first_scene();
    // With --autopilot: gives the level scene its autopilot, and asks to quit once it is done.
    void watch_autopilot();
    void install_systems();
    void build_scene_list();
    // Hands --set overrides to the scene loader; false with `error` for an unknown object.
    bool add_field_overrides(std::string& error);

    Options options_;
    std::string data_dir_;
    std::string assets_dir_;
    engine::Registry registry_;
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<engine::JsonSceneLoader> loader_;
    std::unique_ptr<engine::SceneLoader> level_loader_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::FrontEnd> front_end_;
    AutopilotRun pilot_;
};

// Game seconds the drive demo may take before it counts as failed (unless --seconds says).
inline constexpr double drive_demo_time_limit = 300;

// All component types of the game and its engine.
void register_all_types(engine::Registry& registry);
// The scene keys the game adds to its loader: "model", the level-set generator and the level
// buttons made from the sets.
void configure_loader(engine::JsonSceneLoader& loader, const std::string& assets_dir);
