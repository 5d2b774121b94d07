// The names of every saved value, in one place. Keys are case-sensitive and used exactly as
// written here; the three composed keys put a garage vehicle's name in front of a suffix.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace keys {

inline constexpr const char* First = "First";          // int: menu settings initialised
inline constexpr const char* FirstN = "FirstN";        // int: garage defaults initialised
inline constexpr const char* S1 = "S1";                // int: level selection screen initialised
inline constexpr const char* Sound = "Sound";          // float 0..1: master volume
inline constexpr const char* Control = "Control";      // int: 0 steering wheel, 1 tilt, 2 buttons
inline constexpr const char* DriveSide = "DriveSide";  // int: 0 left-hand, 1 right-hand buttons
inline constexpr const char* Mode = "Mode";            // int: 0 checkpoint, 1 parking, 2 stunt
inline constexpr const char* Level = "Level";          // int: level to play, from 0
inline constexpr const char* MissionCheck = "MissionCheck";  // int: unlock frontier (checkpoint)
inline constexpr const char* MissionPark = "MissionPark";    // int: unlock frontier (parking)
inline constexpr const char* MissionStunt = "MissionStunt";  // int: unlock frontier (stunt)
inline constexpr const char* Time = "Time";            // int: time of day button value
inline constexpr const char* Weather = "Weather";      // int: 0 clear, 1 rain, 2 snow
inline constexpr const char* TotalCoins = "TotalCoins";  // int: coin balance, never below 0
inline constexpr const char* Vehicle = "Vehicle";      // int: garage vehicle 0..2
inline constexpr const char* R2_Buy = "R2_Buy";        // int: garage vehicle 1 bought
inline constexpr const char* R3_Buy = "R3_Buy";        // int: garage vehicle 2 bought
inline constexpr const char* CarNo = "CarNo";          // int: level selection screen's vehicle
inline constexpr const char* canShowAppOpen = "canShowAppOpen";  // int: app-open ads allowed

inline constexpr int wheel_sets = 5;  // "Wheel0".."Wheel4"
inline constexpr int flags = 6;       // "Flag0".."Flag5"
inline std::string Wheel(int n) { return "Wheel" + std::to_string(n); }
inline std::string Flag(int n) { return "Flag" + std::to_string(n); }

// Garage vehicle names, by garage index (note the capital I).
inline constexpr std::array<const char*, 3> vehicle_names = {"PIckUp1", "PIckUp2", "PIckUp3"};

// Composed per-vehicle keys.
inline std::string WheelSetOf(std::string_view vehicle) { return std::string(vehicle); }   // int 0..4
inline std::string FlagOf(std::string_view vehicle) { return std::string(vehicle) + "Flag"; }  // int 0..5
inline std::string FrontSusp(std::string_view vehicle) { return std::string(vehicle) + "FrontSusp"; }  // float
inline std::string RearSusp(std::string_view vehicle) { return std::string(vehicle) + "RearSusp"; }    // float

}  // namespace keys
