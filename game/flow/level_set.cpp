/*
 * Uses the saved level set number to pick a table entry, which decides the scene that gameplay
 * loads and the records it plays. Loading the gameplay scene reads that entry's file, puts the
 * set's name into its objects in memory and hands the text to the inner loader; other scenes go
 * straight through. The record readers share one helper whose null result on failure makes the
 * count 0 and the limits empty.
 */
#include "game/flow/level_set.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"

const LevelSetInfo& chosen_level_set(const engine::Prefs& prefs) {
    const int set = keys::LevelSet.get(prefs);
    if (set >= 0 && static_cast<std::size_t>(set) < level_sets.size()) return level_sets[static_cast<std::size_t>(set)];
    engine::log_error("\"LevelSet\" " + std::to_string(set) + " names no level set; the checkpoint missions load");
    return level_sets[0];
}

int level_set_index(std::string_view name) {
    for (std::size_t k = 0; k < level_sets.size(); ++k)
        if (name == level_sets[k].name) return static_cast<int>(k);
    return -1;
}

std::string level_scene_file(const engine::Prefs& prefs) { return chosen_level_set(prefs).scene; }

namespace {

// The "levels" list of {assets}/levels/NAME.json; null with `error` set when there is none.
nlohmann::json level_records(const std::string& assets_dir, std::string_view name, std::string& error) {
    const std::string path = assets_dir + "/levels/" + std::string(name) + ".json";
    std::string text;
    if (!engine::read_text_file(path, text)) {
        error = "level set " + path + " cannot be read";
        return nullptr;
    }
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // catches.
    nlohmann::json file = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
    if (file.is_discarded() || !file.is_object() || !file.contains("levels") || !file["levels"].is_array()) {
        error = "level set " + path + " has no 'levels' list";
        return nullptr;
    }
    return std::move(file["levels"]);
}

}  // namespace

int level_count(const std::string& assets_dir, std::string_view name, std::string& error) {
    // An empty list also gives 0; only error tells the two apart, and success leaves it untouched,
    // so pass it in empty.
    return static_cast<int>(level_records(assets_dir, name, error).size());
}

std::vector<int> level_time_limits(const std::string& assets_dir, std::string_view name, std::string& error) {
    std::vector<int> limits;
    for (const nlohmann::json& level : level_records(assets_dir, name, error)) {
        const nlohmann::json time = level.is_object() ? level.value("time", nlohmann::json()) : nlohmann::json();
        const double t = time.is_number() ? time.get<double>() : 0;
        // Bounded before the cast to int, with one entry per record so positions still match: 90.7
        // gives 90, a missing or negative time 0.
        limits.push_back(t > 0 && t <= 1e6 ? static_cast<int>(t) : 0);
    }
    return limits;
}

bool LevelSetSceneLoader::load(engine::Engine& engine, const engine::SceneInfo& scene, std::string& error) {
    if (scene.name != scenes::gameplay_name || !engine.has_prefs()) return inner_.load(engine, scene, error);
    const LevelSetInfo& set = chosen_level_set(engine.prefs());
    const std::string path = scenes_dir_ + "/" + set.scene;
    std::string text;
    if (!engine::read_text_file(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    // The scene's own "level_set" names the set it plays when opened alone; here the saved
    // choice decides. A file that does not parse is left for the loader to report.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
    // Three sets share one scene file, so this key is what tells them apart. Only root entries
    // that already have it change.
    if (j.is_object() && j.contains("objects") && j["objects"].is_array())
        for (auto& o : j["objects"])
            if (o.is_object() && o.contains("level_set")) o["level_set"] = set.name;
    return inner_.load_text(engine, j.is_discarded() ? text : j.dump(), path, error);
}
