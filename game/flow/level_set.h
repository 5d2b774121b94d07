// Scene 2 ("Gameplay") comes in two level sets; which file it loads is decided each time it is
// loaded, from the saved "LevelSet": 0 (or absent) the checkpoint missions, 1 the timed drives.
// LevelSetSceneLoader wraps the scene loader and swaps the file in.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"

namespace scenes {
inline constexpr const char* checkpoint_levels_file = "checkpoint_levels.json";
inline constexpr const char* timed_levels_file = "timed_levels.json";
}  // namespace scenes

// The scene file (a name inside assets/scenes) of the level set the store asks for. An unknown
// value is an error line and the checkpoint missions.
std::string level_scene_file(const engine::Prefs& prefs);

// The name of the level set "LevelSet" = `set` names, its record file's in assets/levels
// ("checkpoint", "timed"): what its best times are kept under. An unknown value names the
// checkpoint missions, which the level scene then loads.
std::string level_set_name(int set);

// The time limit of each level of the set `set` in {assets_dir}/levels, seconds, in order;
// empty (with an error line) when the records cannot be read.
std::vector<int> level_time_limits(const std::string& assets_dir, std::string_view set);

class LevelSetSceneLoader : public engine::SceneLoader {
public:
    // `scenes_dir`: the folder the build list's gameplay entry lives in.
    LevelSetSceneLoader(engine::SceneLoader& inner, std::string scenes_dir)
        : inner_(inner), scenes_dir_(std::move(scenes_dir)) {}
    bool load(engine::Engine& engine, const engine::SceneInfo& scene, std::string& error) override;
    engine::Object* instantiate(engine::Engine& engine, std::string_view template_name, engine::Object* parent,
                                std::string& error) override {
        return inner_.instantiate(engine, template_name, parent, error);
    }

private:
    engine::SceneLoader& inner_;
    std::string scenes_dir_;
};
