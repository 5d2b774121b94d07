// Scene 2 ("Gameplay") plays one level set at a time, chosen each time it is loaded from the
// saved "LevelSet". A set is its record file (assets/levels/NAME.json): how many levels it has,
// which tow and what they say all come from there. The checkpoint controller's scene plays the
// checkpoint missions, parking and stunts: LevelSetSceneLoader loads the set's scene and gives
// its "level_set" key the chosen set's record file.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/scene_loader.h"

namespace scenes {
inline constexpr const char* checkpoint_levels_file = "checkpoint_levels.json";
inline constexpr const char* timed_levels_file = "timed_levels.json";
}  // namespace scenes

struct LevelSetInfo {
    const char* name;   // its record file (assets/levels/NAME.json) and --level-set's word
    const char* scene;  // the level scene that plays it (assets/scenes)
    int mode;           // the menu's mode: 0 checkpoint (the timed drives too), 1 parking, 2 stunt
    const char* what;   // in messages: "the parking levels are levels 0 to 11"
};

// By "LevelSet" value; each set keeps its own frontier (keys::FrontierOf).
inline constexpr std::array<LevelSetInfo, 4> level_sets{{
    {"checkpoint", scenes::checkpoint_levels_file, 0, "the checkpoint missions"},
    {"timed", scenes::timed_levels_file, 0, "the timed drives"},
    {"parking", scenes::checkpoint_levels_file, 1, "the parking levels"},
    {"stunt", scenes::checkpoint_levels_file, 2, "the stunt levels"},
}};

// The set "LevelSet" holds; an unusable value is an error line and the checkpoint missions.
const LevelSetInfo& chosen_level_set(const engine::Prefs& prefs);
// The "LevelSet" value of the set named `name`; -1 for a name no set has.
int level_set_index(std::string_view name);

// The scene file (a name inside assets/scenes) of the level set the store asks for.
std::string level_scene_file(const engine::Prefs& prefs);

// The number of records in {assets}/levels/NAME.json; 0 with `error` set when the file cannot
// be read or holds no "levels" list.
int level_count(const std::string& assets_dir, std::string_view name, std::string& error);

// The time limit of each record of that file, seconds, in order (0 for a record without one);
// empty with `error` set as for level_count.
std::vector<int> level_time_limits(const std::string& assets_dir, std::string_view name, std::string& error);

class LevelSetSceneLoader : public engine::SceneLoader {
public:
    // `scenes_dir`: the folder the build list's gameplay entry lives in.
    LevelSetSceneLoader(engine::JsonSceneLoader& inner, std::string scenes_dir)
        : inner_(inner), scenes_dir_(std::move(scenes_dir)) {}
    bool load(engine::Engine& engine, const engine::SceneInfo& scene, std::string& error) override;
    engine::Object* instantiate(engine::Engine& engine, std::string_view template_name, engine::Object* parent,
                                std::string& error) override {
        return inner_.instantiate(engine, template_name, parent, error);
    }

private:
    engine::JsonSceneLoader& inner_;
    std::string scenes_dir_;
};
