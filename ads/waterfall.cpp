// The waterfall, written once: one record per format and the load, fill, no-fill and settle
// steps that every format runs through it.
#include "ads/waterfall.h"

#include "ads/tier_pick.h"
#include "engine/core/log.h"

using E = AdmobGAEvents;
using M = AdmobAdsManager;
using S = AdLoadingStatus;

const char* AdmobAdsManager::FormatName(Format f) {
    static constexpr const char* names[] = {"interstitial",  "rewarded video", "rewarded interstitial", "small banner",
                                            "small adaptive banner", "medium banner", "app-open"};
    return names[static_cast<int>(f)];
}

// The records are built once, on the first call, and stay in place, so a reference to one outlives
// the call that asked for it. Flags, events and status are plain pointers, while failed, one_id
// and two_ids are member pointers resolved against the manager in use.
const Waterfall& AdmobAdsManager::Def(Format f) {
    static const Waterfall defs[] = {
        {.format = Format::Interstitial,
         .code = "iad",
         .flags = {&Interstitial_High, &Interstitial_Medium, &Interstitial_Low},
         .to_medium = &mediumECPM,
         .to_low = &lowEcpm,
         .load = &MediationHandler::LoadInterstitial,
         .status = &iAdStatus,
         .no_fill_status = S::NoInventory,
         .failed = &M::isInterstitialADFailed,
         .one_id = &M::OneIds_Interstitial_Setting,
         .two_ids = &M::TwoIds_Interstitial_Setting,
         .units = {&AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
                   &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM},
         .drops_other_event = false,
         .load_event = E::LoadInterstitialHighAd,
         .loaded_event = E::InterstitialAdLoadedHigh,
         .no_inventory_event = E::InterstitialAdNoInventoryHigh,
         .ready = [](M& m) { return m.IsInterstitialAdReady(); },
         .remote_config = true,
         .ad_types = AdTypesGate::NotNoAd},
        {.format = Format::RewardedVideo,
         .code = "rad",
         .flags = {&RewardVideo_High_ECPM, &RewardVideo_Medium_Ecpm, &RewardVideo_Low_Ecpm},
         .to_medium = &RewardVideoMediumECPM,
         .to_low = &RewardVideoLowECPM,
         .load = &MediationHandler::LoadRewardedVideo,
         .status = &rAdStatus,
         .no_fill_status = S::NoInventory,
         .failed = &M::isRewardedAdFailed,
         .one_id = &M::OneIds_Setting,
         .two_ids = &M::TwoIds_Setting,
         .units = {&AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM, &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM,
                   &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM},
         .drops_other_event = true,
         .load_event = E::LoadRewardedAd_H_Ecpm,
         .loaded_event = E::RewardedAdLoaded_H_Ecpm,
         .no_inventory_event = E::RewardedAdNoInventory_H_ECPM,
         .ready = [](M& m) { return m.IsRewardedAdReady(); },
         .remote_config = true,
         .ad_types = AdTypesGate::NotNoAd},
        // Rewarded interstitials raise the rewarded video's loaded and no-inventory members.
        {.format = Format::RewardedInterstitial,
         .code = "riad",
         .flags = {&RewardInterstitial_High_ECPM, &RewardInterstitial_Medium_Ecpm, &RewardInterstitial_Low_Ecpm},
         .to_medium = &RewardInterstitialMediumECPM,
         .to_low = &RewardInterstitialLowECPM,
         .load = &MediationHandler::LoadRewardedInterstitial,
         .status = &riAdStatus,
         .no_fill_status = S::NoInventory,
         .failed = nullptr,
         .one_id = &M::OneIds_Setting,
         .two_ids = &M::TwoIds_Setting,
         .units = {&AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM,
                   &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
                   &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM},
         .drops_other_event = true,
         .load_event = E::LoadRewardedInterstitialAd_H_ECPM,
         .loaded_event = E::RewardedAdLoaded_H_Ecpm,
         .no_inventory_event = E::RewardedAdNoInventory_H_ECPM,
         .ready = [](M& m) { return m.IsRewardedInterstitialAdReady(); },
         .remote_config = true},
        {.format = Format::SmallBanner,
         .code = "smallBanner",
         .flags = {&SmallBanner_High_Ecpm, &SmallBanner_Medium_Ecpm, &SmallBanner_LowEcpm},
         .to_medium = &SmallBannerMediumECPM,
         .to_low = &SmallBannerLowEcpm,
         .load = &MediationHandler::LoadSmallBanner,
         .status = &smallBannerStatus,
         .no_fill_status = S::NoInventory,
         .failed = &M::isSmallBannerFailed,
         .one_id = nullptr,
         .two_ids = nullptr,
         .units = {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                   &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
         .drops_other_event = false,
         .load_event = E::LoadSmallBanner_H_Ecpm,
         .loaded_event = E::SmallBannerLoaded_H_Ecpm,
         .no_inventory_event = E::SmallBannerNoInventory_H_Ecpm,
         .ready = [](M& m) { return m.IsSmallBannerReady(); },
         .ad_types = AdTypesGate::OnlyAd},
        {.format = Format::SmallAdaptiveBanner,
         .code = "smallAdaptiveBanner",
         .flags = {&smallAdaptiveBanner_High_Ecpm, &SmallAdaptiveBanner_Medium_Ecpm, &SmallAdaptiveBanner_Low_Ecpm},
         .to_medium = &SmallAdaptivebannerMediumEcpm,
         .to_low = &SmallAdaptivebannerLowEcpm,
         .load = &MediationHandler::LoadSmallAdaptiveBanner,
         .status = &smallAdaptiveBannerStatus,
         .no_fill_status = S::NoInventory,
         .failed = nullptr,
         .one_id = &M::OneIdsBanner_Setting,
         .two_ids = &M::TwoIdsBanner_Setting,
         .units = {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                   &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
         .drops_other_event = false,
         .load_event = E::LoadSmallAdaptiveBanner_H_Ecpm,
         .loaded_event = E::SmallAdaptiveBannerLoaded_H_Ecpm,
         .no_inventory_event = E::SmallAdaptiveBannerNoInventory_H_Ecpm,
         .needs_init = false,  // asked only once the SDK is ready, it does not test it
         .ready = [](M& m) { return m.IsSmallAdaptiveBannerReady(); },
         .ad_types = AdTypesGate::OnlyAd},
        {.format = Format::MediumBanner,
         .code = "mediumBanner",
         .flags = {&MediumBanner_High_Ecpm, &MediumBanner_Medium_Ecpm, &MediumBanner_Low_Ecpm},
         .to_medium = &MediumbannerMediumEcpm,
         .to_low = &MediumbannerLowEcpm,
         .load = &MediationHandler::LoadMediumBanner,
         .status = &mediumBannerStatus,
         .no_fill_status = S::NotLoaded,  // a medium banner that does not fill is not NoInventory
         .failed = &M::isMediumBannerFailed,
         .one_id = &M::OneIdsBanner_Setting,
         .two_ids = &M::TwoIdsBanner_Setting,
         .units = {&AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
                   &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM},
         .drops_other_event = false,
         .load_event = E::LoadMediumBanner_H_Ecpm,
         .loaded_event = E::MediumBannerLoaded_H_Ecpm,
         .no_inventory_event = E::MediumBannerNoInventory_H_Ecpm,
         .ready = [](M& m) { return m.IsMediumBannerReady(); },
         .ad_types = AdTypesGate::OnlyAd},
        {.format = Format::AppOpen,
         .code = "aoad",
         .flags = {&appOpen_High, &appOpen_Medium, &appOpen_Low},
         .to_medium = &appOpenMediumECPM,
         .to_low = &appOpenLowECPM,
         .load = &MediationHandler::LoadAppOpenAd,
         .status = &aoAdStatus,
         .no_fill_status = S::NoInventory,
         .failed = nullptr,
         .one_id = &M::OneIds_Setting,
         .two_ids = &M::TwoIds_Setting,
         .units = {&AdmobId::ADMOB_APPOPEN_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM,
                   &AdmobId::ADMOB_APPOPEN_AD_ID_LOW_ECPM},
         .drops_other_event = true,
         .load_event = E::LoadAppOpenHighAd,
         .loaded_event = E::AppOpenAdLoadedHigh,
         .no_inventory_event = E::AppOpenAdNoInventoryHigh,
         .ready = [](M& m) { return m.IsAppOpenAdAvailable(); },
         .allowed = [](M& m) { return m.PrefCanShowAppOpen() != 0 && m.canShowAppOpen; },
         .refused_line = "Returning from loading app open ad"},
    };
    // The array is indexed by the enum's number and the record's own format field is not compared,
    // so a record out of order would give one format another's tiers and units. The list in
    // FormatName depends on the same order.
    return defs[static_cast<int>(f)];
}

// Small banner is the one format without a setting pair and goes straight to High. Where one_id is
// set, two_ids must be set too, since both are read.
void AdmobAdsManager::ResetToStart(const Waterfall& w) {
    if (w.one_id) w.tiers().start(this->*w.one_id, this->*w.two_ids);
    else w.tiers().exactly(Tier::High);
}

bool AdmobAdsManager::MayLoad(const Waterfall& w) {
    const bool ad_types_stop = w.ad_types == AdTypesGate::OnlyAd    ? AdTypes != AdType::Ad
                               : w.ad_types == AdTypesGate::NotNoAd ? AdTypes == AdType::NoAd
                                                                    : false;
    // The tests run left to right and stop at the first refusal, so a record that needs the SDK
    // initialised does not have its ready function called before that. The Loading test keeps a
    // format from starting a second request while one is under way.
    if ((w.needs_init && !isAdmobInitialized) || w.ready(*this) || *w.status == AdLoadingStatus::Loading ||
        (w.remote_config && Constantss::adsRemoteConfigStatus == "0") || ad_types_stop || (w.failed && this->*w.failed) ||
        (w.allowed && !w.allowed(*this))) {
        if (w.refused_line) Logging::Log(w.refused_line);
        return false;
    }
    // The network is asked only after the other gates have passed; being offline refuses the load
    // without writing refused_line.
    return IsOnline();
}

// On None nothing is subscribed, counted or logged, and serial keeps the caller's value. Otherwise
// the format is left Loading, and the answer has to end that state.
Tier AdmobAdsManager::BeginLoad(const Waterfall& w, std::uint64_t& serial) {
    const Tier t = w.tiers().current();
    if (t == Tier::None) return t;
    const FallbackEntry self = entry(w.load);
    // The step-down entry is placed before the request goes out, so a no-fill finds it. High waits
    // on to_medium, Medium on to_low, and Low adds nothing because no tier follows.
    if (t == Tier::High) {
        w.to_medium->add(self);
        if (w.drops_other_event) w.to_low->remove(self);
    } else if (t == Tier::Medium) {
        // This can run inside the raise of to_medium, when a High no-fill has led to this Medium
        // load, so the event must accept the removal of an entry while it is calling its entries.
        if (w.drops_other_event) w.to_medium->remove(self);
        w.to_low->add(self);
    }
    Logging::Log(step_line(w, "LoadRequest", t));
    // tier_member adds the tier's number to the High event: plus 1 for Medium, plus 2 for Low.
    // That holds only while the three enum members stay next to each other in that order.
    AdmobGA_Helper::GA_Log(tier_member(w.load_event, t));
    *w.status = AdLoadingStatus::Loading;
    ++Stat(w.format, t).requests;
    // Requests are numbered per format, so an answer can tell whether a newer request has gone out
    // since its own.
    serial = ++latest_request_[static_cast<int>(w.format)];
    return t;
}

namespace {
// The answer to the latest request whose tier is no longer current still ends `Loading`:
// otherwise the gate would stop every later load of the format for the session.
void end_stale_load(AdLoadingStatus& status, std::uint64_t answered, std::uint64_t latest) {
    // If request 5 went out after request 4, a stale answer to 4 leaves Loading alone because 5 is
    // still to be answered; a stale answer to 5 ends it. A status other than Loading was set by
    // another step and is kept.
    if (answered == latest && status == AdLoadingStatus::Loading) status = AdLoadingStatus::NotLoaded;
}
}  // namespace

bool AdmobAdsManager::AnswerFilled(const Waterfall& w, Tier t, std::uint64_t serial) {
    ++Stat(w.format, t).fills;
    // A stale fill counts in the statistics but changes no tier and writes no Loaded line or
    // event. False tells the caller not to set the loaded flag.
    if (!w.tiers().is(t)) {
        end_stale_load(*w.status, serial, latest_request_[static_cast<int>(w.format)]);
        return false;
    }
    *w.status = AdLoadingStatus::Loaded;
    Logging::Log(step_line(w, "Loaded", t));
    AdmobGA_Helper::GA_Log(tier_member(w.loaded_event, t));
    // The tier filled, so the entry BeginLoad placed for the next tier is withdrawn; left there,
    // it would add a call when that event is next raised. Low has no next event.
    if (FallbackEvent* next = w.next_event(t)) next->remove(entry(w.load));
    w.tiers().exactly(t);
    return true;
}

bool AdmobAdsManager::AnswerNoFill(const Waterfall& w, Tier t, std::uint64_t serial, const std::string& error,
                                   const std::function<void()>& before_step_down) {
    ++Stat(w.format, t).no_fills;
    if (!w.tiers().is(t)) {
        end_stale_load(*w.status, serial, latest_request_[static_cast<int>(w.format)]);
        return false;
    }
    *w.status = w.no_fill_status;
    Logging::Log(step_line(w, "NoInventory", t) + " :: " + error);
    AdmobGA_Helper::GA_Log(tier_member(w.no_inventory_event, t));
    // The hook runs while the flags still name the tier that failed, before the next load can
    // begin.
    if (before_step_down) before_step_down();
    // Low ends the waterfall, so nothing is raised. A format with a failed flag is then refused by
    // MayLoad as long as the flag stays set; rewarded interstitial, small adaptive banner and
    // app-open have none and may try again from the starting tier.
    if (t == Tier::Low) {
        ResetToStart(w);
        if (w.failed) this->*w.failed = true;
        return true;
    }
    // Raising calls every entry in subscription order: the first requests the next tier, the
    // later ones stop at the Loading gate.
    w.tiers().exactly(t == Tier::High ? Tier::Medium : Tier::Low);
    // The raised entry runs the load from its gates on, so the status must have left Loading and
    // the tier must have moved before this call. After a Medium miss the tier is Low, to_low is
    // raised and the load asks for units[2].
    w.next_event(t)->raise();
    return true;
}

bool AdmobAdsManager::Settle(const Waterfall& w, const SettleRow& row, Tier t) {
    // A late event from an ad of an earlier tier must not reset the status or entries of a newer
    // load.
    if (!w.tiers().is(t)) return false;
    const int i = static_cast<int>(t);
    if (FallbackEvent* next = w.next_event(t)) next->remove(entry(w.load));
    if (row.not_loaded) *w.status = AdLoadingStatus::NotLoaded;
    if (row.line[i]) Logging::Log(row.line[i]);
    if (row.event[i]) AdmobGA_Helper::GA_Log(*row.event[i]);
    // The tier changes last, because the entry, line and event above belong to the tier the step
    // came from. Keep matches neither test.
    if (row.after[i] == TierAfter::High) w.tiers().exactly(Tier::High);
    if (row.after[i] == TierAfter::Start) ResetToStart(w);
    return true;
}

template <class Ad>
void AdmobAdsManager::LoadFullScreen(const FullScreen<Ad>& k) {
    const Waterfall& w = Def(k.format);
    if (!MayLoad(w)) return;
    // BeginLoad fills this in and the callback copies it, so the answer still carries its own
    // request number after later loads.
    std::uint64_t serial = 0;
    const Tier t = BeginLoad(w, serial);
    if (t == Tier::None) return;
    // `k` is one of the static records, so the answer may hold on to it.
    (sdk().*k.request)(ADMOB_ID.*w.units[static_cast<int>(t)], {},
                       [post = Poster(), this, &k, t, serial](std::shared_ptr<Ad> ad, std::optional<ads_sdk::AdError> e) {
                           post([this, &k, t, serial, ad, e] { AnswerFullScreen(k, t, serial, ad, e); });
                       });
}

template <class Ad>
void AdmobAdsManager::AnswerFullScreen(const FullScreen<Ad>& k, Tier t, std::uint64_t serial, std::shared_ptr<Ad> ad,
                                       std::optional<ads_sdk::AdError> e) {
    const Waterfall& w = Def(k.format);
    const int i = static_cast<int>(t);
    // An ad that comes with an error is treated as a failure, and so is a missing ad without one;
    // error_text then gives an empty string.
    if (!ad || e) {
        Logging::Log(k.failed_line[i] + error_text(e) + k.failed_end);
        AnswerNoFill(w, t, serial, error_text(e));
        // This comes after the step-down. If that has already begun the next tier's request, the
        // status is Loading and MayLoad stops this extra load; after a Low miss it can start over
        // from the starting tier.
        if (k.reload_after_no_fill) (this->*w.load)();
        return;
    }
    if (k.loaded_line[i]) Logging::Log(k.loaded_line[i] + ad->response_info().text());
    // A stale fill is stored too, replacing whatever its tier held, and gets its handlers below,
    // so it can be shown once that tier is current.
    this->*k.objects[i] = ad;
    if (k.stamps_load_time) AppOpenAdloadTime = utc_now();
    // The loaded flag says the current tier holds an ad to show: a stale fill sets none.
    if (AnswerFilled(w, t, serial) && k.loaded_flags[i]) this->*k.loaded_flags[i] = true;
    (this->*k.register_events)(t, ad);
}

// The template bodies are in this source, so each ad type that other sources load must be
// instantiated here; a new one without its line would fail at link time. AnswerFullScreen comes
// along because the load calls it.
template void AdmobAdsManager::LoadFullScreen(const FullScreen<ads_sdk::InterstitialAd>&);
template void AdmobAdsManager::LoadFullScreen(const FullScreen<ads_sdk::RewardedAd>&);
template void AdmobAdsManager::LoadFullScreen(const FullScreen<ads_sdk::RewardedInterstitialAd>&);
template void AdmobAdsManager::LoadFullScreen(const FullScreen<ads_sdk::AppOpenAd>&);
