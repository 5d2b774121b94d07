// Level records: a level set is one file (assets/levels/NAME.json) of short records, one per
// level: time limit, start, road, the route of checkpoints, bays, end point and finish marker,
// water, props, an on-foot walk, passengers. The scene loader's "level_set" key turns a file
// into the level roots the mission controllers expect (Level0, Level1, ...: "Start", "Park",
// "CheckPoints" with "P1" first, the tags of the scene contract, a "Route" for the autopilot).
// The format is written down in assets/levels/README.md.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

// The object entries of every level of the set file `path`, its props copies of the templates
// in `props_dir`; throws engine::SceneError with the level and the problem when a record is
// malformed.
nlohmann::json level_set_objects(const std::string& path, const std::string& props_dir);
// For the loader: value "checkpoint" reads {assets}/levels/checkpoint.json.
nlohmann::json generate_level_set(const std::string& assets_dir, const nlohmann::json& value);

// On each generated level root: what the controller's per-level arrays need.
class LevelInfo : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LevelInfo> t);

    int index = 0;             // level index, from 0
    int time = 0;  // seconds
    std::string instructions;  // the start panel's text; empty: the controller's usual one
    std::string set;           // the level set's name: its record file's ("timed")
};

// On the root that holds a generated level set: when the scene is created it hands its levels
// to every checkpoint controller of the scene (levels, time limits, start and park poses, towed
// cars, the set's name), so the records are the one place those values live.
class LevelTable : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<LevelTable> t);

    void awake() override;
};
