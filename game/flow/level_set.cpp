/*
 * Chooses the gameplay scene's file from the saved level set at each load; other scenes go to the
 * wrapped loader unchanged.
 */
#include "game/flow/level_set.h"

#include "engine/core/log.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"

std::string level_scene_file(const engine::Prefs& prefs) {
    const int set = keys::LevelSet.get(prefs);
    if (set == 1) return scenes::timed_levels_file;
    if (set != 0)
        engine::log_error("\"LevelSet\" " + std::to_string(set) + " names no level set; the checkpoint missions load");
    return scenes::checkpoint_levels_file;
}

bool LevelSetSceneLoader::load(engine::Engine& engine, const engine::SceneInfo& scene, std::string& error) {
    if (scene.name != scenes::gameplay_name || !engine.has_prefs()) return inner_.load(engine, scene, error);
    // Works on a copy, so the caller's scene entry keeps its own path and the next load chooses
    // afresh.
    engine::SceneInfo chosen = scene;
    chosen.path = scenes_dir_ + "/" + level_scene_file(engine.prefs());
    return inner_.load(engine, chosen, error);
}
