// Internal: the state every SDK object shares. Owned by AdsSdk alone; ad objects keep a weak
// reference, so an ad object kept past the SDK turns inert instead of dangling.
// Lock order: Core::mutex before any ad object's own mutex.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads_sdk/callback_thread.h"
#include "kits/ads_sdk/config.h"

namespace ads_sdk {

class FullScreenAd;
class BannerView;
class ConsentForm;

enum class Format { interstitial, rewarded, rewarded_interstitial, app_open, banner };
const char* to_string(Format f);

// One request the SDK received, in order; tests read these to count requests per unit.
struct LoadRecord {
    Format format;
    std::string unit;
    bool filled;
};

using MainThreadPoster = std::function<void(std::function<void()>)>;

namespace detail {

enum class ConsentState { unknown, required, not_required, obtained };

struct Core {
    Core(ClockMode mode, SdkConfig cfg, MainThreadPoster poster)
        : thread(mode), post_to_main(std::move(poster)), config(std::move(cfg)) {}

    // Consumes the next scripted answer of `unit` and records the request.
    UnitBehaviour next_behaviour(Format format, const std::string& unit) {
        std::lock_guard lock(mutex);
        UnitBehaviour b = config.behaviour_for(unit, sequence_pos[unit]++);
        load_log.push_back({format, unit, b.fill});
        return b;
    }
    std::string next_response_id() {
        std::lock_guard lock(mutex);
        return "sim-response-" + std::to_string(++response_seq);
    }

    CallbackThread thread;
    const MainThreadPoster post_to_main;

    std::mutex mutex;  // guards everything below
    SdkConfig config;
    std::map<std::string, std::size_t> sequence_pos;  // next answer of each unit's list
    std::vector<LoadRecord> load_log;
    std::uint64_t response_seq = 0;
    // The shown full-screen ad, held here as a platform's ad screen holds its ad: a host that lets
    // go of it (a reload filling its field) must not take it off the screen unreported.
    std::shared_ptr<FullScreenAd> showing;
    std::vector<std::weak_ptr<BannerView>> banners;
    // consent module
    ConsentState consent = ConsentState::unknown;
    bool form_available = false;
    bool form_showing = false;
    int forms_dismissed = 0;
    int forms_shown = 0;
    std::function<void(std::optional<AdError>)> form_dismissed;
};

}  // namespace detail
}  // namespace ads_sdk
