// The names of the game's saved values, in one place, each with its kind (a typed key,
// engine/prefs/pref_key.h). Keys are case-sensitive and used exactly as written here; the
// composed keys put a garage vehicle's name in front of a suffix. The ad manager owns the one
// key it reads ("canShowAppOpen").
//
//   keys::Level.get(prefs)            // int, 0 when never written
//   keys::Sound.set(prefs, 1.0f)      // float
//   keys::FlagOf("PIckUp2").get(prefs)
//
// Each key has the range the game writes and a default. A stored value of the other kind or
// outside the range is an error line naming the key (once per run) and reads as the default,
// which is what a player who has played before would have: the first-run flags read as set,
// so a damaged flag never sets the other keys up afresh. A key never written reads 0.
#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/pref_key.h"

namespace keys {

template <class T>
using Key = engine::PrefKey<T>;
using IntKey = Key<int>;
using FloatKey = Key<float>;

inline constexpr int wheel_sets = 5;  // "Wheel0".."Wheel4"
inline constexpr int flags = 6;       // "Flag0".."Flag5"
inline constexpr int max_level = 999;  // past any level set

inline const IntKey First{"First", 0, 1, 1};                     // menu settings initialised
inline const IntKey FirstN{"FirstN", 0, 1, 1};                   // garage defaults initialised
inline const IntKey S1{"S1", 0, 1, 1};                           // level selection screen initialised
inline const FloatKey Sound{"Sound", 0, 1, 1};                   // 0..1: master volume
inline const IntKey Control{"Control", 0, 2};                    // 0 steering wheel, 1 tilt, 2 buttons
inline const IntKey DriveSide{"DriveSide", 0, 1};                // 0 left-hand, 1 right-hand buttons
inline const IntKey Mode{"Mode", 0, 2};                          // 0 checkpoint, 1 parking, 2 stunt
inline const IntKey Level{"Level", 0, max_level};                // level to play, from 0
inline const IntKey MissionCheck{"MissionCheck", 0, INT_MAX};    // unlock frontier (checkpoint): level 0 is always open
inline const IntKey MissionTimed{"MissionTimed", 0, INT_MAX};    // ours: unlock frontier (timed drives), same rule
inline const IntKey MissionPark{"MissionPark", 0, INT_MAX};      // unlock frontier (parking)
inline const IntKey MissionStunt{"MissionStunt", 0, INT_MAX};    // unlock frontier (stunt)
inline const IntKey Time{"Time", 0, 2};                          // time of day button value: 0 day, 1 evening, 2 night
inline const IntKey Weather{"Weather", 0, 2};                    // 0 clear, 1 rain, 2 snow
inline const IntKey TotalCoins{"TotalCoins", 0, INT_MAX};        // coin balance, never below 0
inline const IntKey Vehicle{"Vehicle", 0, 2};                    // garage vehicle 0..2
inline const IntKey R2_Buy{"R2_Buy", 0, 1};                      // garage vehicle 1 bought
inline const IntKey R3_Buy{"R3_Buy", 0, 1};                      // garage vehicle 2 bought
inline const IntKey CarNo{"CarNo", 0, 2};                        // level selection screen's vehicle
// Ours: which level set the level scene plays, 0 (or absent) checkpoint missions, 1 timed drives,
// 2 parking, 3 stunts (game/flow/level_set.h names their record files).
inline const IntKey LevelSet{"LevelSet", 0, 3};
// Ours: 1 shows the frame counter (the settings panel's toggle writes it), 0 or absent hides it.
inline const IntKey ShowFps{"ShowFps", 0, 1};
// Every level set keeps its own frontier: "MissionTimed" for the timed drives, "MissionPark" for
// parking, "MissionStunt" for the stunts, "MissionCheck" for the checkpoint missions (and for a
// "LevelSet" that names no set, which loads them).
inline const IntKey& FrontierOf(int level_set) {
    switch (level_set) {
        case 1: return MissionTimed;
        case 2: return MissionPark;
        case 3: return MissionStunt;
        default: return MissionCheck;
    }
}

// Ours: the best time of a level, in seconds from START to the win less any time the clock
// stood (an advertisement break), one key per level set (its record file's name, "checkpoint",
// "timed") and level: "BestTime_timed_3". Absent (or 0) until the level is first completed; a
// value past an hour, longer than any level's limit, reads as none.
inline constexpr float max_best_time = 3600;
inline constexpr std::string_view best_time_prefix = "BestTime_";
// A level set's name as keys and file names take it: letters, digits and underscores.
inline bool plain_set_name(std::string_view set) {
    return !set.empty() && std::all_of(set.begin(), set.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}
inline FloatKey BestTime(std::string_view set, int level) {
    return FloatKey(std::string(best_time_prefix) + std::string(set) + "_" + std::to_string(level), 0, max_best_time);
}

// Wheel set n or flag n owned; set 0 and flag 0 are every player's.
inline IntKey Wheel(int n) { return IntKey("Wheel" + std::to_string(n), 0, 1, n == 0 ? 1 : 0); }
inline IntKey Flag(int n) { return IntKey("Flag" + std::to_string(n), 0, 1, n == 0 ? 1 : 0); }

// Garage vehicle names, by garage index (note the capital I).
inline constexpr std::array<const char*, 3> vehicle_names = {"PIckUp1", "PIckUp2", "PIckUp3"};

// Composed per-vehicle keys. Suspension distances are metres: the garage's sliders offer 0.15
// to 0.65 from 0.35; the vehicle kit takes 0 (on the bump stops) and past a metre no level can
// be driven.
inline constexpr float max_suspension = 1.0f, default_suspension = 0.35f;
inline IntKey WheelSetOf(std::string_view vehicle) { return IntKey(std::string(vehicle), 0, wheel_sets - 1); }
inline IntKey FlagOf(std::string_view vehicle) { return IntKey(std::string(vehicle) + "Flag", 0, flags - 1); }
inline FloatKey FrontSusp(std::string_view vehicle) {
    return FloatKey(std::string(vehicle) + "FrontSusp", 0, max_suspension, default_suspension);
}
inline FloatKey RearSusp(std::string_view vehicle) {
    return FloatKey(std::string(vehicle) + "RearSusp", 0, max_suspension, default_suspension);
}

// The kind and range of the key named `name` (composed keys included), for values written from
// outside the game; nullopt for a name the game does not use.
inline std::optional<engine::PrefRange> range_of(std::string_view name) {
    for (const IntKey* k : {&First, &FirstN, &S1, &Control, &DriveSide, &Mode, &Level, &MissionCheck, &MissionTimed,
                            &MissionPark, &MissionStunt, &Time, &Weather, &TotalCoins, &Vehicle, &R2_Buy, &R3_Buy, &CarNo,
                            &LevelSet, &ShowFps})
        if (k->name() == name) return k->range();
    if (Sound.name() == name) return Sound.range();
    for (int n = 0; n < wheel_sets; ++n)
        if (Wheel(n).name() == name) return Wheel(n).range();
    for (int n = 0; n < flags; ++n)
        if (Flag(n).name() == name) return Flag(n).range();
    // "BestTime_<set>_<level>": any plain set name, a level of the range (no leading zero).
    if (name.starts_with(best_time_prefix)) {
        const std::string_view rest = name.substr(best_time_prefix.size());
        const auto cut = rest.rfind('_');
        const std::string_view set = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut);
        const std::string_view level = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (plain_set_name(set) && !level.empty() && level.size() <= 3 && std::all_of(level.begin(), level.end(), digit) &&
            (level == "0" || level.front() != '0'))
            return BestTime(set, 0).range();
    }
    for (const char* v : vehicle_names) {
        if (WheelSetOf(v).name() == name) return WheelSetOf(v).range();
        if (FlagOf(v).name() == name) return FlagOf(v).range();
        if (FrontSusp(v).name() == name) return FrontSusp(v).range();
        if (RearSusp(v).name() == name) return RearSusp(v).range();
    }
    return std::nullopt;
}

}  // namespace keys
