// Full-screen ad objects: interstitial, rewarded, rewarded interstitial and app-open. An object
// is created by a filled load (AdsSdk::load_*), can be shown once, and reports its events on
// the SDK's callback thread through the handlers set on it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kits/ads_sdk/sdk_core.h"
#include "kits/ads_sdk/types.h"

namespace ads_sdk {

struct FullScreenHandlers {
    std::function<void(AdValue)> on_paid;
    std::function<void()> on_impression;
    std::function<void()> on_clicked;
    std::function<void()> on_opened;
    std::function<void()> on_closed;
    std::function<void(AdError)> on_failed_to_show;
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(std::weak_ptr<detail::Core> core, Format format, std::string unit,
                 UnitBehaviour behaviour, ResponseInfo response);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Format format() const { return format_; }
    const std::string& unit() const { return unit_; }
    ResponseInfo response_info() const { return response_; }
    void set_handlers(FullScreenHandlers handlers);
    // Loaded, not shown yet, not destroyed.
    bool can_show() const;
    bool is_showing() const;
    void destroy();
    bool destroyed() const;

    // The user's actions on the shown ad (the front end's close button, a headless schedule).
    void close();
    void click();

protected:
    void show_with(std::function<void(Reward)> on_reward);

private:
    enum class State { ready, showing, spent, destroyed };
    FullScreenHandlers handlers() const;
    // `once_destroyed`: delivered even when the ad has been destroyed by then.
    void deliver(double delay, std::function<void(const FullScreenHandlers&)> fn, bool once_destroyed = false);
    void report_closed();

    const std::weak_ptr<detail::Core> core_;
    const Format format_;
    const std::string unit_;
    const UnitBehaviour behaviour_;
    const ResponseInfo response_;
    mutable std::mutex mutex_;
    State state_ = State::ready;
    bool rewarded_ = false;
    FullScreenHandlers handlers_;
};

class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show() { show_with(nullptr); }
};

class AppOpenAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show() { show_with(nullptr); }
};

// `on_reward` runs on the callback thread once the user has watched long enough.
class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show(std::function<void(Reward)> on_reward) { show_with(std::move(on_reward)); }
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    void show(std::function<void(Reward)> on_reward) { show_with(std::move(on_reward)); }
};

}  // namespace ads_sdk
