#include "game/flow/level_set.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"

std::string level_scene_file(const engine::Prefs& prefs) {
    const int set = keys::LevelSet.get(prefs);
    if (set == 1) return scenes::timed_levels_file;
    if (set != 0)
        engine::log_error("\"LevelSet\" " + std::to_string(set) + " names no level set; the checkpoint missions load");
    return scenes::checkpoint_levels_file;
}

std::string level_set_name(int set) { return set == 1 ? "timed" : "checkpoint"; }

std::vector<int> level_time_limits(const std::string& assets_dir, std::string_view set) {
    const std::string path = assets_dir + "/levels/" + std::string(set) + ".json";
    const auto text = engine::read_file(path);
    // Comments allowed, as the level designers write them.
    const auto file = text ? nlohmann::json::parse(*text, nullptr, false, true) : nlohmann::json();
    if (!file.is_object() || !file.contains("levels") || !file["levels"].is_array()) {
        engine::log_error("Level set " + path + " cannot be read: its levels show no stars");
        return {};
    }
    std::vector<int> limits;
    for (const auto& level : file["levels"]) {
        const auto time = level.is_object() ? level.value("time", nlohmann::json()) : nlohmann::json();
        const double t = time.is_number() ? time.get<double>() : 0;
        limits.push_back(t > 0 && t <= 1e6 ? int(t) : 0);  // 0: a limit the records lack shows no stars
    }
    return limits;
}

bool LevelSetSceneLoader::load(engine::Engine& engine, const engine::SceneInfo& scene, std::string& error) {
    if (scene.name != scenes::gameplay_name || !engine.has_prefs()) return inner_.load(engine, scene, error);
    engine::SceneInfo chosen = scene;
    chosen.path = scenes_dir_ + "/" + level_scene_file(engine.prefs());
    return inner_.load(engine, chosen, error);
}
