/*
 * Serves the host's calls on a simulated ads SDK by working on one shared core, which holds the
 * configuration, the request log, the banner list, the ad on screen and the callback thread. A
 * load fixes its answer at the call and posts the delivery to that thread; the front end polls the
 * visible state and sends closes and clicks back. The core's mutex guards the shared state and is
 * released before calls into ads or banners that may act on it.
 */
#include "kits/ads_sdk/ads_sdk.h"

namespace ads_sdk {

// core_ must stay declared before consent_ in the class: members are initialised in declaration
// order, and consent_ is built from core_.
AdsSdk::AdsSdk(Options options)
    : core_(std::make_shared<detail::Core>(options.clock, std::move(options.config),
                                           std::move(options.post_to_main))),
      consent_(core_) {}

AdsSdk::~AdsSdk() {
    // Stop the thread first: a task still running may hold the core, and the core must not
    // be released on the thread it would join.
    core_->thread.shutdown();
}

void AdsSdk::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    InitializationStatus status;
    double latency;
    {
        // Latency and adapters are copied under one lock, so they come from the same
        // configuration, and a later set_config doesn't alter this report.
        std::lock_guard lock(core_->mutex);
        latency = core_->config.init_latency;
        status.adapters = core_->config.adapters;
    }
    // The core adapter is always there; a configuration lists it only to change its state.
    if (!status.adapters.contains(core_adapter_class_name))
        status.adapters[core_adapter_class_name] = {AdapterState::ready, "Ready", 0};
    core_->thread.post_after(latency, [status, on_complete = std::move(on_complete)] {
        if (on_complete) on_complete(status);
    });
}

template <class Ad>
void AdsSdk::load(Format format, const std::string& unit, LoadCallback<Ad> cb) {
    // The behaviour and response id are taken now and captured by value, so rescripting the unit
    // afterwards leaves a pending load unchanged.
    UnitBehaviour b = core_->next_behaviour(format, unit);
    std::string response_id = core_->next_response_id();
    // The core owns the thread and its queue, so a queued task holding a shared pointer would keep
    // its own owner alive.
    std::weak_ptr<detail::Core> weak = core_;
    core_->thread.post_after(b.latency, [weak, format, unit, b, response_id, cb = std::move(cb)] {
        if (!cb) return;
        // The callback gets either an ad or an error, with the other one empty.
        if (!b.fill) return cb(nullptr, AdError{b.error_code, b.error});
        auto ad = std::make_shared<Ad>(weak, format, unit, b, ResponseInfo{response_id, core_adapter_class_name});
        cb(std::move(ad), std::nullopt);
    });
}

// The request's contents are not used. In these wrappers the Format must match the Ad type, as
// load() takes both without comparing them.
void AdsSdk::load_interstitial(const std::string& unit, const AdRequest&, LoadCallback<InterstitialAd> cb) {
    load<InterstitialAd>(Format::interstitial, unit, std::move(cb));
}
void AdsSdk::load_rewarded(const std::string& unit, const AdRequest&, LoadCallback<RewardedAd> cb) {
    load<RewardedAd>(Format::rewarded, unit, std::move(cb));
}
void AdsSdk::load_rewarded_interstitial(const std::string& unit, const AdRequest&,
                                        LoadCallback<RewardedInterstitialAd> cb) {
    load<RewardedInterstitialAd>(Format::rewarded_interstitial, unit, std::move(cb));
}
void AdsSdk::load_app_open(const std::string& unit, const AdRequest&, LoadCallback<AppOpenAd> cb) {
    load<AppOpenAd>(Format::app_open, unit, std::move(cb));
}

std::shared_ptr<BannerView> AdsSdk::create_banner(const std::string& unit, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(core_, unit, size, position);
    std::lock_guard lock(core_->mutex);
    auto& list = core_->banners;
    // The list holds weak pointers, so the caller's pointer keeps the banner alive. Sweeping at
    // each creation stops dead entries from piling up.
    std::erase_if(list, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    list.push_back(view);
    return view;
}

void AdsSdk::run_on_main_thread(std::function<void()> fn) {
    // Without a poster, fn is dropped and never runs.
    if (core_->post_to_main) core_->post_to_main(std::move(fn));
}

void AdsSdk::set_config(SdkConfig config) {
    std::lock_guard lock(core_->mutex);
    core_->config = std::move(config);
}

SdkConfig AdsSdk::config() const {
    std::lock_guard lock(core_->mutex);
    // The copy is made before the lock is released, so the caller's configuration is unaffected by
    // a later set_config.
    return core_->config;
}

void AdsSdk::set_unit(const std::string& unit, std::vector<UnitBehaviour> answers) {
    std::lock_guard lock(core_->mutex);
    core_->config.units[unit] = std::move(answers);
    // Starts the new list from its first answer. Sharing one lock with the line above keeps other
    // holders of the mutex from seeing new answers with an old position.
    core_->sequence_pos[unit] = 0;
}

void AdsSdk::set_auto_close_after(double seconds) {
    std::lock_guard lock(core_->mutex);
    core_->config.auto_close_after = seconds;
}

std::shared_ptr<FullScreenAd> AdsSdk::showing() const {
    std::lock_guard lock(core_->mutex);
    // The returned shared pointer keeps the ad alive even if the core lets go of it meanwhile.
    return core_->showing;
}

VisibleState AdsSdk::visible_state() const {
    VisibleState v;
    std::vector<std::shared_ptr<BannerView>> banners;
    {
        std::lock_guard lock(core_->mutex);
        if (const auto& ad = core_->showing)
            v.full_screen = VisibleFullScreen{ad->format(), ad->unit(), std::string("Test Ad: ") + to_string(ad->format())};
        // Live banners are pinned here and queried after the lock is released, since each has its
        // own mutex and the two are then not nested. A banner can still change between the two
        // steps.
        for (const auto& w : core_->banners)
            if (auto b = w.lock()) banners.push_back(std::move(b));
        v.consent_form = core_->form_showing;
    }
    for (const auto& b : banners)
        if (b->visible()) v.banners.push_back({b->unit(), b->size(), b->position(), b->loaded(), b});
    return v;
}

bool AdsSdk::close_full_screen() {
    auto ad = showing();
    if (!ad) return false;
    // showing() has released the core's mutex by now, so close() is free to take it. The result
    // tells only that an ad was up.
    ad->close();
    return true;
}

bool AdsSdk::click_full_screen() {
    auto ad = showing();
    if (!ad) return false;
    ad->click();
    return true;
}

std::vector<LoadRecord> AdsSdk::load_log() const {
    std::lock_guard lock(core_->mutex);
    return core_->load_log;
}

int AdsSdk::request_count(const std::string& unit) const {
    std::lock_guard lock(core_->mutex);
    int n = 0;
    // The comparison adds 1 or 0: a log of units a, b, a gives 2 for a, and an unknown unit gives
    // 0.
    for (const auto& r : core_->load_log) n += r.unit == unit;
    return n;
}

}  // namespace ads_sdk
