// The names of every saved value, in one place, each with its kind: an integer key cannot be
// read or written as a float by mistake. Keys are case-sensitive and used exactly as written
// here; the composed keys put a garage vehicle's name in front of a suffix.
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
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/prefs.h"

namespace keys {

template <class T>
class Key {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "saved values are int or float");

public:
    Key(std::string name, T lo, T hi, T fallback = T{}) : name_(std::move(name)), lo_(lo), hi_(hi), default_(fallback) {}
    const std::string& name() const { return name_; }
    T lo() const { return lo_; }
    T hi() const { return hi_; }
    bool in_range(T v) const { return v >= lo_ && v <= hi_; }  // false for NaN
    // The stored value: 0 when never written, the default when unusable (named once a run).
    T get(const engine::Prefs& prefs) const {
        if (!prefs.has_key(name_)) return T{};
        T v;
        if constexpr (std::is_same_v<T, int>) v = prefs.get_int(name_, default_);
        else v = prefs.get_float(name_, default_);
        if (in_range(v)) return v;
        prefs.report_unusable(name_, text(v) + ", outside " + text(lo_) + " to " + text(hi_), static_cast<double>(default_));
        return default_;
    }
    void set(engine::Prefs& prefs, T value) const {
        if constexpr (std::is_same_v<T, int>) prefs.set_int(name_, value);
        else prefs.set_float(name_, value);
    }
    // A key of the other kind, or a plain number of the other kind, does not convert.
    template <class U>
        requires(!std::is_same_v<U, T>)
    void set(engine::Prefs&, U) const = delete;

private:
    static std::string text(T v) {
        if constexpr (std::is_same_v<T, int>) return std::to_string(v);
        char s[32];
        std::snprintf(s, sizeof s, "%g", static_cast<double>(v));
        return s;
    }
    std::string name_;
    T lo_, hi_, default_;
};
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
inline const IntKey canShowAppOpen{"canShowAppOpen", 0, 1, 1};   // app-open ads allowed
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
struct KeyRange {
    bool is_float = false;
    double lo = 0, hi = 0;
};
inline std::optional<KeyRange> range_of(std::string_view name) {
    auto of = [](const auto& k) {
        return KeyRange{std::is_same_v<std::decay_t<decltype(k.lo())>, float>, static_cast<double>(k.lo()),
                        static_cast<double>(k.hi())};
    };
    for (const IntKey* k : {&First, &FirstN, &S1, &Control, &DriveSide, &Mode, &Level, &MissionCheck, &MissionTimed,
                            &MissionPark, &MissionStunt, &Time, &Weather, &TotalCoins, &Vehicle, &R2_Buy, &R3_Buy, &CarNo,
                            &canShowAppOpen, &LevelSet, &ShowFps})
        if (k->name() == name) return of(*k);
    if (Sound.name() == name) return of(Sound);
    for (int n = 0; n < wheel_sets; ++n)
        if (Wheel(n).name() == name) return of(Wheel(n));
    for (int n = 0; n < flags; ++n)
        if (Flag(n).name() == name) return of(Flag(n));
    // "BestTime_<set>_<level>": any plain set name, a level of the range (no leading zero).
    if (name.starts_with(best_time_prefix)) {
        const std::string_view rest = name.substr(best_time_prefix.size());
        const auto cut = rest.rfind('_');
        const std::string_view set = cut == std::string_view::npos ? std::string_view{} : rest.substr(0, cut);
        const std::string_view level = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (plain_set_name(set) && !level.empty() && level.size() <= 3 && std::all_of(level.begin(), level.end(), digit) &&
            (level == "0" || level.front() != '0'))
            return of(BestTime(set, 0));
    }
    for (const char* v : vehicle_names) {
        if (WheelSetOf(v).name() == name) return of(WheelSetOf(v));
        if (FlagOf(v).name() == name) return of(FlagOf(v));
        if (FrontSusp(v).name() == name) return of(FrontSusp(v));
        if (RearSusp(v).name() == name) return of(RearSusp(v));
    }
    return std::nullopt;
}

}  // namespace keys
