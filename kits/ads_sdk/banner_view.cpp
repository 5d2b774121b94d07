/*
 * Keeps a banner's state and reports its events through handlers on the core's thread. load()
 * fetches a scripted answer and posts it; once an ad is both loaded and visible,
 * impression_if_due() reports it, whether loading or showing came last. State is guarded by the
 * view's mutex, which is released before handlers are called. Posted work holds the view by
 * shared_ptr, so a view must be owned by one before load(), show() or click().
 */
#include "kits/ads_sdk/banner_view.h"

namespace ads_sdk {

BannerView::BannerView(std::weak_ptr<detail::Core> core, std::string unit, AdSize size,
                       AdPosition position)
    : core_(std::move(core)), unit_(std::move(unit)), size_(size), position_(position) {}

void BannerView::set_handlers(BannerHandlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

BannerHandlers BannerView::handlers() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so handlers can run unlocked and may call the view's methods without
    // deadlock.
    return handlers_;
}

void BannerView::deliver(double delay, std::function<void(const BannerHandlers&)> fn) {
    auto core = core_.lock();
    if (!core) return;
    core->thread.post_after(delay, [self = shared_from_this(), fn = std::move(fn)] {
        // Both checks happen at delivery time: a view destroyed meanwhile stays silent, and
        // handlers replaced meanwhile get the event.
        if (self->destroyed()) return;
        fn(self->handlers());
    });
}

void BannerView::load(const AdRequest&) {
    auto core = core_.lock();
    if (!core || destroyed()) return;
    UnitBehaviour b = core->next_behaviour(Format::banner, unit_);
    std::string response_id = core->next_response_id();
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // If a second load makes this 2 while the first answer waits with 1, the first is dropped
        // on arrival and its handlers aren't called.
        generation = ++load_generation_;
    }
    core->thread.post_after(b.latency, [self = shared_from_this(), b, generation, response_id] {
        {
            std::lock_guard lock(self->mutex_);
            // A newer load of the same view supersedes this answer.
            if (self->destroyed_ || generation != self->load_generation_) return;
            // A failed load leaves loaded_ and response_ alone, so an ad from an earlier load
            // stays up. A filled one clears impression_sent_, so the new ad earns its own
            // impression.
            if (b.fill) {
                self->loaded_ = true;
                self->impression_sent_ = false;
                self->response_ = {response_id, core_adapter_class_name};
            }
        }
        BannerHandlers h = self->handlers();
        if (b.fill) {
            if (h.on_loaded) h.on_loaded();
            // The impression is posted as a separate task, so it follows on_loaded.
            self->impression_if_due();
        } else if (h.on_failed) {
            h.on_failed(AdError{b.error_code, b.error});
        }
    });
}

void BannerView::impression_if_due() {
    {
        std::lock_guard lock(mutex_);
        if (!visible_ || !loaded_ || impression_sent_ || destroyed_) return;
        // Set under the same lock as the test, so when show() and a load finish together just one
        // of them reports. Hiding and showing again sends nothing new until the next filled load.
        impression_sent_ = true;
    }
    deliver(0, [](const BannerHandlers& h) {
        if (h.on_impression) h.on_impression();
        if (h.on_paid) h.on_paid(AdValue{150, "USD"});
    });
}

void BannerView::show() {
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        visible_ = true;
    }
    impression_if_due();
}

void BannerView::hide() {
    std::lock_guard lock(mutex_);
    visible_ = false;
}

void BannerView::set_position(AdPosition position) {
    std::lock_guard lock(mutex_);
    position_ = position;
}

void BannerView::destroy() {
    std::lock_guard lock(mutex_);
    // Nothing sets this back: later calls to load() and show() return at once, and waiting events
    // are dropped.
    destroyed_ = true;
    visible_ = false;
}

bool BannerView::visible() const {
    std::lock_guard lock(mutex_);
    return visible_;
}
bool BannerView::loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}
bool BannerView::destroyed() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}
AdPosition BannerView::position() const {
    std::lock_guard lock(mutex_);
    return position_;
}
ResponseInfo BannerView::response_info() const {
    std::lock_guard lock(mutex_);
    return response_;
}

void BannerView::click() {
    auto core = core_.lock();
    // Clicks count just for a loaded ad on screen.
    if (!core || !visible() || !loaded()) return;
    double back;
    {
        std::lock_guard lock(core->mutex);
        back = core->config.banner_click_return_after;
    }
    deliver(0, [](const BannerHandlers& h) {
        if (h.on_clicked) h.on_clicked();
        if (h.on_opened) h.on_opened();
    });
    // Closing is a second delivery, `back` seconds after the click; destroying the view in between
    // suppresses it.
    deliver(back, [](const BannerHandlers& h) {
        if (h.on_closed) h.on_closed();
    });
}

}  // namespace ads_sdk
