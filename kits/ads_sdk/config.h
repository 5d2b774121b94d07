// Scripted behaviour of the simulated ads SDK: per ad unit, whether a request fills, after how
// long, with which error text, whether the shown ad pays its reward or fails to show. Loaded
// from a JSON file or built in a test.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads_sdk/types.h"

namespace ads_sdk {

// The SDK's main class, and the class name of its own (core) adapter, which contains it.
inline constexpr const char* main_class_name = "AdsSdk";
inline constexpr const char* core_adapter_class_name = "ads_sdk.AdsSdk";

// The SDK's published test units: they always fill in the default configuration.
namespace test_units {
inline constexpr const char* app_id = "sim-app-test~0000000000";
inline constexpr const char* interstitial = "sim-test/interstitial";
inline constexpr const char* banner = "sim-test/banner";
inline constexpr const char* rewarded = "sim-test/rewarded";
inline constexpr const char* rewarded_interstitial = "sim-test/rewarded-interstitial";
inline constexpr const char* app_open = "sim-test/app-open";
bool is_test_unit(const std::string& unit);
}  // namespace test_units

// How one request of a unit is answered.
struct UnitBehaviour {
    bool fill = true;
    int error_code = 3;
    std::string error = "No fill.";
    double latency = 0.2;          // SDK seconds from the request to its answer
    bool reward = true;            // a shown rewarded ad pays its reward
    bool fail_to_show = false;     // a show reports a failure instead of opening
    std::string show_error = "The ad failed to show.";
};

struct ConsentConfig {
    bool in_eea = false;                  // where the simulated device is
    std::string device_id = "sim-device";  // matched against the debug test device ids
    bool form_available = true;
    std::string update_error;             // non-empty: the info update fails with it
    std::string load_error;               // non-empty: every form load fails with it
    std::string show_error;               // non-empty: every form show fails with it
    int dismissals_until_obtained = 1;    // forms dismissed before consent counts as given
    double latency = 0.1;
    double auto_dismiss_after = 1.0;      // SDK seconds a shown form stays up; <= 0: until dismissed
};

struct SdkConfig {
    double init_latency = 0.3;
    // Adapter class name -> state reported by initialisation. Empty: only the core adapter.
    std::map<std::string, AdapterStatus> adapters;
    // Units not listed and not test units.
    UnitBehaviour default_behaviour{false, 3, "No fill.", 0.2, true, false, "The ad failed to show."};
    // Test units not listed.
    UnitBehaviour test_unit_behaviour{};
    // A list answers successive requests in order; its last entry repeats.
    std::map<std::string, std::vector<UnitBehaviour>> units;
    double show_latency = 0.05;       // show call -> opened / impression
    double reward_after = 1.0;        // SDK seconds on screen before a rewarded ad pays
    double auto_close_after = 0;      // > 0: shown full-screen ads close themselves after this
    double banner_click_return_after = 0.5;
    int screen_width = 1280;
    ConsentConfig consent;

    // The behaviour for request number `index` (0-based) of `unit`.
    UnitBehaviour behaviour_for(const std::string& unit, std::size_t index) const;

    // Parses the JSON form; on a malformed document returns nothing and fills `error`.
    static std::optional<SdkConfig> from_json_text(const std::string& text, std::string* error);
    static std::optional<SdkConfig> from_file(const std::string& path, std::string* error);
};

}  // namespace ads_sdk
