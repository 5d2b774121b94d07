// Plain value types of the simulated ads SDK: errors, responses, sizes, positions, adapter states.
#pragma once
#include <map>
#include <string>

namespace ads_sdk {

// An error of a load, a show or the consent module.
struct AdError {
    int code = 0;
    std::string message;
    // "code: message", the text a log line carries.
    std::string text() const { return std::to_string(code) + ": " + message; }
};

// What the ad network said about a filled request.
struct ResponseInfo {
    std::string response_id;
    std::string adapter_class_name;
    std::string text() const {
        return "{ResponseId: " + response_id + ", Adapter: " + adapter_class_name + "}";
    }
};

// Revenue of one impression.
struct AdValue {
    long long value_micros = 0;
    std::string currency_code;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// An empty request: this SDK has no targeting.
struct AdRequest {};

enum class AdapterState { not_ready, ready };

struct AdapterStatus {
    AdapterState state = AdapterState::ready;
    std::string description;
    int latency_ms = 0;
};

// The initialisation result: adapter class name -> state.
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// Screen anchors a banner can take.
enum class AdPosition { top, bottom, top_left, top_right, bottom_left, bottom_right, center };

const char* to_string(AdPosition p);

enum class AdSizeKind { banner, medium_rectangle, anchored_adaptive };

struct AdSize {
    AdSizeKind kind = AdSizeKind::banner;
    int width = 320;   // density-independent pixels
    int height = 50;

    static AdSize banner() { return {AdSizeKind::banner, 320, 50}; }
    static AdSize medium_rectangle() { return {AdSizeKind::medium_rectangle, 300, 250}; }
    // Full width of the screen; the height follows the width, as adaptive banners do.
    static AdSize anchored_adaptive(int screen_width);
    bool operator==(const AdSize&) const = default;
};

const char* to_string(AdSizeKind k);

}  // namespace ads_sdk
