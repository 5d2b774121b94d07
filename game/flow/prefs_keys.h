// The names of every saved value, in one place, each with its kind: an integer key cannot be
// read or written as a float by mistake. Keys are case-sensitive and used exactly as written
// here; the composed keys put a garage vehicle's name in front of a suffix.
//
//   keys::Level.get(prefs)            // int, 0 when never written
//   keys::Sound.set(prefs, 1.0f)      // float
//   keys::FlagOf("PIckUp2").get(prefs)
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/prefs.h"

namespace keys {

template <class T>
class Key {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "saved values are int or float");

public:
    explicit Key(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    T get(const engine::Prefs& prefs) const {
        if constexpr (std::is_same_v<T, int>) return prefs.get_int(name_);
        else return prefs.get_float(name_);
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
    std::string name_;
};
using IntKey = Key<int>;
using FloatKey = Key<float>;

inline const IntKey First{"First"};                // menu settings initialised
inline const IntKey FirstN{"FirstN"};              // garage defaults initialised
inline const IntKey S1{"S1"};                      // level selection screen initialised
inline const FloatKey Sound{"Sound"};              // 0..1: master volume
inline const IntKey Control{"Control"};            // 0 steering wheel, 1 tilt, 2 buttons
inline const IntKey DriveSide{"DriveSide"};        // 0 left-hand, 1 right-hand buttons
inline const IntKey Mode{"Mode"};                  // 0 checkpoint, 1 parking, 2 stunt
inline const IntKey Level{"Level"};                // level to play, from 0
inline const IntKey MissionCheck{"MissionCheck"};  // unlock frontier (checkpoint)
inline const IntKey MissionPark{"MissionPark"};    // unlock frontier (parking)
inline const IntKey MissionStunt{"MissionStunt"};  // unlock frontier (stunt)
inline const IntKey Time{"Time"};                  // time of day button value: 0 day, 1 evening, 2 night
inline const IntKey Weather{"Weather"};            // 0 clear, 1 rain, 2 snow
inline const IntKey TotalCoins{"TotalCoins"};      // coin balance, never below 0
inline const IntKey Vehicle{"Vehicle"};            // garage vehicle 0..2
inline const IntKey R2_Buy{"R2_Buy"};              // garage vehicle 1 bought
inline const IntKey R3_Buy{"R3_Buy"};              // garage vehicle 2 bought
inline const IntKey CarNo{"CarNo"};                // level selection screen's vehicle
inline const IntKey canShowAppOpen{"canShowAppOpen"};  // app-open ads allowed
// Ours: which level set the level scene plays, 0 (or absent) checkpoint missions, 1 timed drives.
inline const IntKey LevelSet{"LevelSet"};
// Ours: 1 shows the frame counter (the settings panel's toggle writes it), 0 or absent hides it.
inline const IntKey ShowFps{"ShowFps"};

inline constexpr int wheel_sets = 5;  // "Wheel0".."Wheel4"
inline constexpr int flags = 6;       // "Flag0".."Flag5"
inline IntKey Wheel(int n) { return IntKey("Wheel" + std::to_string(n)); }  // wheel set n owned
inline IntKey Flag(int n) { return IntKey("Flag" + std::to_string(n)); }     // flag n owned

// Garage vehicle names, by garage index (note the capital I).
inline constexpr std::array<const char*, 3> vehicle_names = {"PIckUp1", "PIckUp2", "PIckUp3"};

// Composed per-vehicle keys.
inline IntKey WheelSetOf(std::string_view vehicle) { return IntKey(std::string(vehicle)); }           // 0..4
inline IntKey FlagOf(std::string_view vehicle) { return IntKey(std::string(vehicle) + "Flag"); }      // 0..5
inline FloatKey FrontSusp(std::string_view vehicle) { return FloatKey(std::string(vehicle) + "FrontSusp"); }
inline FloatKey RearSusp(std::string_view vehicle) { return FloatKey(std::string(vehicle) + "RearSusp"); }

}  // namespace keys
