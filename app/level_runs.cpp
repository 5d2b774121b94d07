/*
 * Plays levels with an autopilot and reports how each ended, and holds the helpers that prepare
 * such a run. The level check writes the level number to the prefs, loads the gameplay scene,
 * fills in the garage's defaults, then ticks fixed 1/60 s frames until the pilot reports an
 * outcome. The prefs carry the choice of level into the scene, so they are written before each
 * load. The pilot reports through a callback into AutopilotRun, which the loop polls after every
 * tick.
 */
#include "app/level_runs.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "game/flow/level_set.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "engine/physics/wheel_collider.h"
#include "game/menu/change_wheels.h"
#include "game/missions/game_play.h"
#include "game/missions/game_play1.h"
#include "game/missions/level_records.h"
#include "game/missions/timed_autopilot.h"

using namespace engine;

// The set indexes level_sets through at(), so a number out of range throws instead of returning
// false. With 10 levels, 9 passes and 10 fails with "0 to 9" in the message.
bool check_level_in_set(const std::string& assets_dir, int set, int level, std::string& error) {
    const LevelSetInfo& info = level_sets.at(static_cast<std::size_t>(set));
    const int count = level_count(assets_dir, info.name, error);
    if (count == 0) return false;
    if (level >= 0 && level < count) return true;
    error = "--level " + std::to_string(level) + ": " + info.what + " are levels 0 to " + std::to_string(count - 1);
    return false;
}

// mkdtemp replaces the six X's in place, so the template string itself becomes the path of the new
// folder. An empty result means no folder was made.
std::string make_fresh_data_dir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "pickup-check-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Needs the scene loaded, since the suspension values come from its objects. A nonzero FirstN
// means saved values exist, and they are left alone.
void write_garage_defaults(Engine& e) {
    Prefs& p = e.prefs();
    if (keys::FirstN.get(p) != 0) return;
    keys::FirstN.set(p, 1);
    keys::Wheel(0).set(p, 1);
    keys::Flag(0).set(p, 1);
    for (Object* root : e.root_objects())
        for (ChangeWheels* cw : root->get_components_in_children<ChangeWheels>(true))
            if (auto* w = cw->object().get_component_in_children<WheelCollider>(true)) {
                // One wheel's suspension distance serves as both the front and the rear default.
                keys::FrontSusp(cw->Vehicle).set(p, w->suspension_distance);
                keys::RearSusp(cw->Vehicle).set(p, w->suspension_distance);
            }
}

// Cheap to call after every tick: the remembered generation limits it to one pilot per scene load,
// and a reloaded level gets a new one.
void AutopilotRun::watch(Engine& e) {
    if (e.active_scene_index() != scenes::gameplay || e.scene_generation() == generation_) return;
    generation_ = e.scene_generation();
    // Captures this, so the AutopilotRun must stay in place for as long as the pilot may report.
    auto done = [this](const LevelOutcome& o) { outcome_ = o; };
    Object* pilot = e.create_object("Autopilot");
    if (e.find_component<GamePlay1>()) pilot->add_component<TimedAutopilot>()->on_done = done;
    else pilot->add_component<LevelAutopilot>()->on_done = done;
}

std::string outcome_line(const LevelOutcome& o) {
    char line[200];
    if (o.completed)
        std::snprintf(line, sizeof line, "Level %d completed in %.1f s of %d s (%.1f s to spare)", o.level, o.time_used,
                      o.time_limit, o.time_limit - o.time_used);
    else
        std::snprintf(line, sizeof line, "Level %d failed: %s", o.level, o.reason.c_str());
    // Text beyond 199 characters is cut off by snprintf.
    return line;
}

namespace {
// Level count of the loaded set: the controller's level list.
int levels_in_scene(Engine& e) {
    for (Object* root : e.root_objects()) {
        for (GamePlay* gp : root->get_components_in_children<GamePlay>(true)) return int(gp->Level.size());
        for (GamePlay1* gp : root->get_components_in_children<GamePlay1>(true)) return int(gp->Level.size());
    }
    // Zero ends the level check after its first pass and makes it fail.
    return 0;
}
}  // namespace

int run_level_check(Engine& e) {
    const auto wall_start = std::chrono::steady_clock::now();
    log_set_stdout(false);  // the rows are the output; the log file keeps every line
    std::printf("level  result     used s  limit s  margin s  margin %%\n");
    // Starts at 1 so that the first level loads; the real count is read from that scene.
    int total = 1, completed = 0, tight = 0;
    AutopilotRun run;
    for (int level = 0; level < total; ++level) {
        keys::Level.set(e.prefs(), level);
        if (!e.load_scene_now(scenes::gameplay)) {
            std::printf("%5d  cannot load the level scene\n", level);
            return 1;
        }
        write_garage_defaults(e);
        if (level == 0) total = levels_in_scene(e);
        run.reset();
        e.tick(0);
        run.watch(e);
        const double began = e.time().unscaled_time;
        // The countdown ends every level; the cap only catches a level that cannot end.
        while (!run.outcome() && e.time().unscaled_time - began < 1200) {
            e.tick(1.0f / 60.0f);
            run.watch(e);
        }
        LevelOutcome o = run.outcome().value_or(LevelOutcome{false, level, 0, 0, "the level did not end"});
        const double margin = o.time_limit - o.time_used;
        // With a limit of 120 s, 105 s used leaves 12.5 %, too tight; 102 s leaves exactly 15 %,
        // which passes.
        const double share = o.time_limit > 0 ? 100.0 * margin / o.time_limit : 0;
        const bool too_tight = o.completed && share < 15.0;
        completed += o.completed ? 1 : 0;
        tight += too_tight ? 1 : 0;
        if (o.completed)
            std::printf("%5d  completed  %6.1f  %7d  %8.1f  %7.0f%s\n", level, o.time_used, o.time_limit, margin, share,
                        too_tight ? "  too tight (under 15 %)" : "");
        else
            std::printf("%5d  failed     %s\n", level, o.reason.c_str());
        std::fflush(stdout);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::printf("%d of %d levels completed, %d too tight, %.2f s wall time\n", completed, total, tight, wall);
    log_set_stdout(true);
    // Tight levels are only reported; they do not change the exit status.
    return completed == total && total > 0 ? 0 : 1;
}
