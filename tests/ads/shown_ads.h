// Puts the simulated SDK's ads on screen for overlay tests: a manual-clock SDK whose ads stay
// up until closed, and helpers that run frames until a load, a banner or a consent form is in.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ads/ads_sdk_service.h"
#include "kits/ads_sdk/ads_sdk.h"

namespace ads_test {

inline AdsSdkSettings still_ads_settings() {
    AdsSdkSettings s;
    s.clock = ads_sdk::ClockMode::manual;
    s.headless_auto_close = 0;                // shown ads stay until someone closes them
    s.config.consent.auto_dismiss_after = 0;  // likewise the consent form
    return s;
}

// Runs `frame` until `done` holds; false after 300 frames without it.
inline bool frames_until(const std::function<void()>& frame, const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

// A loaded interstitial of the SDK's test unit, not shown yet; null when it did not arrive.
inline std::shared_ptr<ads_sdk::InterstitialAd> load_interstitial(ads_sdk::AdsSdk& sdk,
                                                                  const std::function<void()>& frame) {
    struct Slot {
        std::mutex m;
        std::shared_ptr<ads_sdk::InterstitialAd> ad;
    };
    auto slot = std::make_shared<Slot>();
    sdk.load_interstitial(ads_sdk::test_units::interstitial, {},
                          [slot](std::shared_ptr<ads_sdk::InterstitialAd> ad, std::optional<ads_sdk::AdError>) {
                              std::lock_guard lock(slot->m);
                              slot->ad = std::move(ad);
                          });
    frames_until(frame, [&] {
        std::lock_guard lock(slot->m);
        return slot->ad != nullptr;
    });
    std::lock_guard lock(slot->m);
    return slot->ad;
}

// Updates the consent information, loads the form and shows it; false when it is not up.
inline bool show_consent_form(ads_sdk::AdsSdk& sdk, const std::function<void()>& frame) {
    struct Slot {
        std::mutex m;
        bool updated = false;
        std::shared_ptr<ads_sdk::ConsentForm> form;
    };
    auto slot = std::make_shared<Slot>();
    auto read = [slot](auto member) {
        std::lock_guard lock(slot->m);
        return member(*slot);
    };
    sdk.consent().update({}, [slot](std::optional<ads_sdk::AdError>) {
        std::lock_guard lock(slot->m);
        slot->updated = true;
    });
    if (!frames_until(frame, [&] { return read([](Slot& s) { return s.updated; }); })) return false;
    sdk.consent().load_form([slot](std::shared_ptr<ads_sdk::ConsentForm> f, std::optional<ads_sdk::AdError>) {
        std::lock_guard lock(slot->m);
        slot->form = std::move(f);
    });
    if (!frames_until(frame, [&] { return read([](Slot& s) { return s.form != nullptr; }); })) return false;
    read([](Slot& s) { return s.form; })->show(nullptr);
    return sdk.consent().form_showing();
}

}  // namespace ads_test
