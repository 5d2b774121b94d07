/*
 * Runs the life of a full-screen ad: ready, then showing, then spent, with destroyed reachable
 * from any state. show_with decides under the locks whether the ad may take the single on-screen
 * slot in Core, then schedules the events, the reward and an optional automatic close on the SDK's
 * callback thread. close and destroy give the slot back and report the closing. Where both locks
 * are needed, the core's is taken before the ad's, and handlers are called with neither held.
 */
#include "kits/ads_sdk/full_screen_ad.h"

namespace ads_sdk {

const char* to_string(Format f) {
    switch (f) {
        case Format::interstitial: return "interstitial";
        case Format::rewarded: return "rewarded";
        case Format::rewarded_interstitial: return "rewarded_interstitial";
        case Format::app_open: return "app_open";
        case Format::banner: return "banner";
    }
    return "?";
}

FullScreenAd::FullScreenAd(std::weak_ptr<detail::Core> core, Format format, std::string unit,
                           UnitBehaviour behaviour, ResponseInfo response)
    : core_(std::move(core)),
      format_(format),
      unit_(std::move(unit)),
      behaviour_(std::move(behaviour)),
      response_(std::move(response)) {}

void FullScreenAd::set_handlers(FullScreenHandlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

// Returns a copy so that a handler runs without mutex_ held and can itself call close, destroy or
// set_handlers, which lock it.
FullScreenHandlers FullScreenAd::handlers() const {
    std::lock_guard lock(mutex_);
    return handlers_;
}

bool FullScreenAd::can_show() const {
    std::lock_guard lock(mutex_);
    return state_ == State::ready;
}

bool FullScreenAd::is_showing() const {
    std::lock_guard lock(mutex_);
    return state_ == State::showing;
}

bool FullScreenAd::destroyed() const {
    std::lock_guard lock(mutex_);
    return state_ == State::destroyed;
}

// Handlers are fetched when the event runs, not when it is posted, so ones set in between still
// receive it. The captured self keeps the ad alive until then. Once the SDK core is gone, nothing
// is posted.
void FullScreenAd::deliver(double delay, std::function<void(const FullScreenHandlers&)> fn, bool once_destroyed) {
    auto core = core_.lock();
    if (!core) return;
    core->thread.post_after(delay, [self = shared_from_this(), fn = std::move(fn), once_destroyed] {
        if (self->destroyed() && !once_destroyed) return;
        fn(self->handlers());
    });
}

// The true flag is needed because destroy has already marked the ad destroyed when it calls this;
// without it the closing would be dropped.
void FullScreenAd::report_closed() {
    deliver(0, [](const FullScreenHandlers& h) {
        if (h.on_closed) h.on_closed();
    }, true);
}

void FullScreenAd::show_with(std::function<void(Reward)> on_reward) {
    auto core = core_.lock();
    if (!core) return;
    double show_latency, reward_after, auto_close;
    std::optional<AdError> refused;
    bool fails;
    {
        // The checks and the claim of the slot share one locked section; otherwise two ads shown
        // at once could both find it free.
        std::lock_guard core_lock(core->mutex);
        show_latency = core->config.show_latency;
        reward_after = core->config.reward_after;
        auto_close = core->config.auto_close_after;
        std::lock_guard lock(mutex_);
        fails = behaviour_.fail_to_show;
        if (state_ != State::ready) {
            refused = AdError{1, "The ad has already been shown or is no longer available."};
        } else if (core->showing && core->showing.get() != this) {
            // The state stays ready here, so this ad can be shown once the other has left the
            // screen. A scripted failure, by contrast, uses the ad up.
            refused = AdError{2, "Another full-screen ad is already showing."};
        } else if (fails) {
            state_ = State::spent;
        } else {
            state_ = State::showing;
            core->showing = shared_from_this();
        }
    }
    if (refused || fails) {
        AdError e = refused ? *refused : AdError{behaviour_.error_code, behaviour_.show_error};
        deliver(show_latency, [e](const FullScreenHandlers& h) {
            if (h.on_failed_to_show) h.on_failed_to_show(e);
        });
        return;
    }
    deliver(show_latency, [](const FullScreenHandlers& h) {
        if (h.on_opened) h.on_opened();
        if (h.on_impression) h.on_impression();
        if (h.on_paid) h.on_paid(AdValue{1200, "USD"});
    });
    if (on_reward && behaviour_.reward) {
        // With the default 0.05 and 1.0 the reward is due 1.05 seconds after the call. It is
        // posted directly rather than through deliver because it depends on the ad still showing,
        // not on its handlers.
        core->thread.post_after(show_latency + reward_after,
                                [self = shared_from_this(), on_reward = std::move(on_reward)] {
                                    {
                                        std::lock_guard lock(self->mutex_);
                                        // Closed before the end: the user earned nothing.
                                        if (self->state_ != State::showing || self->rewarded_) return;
                                        self->rewarded_ = true;
                                    }
                                    on_reward(Reward{});
                                });
    }
    // With auto_close at 0.5 and reward_after at 1.0, the close comes at 0.55 and the reward check
    // at 1.05 finds the ad spent, so nothing is paid.
    if (auto_close > 0)
        core->thread.post_after(show_latency + auto_close, [self = shared_from_this()] { self->close(); });
}

void FullScreenAd::close() {
    auto core = core_.lock();
    if (!core) return;
    std::shared_ptr<FullScreenAd> off_screen;  // may be the last hold on this ad: released last
    {
        std::lock_guard core_lock(core->mutex);
        std::lock_guard lock(mutex_);
        // A second close, such as the automatic one after the user's, stops here, so on_closed is
        // not reported twice.
        if (state_ != State::showing) return;
        state_ = State::spent;
        // Moving the pointer out empties the slot but delays the release until both locks are
        // gone; dropping the last reference here would destroy mutex_ while it is locked.
        if (core->showing.get() == this) off_screen = std::move(core->showing);
    }
    report_closed();
}

void FullScreenAd::click() {
    if (!is_showing()) return;
    deliver(0, [](const FullScreenHandlers& h) {
        if (h.on_clicked) h.on_clicked();
    });
}

void FullScreenAd::destroy() {
    auto core = core_.lock();
    bool was_showing;
    std::shared_ptr<FullScreenAd> off_screen;  // may be the last hold on this ad: released last
    {
        // Left empty when the core is gone, so the ad can still be marked destroyed after the SDK
        // has ended.
        std::unique_lock<std::mutex> core_lock;
        if (core) core_lock = std::unique_lock(core->mutex);
        std::lock_guard lock(mutex_);
        if (core && core->showing.get() == this) off_screen = std::move(core->showing);
        // Read before the state is overwritten; an ad that was not on screen, or is destroyed
        // again, reports no closing.
        was_showing = state_ == State::showing;
        state_ = State::destroyed;
    }
    // Destroyed on screen, it leaves the screen: that is a close too.
    if (was_showing) report_closed();
}

}  // namespace ads_sdk
