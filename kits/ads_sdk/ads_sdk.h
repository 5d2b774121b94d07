// A simulated mobile ads SDK: initialisation with adapter states, the consent module,
// interstitial, rewarded, rewarded-interstitial and app-open ads, banner views, published test
// units and a main-thread dispatcher. Answers are scripted per unit (SdkConfig); every callback
// arrives on the SDK's own thread, as a real SDK's do. Shown ads are visible state that a front
// end draws (visible_state()) and closes (close_full_screen()).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ads_sdk/banner_view.h"
#include "kits/ads_sdk/callback_thread.h"
#include "kits/ads_sdk/config.h"
#include "kits/ads_sdk/consent.h"
#include "kits/ads_sdk/full_screen_ad.h"
#include "kits/ads_sdk/sdk_core.h"
#include "kits/ads_sdk/types.h"

namespace ads_sdk {

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

struct VisibleFullScreen {
    Format format;
    std::string unit;
    std::string label;  // "Test Ad: interstitial" and the like
};

struct VisibleBanner {
    std::string unit;
    AdSize size;
    AdPosition position;
    bool loaded;  // false: an empty frame, the ad has not arrived
    std::weak_ptr<BannerView> view;  // what a tap on it clicks
};

struct VisibleState {
    std::optional<VisibleFullScreen> full_screen;
    std::vector<VisibleBanner> banners;
    bool consent_form = false;
};

class AdsSdk {
public:
    struct Options {
        SdkConfig config;
        ClockMode clock = ClockMode::real;
        // The host's main-thread queue (e.g. engine::Dispatcher::post). Required for
        // run_on_main_thread; the SDK never calls it with a lock held.
        MainThreadPoster post_to_main;
    };

    explicit AdsSdk(Options options);
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    static const char* class_name() { return main_class_name; }

    // Reports every adapter's state once, after the configured latency.
    void initialize(std::function<void(const InitializationStatus&)> on_complete);

    void load_interstitial(const std::string& unit, const AdRequest& request, LoadCallback<InterstitialAd> cb);
    void load_rewarded(const std::string& unit, const AdRequest& request, LoadCallback<RewardedAd> cb);
    void load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                    LoadCallback<RewardedInterstitialAd> cb);
    void load_app_open(const std::string& unit, const AdRequest& request, LoadCallback<AppOpenAd> cb);
    std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize size, AdPosition position);

    ConsentInformation& consent() { return consent_; }

    // The main-thread dispatcher: runs `fn` on the host's main thread in a later frame.
    void run_on_main_thread(std::function<void()> fn);

    // Scripting from a test or a headless run.
    void set_config(SdkConfig config);
    SdkConfig config() const;
    void set_unit(const std::string& unit, std::vector<UnitBehaviour> answers);
    void set_auto_close_after(double seconds);

    // The clock and the callback thread.
    ClockMode clock_mode() const { return core_->thread.mode(); }
    double now() const { return core_->thread.now(); }
    void advance(double seconds) { core_->thread.advance(seconds); }
    bool wait_idle(double timeout = 5.0) { return core_->thread.wait_idle(timeout); }
    bool on_callback_thread() const { return core_->thread.on_thread(); }

    // What the front end draws, and what its close button and taps do.
    VisibleState visible_state() const;
    bool close_full_screen();
    bool click_full_screen();

    // A full-screen ad is up (cheaper than visible_state() when that is all one needs).
    bool full_screen_showing() const { return showing() != nullptr; }

    // Requests received so far, in order.
    std::vector<LoadRecord> load_log() const;
    int request_count(const std::string& unit) const;

private:
    template <class Ad>
    void load(Format format, const std::string& unit, LoadCallback<Ad> cb);
    std::shared_ptr<FullScreenAd> showing() const;

    std::shared_ptr<detail::Core> core_;
    ConsentInformation consent_;
};

}  // namespace ads_sdk
