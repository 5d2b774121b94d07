// The ads SDK of one run, added to the engine as a system so the ad manager, the front end
// (which draws the shown ads) and tests reach the same instance:
//   auto& ads = install_ads_sdk(engine);     ads.sdk.visible_state() ...
// Headless runs drive the SDK's clock from the frame clock and let each frame's due callbacks
// land before the frame drains its dispatcher, so a headless session is deterministic.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "kits/ads_sdk/ads_sdk.h"

struct AdsSdkSettings {
    ads_sdk::SdkConfig config;
    // Unset: a manual clock driven by the frames when the engine is headless, else the wall clock.
    std::optional<ads_sdk::ClockMode> clock;
    // Headless only: a shown full-screen ad closes itself after this many seconds (> 0), since
    // nobody is there to press its close button.
    double headless_auto_close = 3.0;
    // A full-screen ad covers the app as a platform activity does: the app is paused while it
    // is up and resumed when it goes (the ad manager's resume step relies on that).
    bool pause_app_while_full_screen = true;
};

// assets/ads/sdk_default.json: every published test unit fills after a short latency.
// An unreadable file writes an error line and gives the built-in defaults (the same answers).
ads_sdk::SdkConfig load_sdk_config(const std::string& path);
std::string default_sdk_config_path(const std::string& assets_dir);

class AdsSdkService : public engine::System {
public:
    AdsSdkService(engine::Engine& engine, AdsSdkSettings settings);
    void frame_begin(engine::Engine& engine) override;
    void frame_end(engine::Engine& engine) override;

    ads_sdk::AdsSdk sdk;

private:
    bool pause_while_full_screen_;
    bool covered_ = false;  // a full-screen ad was up at the last frame end
};

// Adds an AdsSdkService to `engine`, or returns the one it has (settings then unused).
AdsSdkService& install_ads_sdk(engine::Engine& engine, std::optional<AdsSdkSettings> settings = std::nullopt);
