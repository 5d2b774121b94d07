// AdmobAdsManager: rewarded video, rewarded interstitial, the two choosers over them, and the
// declared but unimplemented interstitial video.
#include <stdexcept>

#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"
#include "ads/waterfall.h"

using E = AdmobGAEvents;
using M = AdmobAdsManager;

// ------------------------------------------------------------------ rewarded video

bool AdmobAdsManager::IsRewardedAdReady() {
    // High is tested before Medium, and Low is the choice when neither flag is set. An ad held on
    // another tier does not count: with only the Medium flag set, a filled High object still gives
    // false unless the Medium one can show.
    const auto& ad = RewardVideo_High_ECPM     ? rewardBasedVideoHighEcpm
                     : RewardVideo_Medium_Ecpm ? rewardBasedVideoMediumEcpm
                                               : rewardBasedVideoLowEcpm;
    return ad && ad->can_show();
}

// The load's callback keeps a reference to this record, so it must have static storage. It names
// no loaded_flags, so a fill sets none and IsRewardedAdReady asks the stored object itself. The
// arrays run High, Medium, Low because they are indexed by the tier's number.
const AdmobAdsManager::FullScreen<ads_sdk::RewardedAd> AdmobAdsManager::rewarded_ad = {
    .format = Format::RewardedVideo,
    .request = &ads_sdk::AdsSdk::load_rewarded,
    .objects = {&M::rewardBasedVideoHighEcpm, &M::rewardBasedVideoMediumEcpm, &M::rewardBasedVideoLowEcpm},
    .loaded_line = {"RewardVideo_High_ECPM ad loaded with response : ", "RewardVideo_Medium_Ecpm ad loaded with response : ",
                    "RewardVideo_Low_Ecpm ad loaded with response : "},
    .failed_line = {"RewardVideo_High_ECPM ad failed to load an ad with error : ",
                    "RewardVideo_Medium_Ecpm ad failed to load an ad with error : ",
                    "RewardVideo_Low_Ecpm ad failed to load an ad with error : "},
    .register_events = &M::RegisterRewardedEvents,
};

// One call requests one tier. When High or Medium does not fill, the waterfall raises the
// step-down event, whose entry names this load, and the next tier passes through the same gates.
void AdmobAdsManager::LoadRewardedVideo() { LoadFullScreen(rewarded_ad); }

namespace {
// Keep leaves the tier flags alone on display because the reward may come later: OnRewardEarned
// does its tier bookkeeping only if the displayed tier is still current.
const SettleRow rewarded_display = {
    {"QZ >> Admob:rad:Displayed_H_Ecpm", "QZ >> Admob:rad:Displayed_M_Ecpm", "QZ >> Admob:rad:Displayed_L_ecpm"},
    {E::RewardedAdDisplayed_H_Ecpm, E::RewardedAdDisplayed_M_Ecpm, E::RewardedAdDisplayed_L_Ecpm},
    true, {TierAfter::Keep, TierAfter::Keep, TierAfter::Keep}};
// Only the High close writes its line.
const SettleRow rewarded_close = {
    {"QZ >> Admob:rad:Closed_H_Ecpm", nullptr, nullptr},
    {E::RewardedAdClosed_H_ECPM, E::RewardedAdClosed_M_ECPM, E::RewardedAdClosed_L_ECPM},
    true, {TierAfter::Keep, TierAfter::Keep, TierAfter::Keep}};
const SettleRow rewarded_interstitial_display = {
    {"QZ >> Admob:riad:Displayed_H_Ecpm", "QZ >> Admob:riad:Displayed_M_Ecpm", "QZ >> Admob:riad:Displayed_L_Ecpm"},
    {E::RewardedInterstitialAdDisplayed_H_ECPM, E::RewardedInterstitialAdDisplayed_M_ECPM,
     E::RewardedInterstitialAdDisplayed_L_ECPM},
    true, {TierAfter::Keep, TierAfter::Keep, TierAfter::Keep}};
}  // namespace

// Settle acts only while t is current. If a reward has already moved the tiers on, the close of
// that ad writes no line or event and leaves the status alone.
void AdmobAdsManager::RewardedDisplayedOrClosed(Tier t, bool closed) {
    Settle(Def(Format::RewardedVideo), closed ? rewarded_close : rewarded_display, t);
}

// Each handler carries the tier its ad was loaded for, since the flags may name another tier by
// the time an event comes. The bodies go through the poster, the same route as the load answer and
// the reward callback.
void AdmobAdsManager::RegisterRewardedEvents(Tier t, const std::shared_ptr<ads_sdk::RewardedAd>& ad) {
    auto post = Poster();
    ads_sdk::FullScreenHandlers h;
    h.on_impression = [post, this, t] {
        post([this, t] {
            // The count is taken outside Settle, so an impression is recorded even when the tier
            // has moved on and Settle returns early.
            ++Stat(Format::RewardedVideo, t).impressions;
            RewardedDisplayedOrClosed(t, false);
        });
    };
    h.on_clicked = [post, this, t] { post([this, t] { ++Stat(Format::RewardedVideo, t).clicks; }); };
    h.on_closed = [post, this, t] { post([this, t] { RewardedDisplayedOrClosed(t, true); }); };
    h.on_failed_to_show = [post, this, t](ads_sdk::AdError) { post([this, t] { RewardedDisplayedOrClosed(t, true); }); };
    ad->set_handlers(std::move(h));
}

// The ShowCall line and event record the request before the ad is looked at; WillDisplay follows
// only when the ad can show. On an early return the delegate is dropped without being called.
void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
    if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
    Tier t = rewarded_tiers().current();
    // by_tier answers with its Low value for anything but High and Medium, so None has to leave
    // before the first pick.
    if (t == Tier::None) return;
    Logging::Log(by_tier(t, "QZ >> Admob:rad:ShowCall_H_Ecpm", "QZ >> Admob:rad:ShowCall_M_Ecpm", "QZ >> Admob:rad:ShowCall_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::ShowRewardedAd_H_Ecpm, E::ShowRewardedAd_M_Ecpm, E::ShowRewardedAd_L_Ecpm));
    auto& ad = *by_tier(t, &rewardBasedVideoHighEcpm, &rewardBasedVideoMediumEcpm, &rewardBasedVideoLowEcpm);
    if (!ad || !ad->can_show()) return;
    // Only a request that shows its video takes the reward slot: one that cannot show must not
    // take the reward of the video that may be playing.
    NotifyReward = std::move(_delegate);
    Logging::Log(by_tier(t, "QZ >> Admob:rad:WillDisplay_H_Ecpm", "QZ >> Admob:rad:WillDisplay_M_Ecpm", "QZ >> Admob:rad:WillDisplay_L_Ecpm"));
    ForeGroundedAD = true;
    // The callback carries only the tier; the delegate waits in NotifyReward until the posted
    // OnRewardEarned calls it. The SDK's reward value is not used.
    ad->show([post = Poster(), this, t](ads_sdk::Reward) { post([this, t] { OnRewardEarned(t); }); });
}

void AdmobAdsManager::OnRewardEarned(Tier t) {
    Logging::Log("Rewarded Granted");
    // The user watched the ad to its reward: it is paid even when a load started meanwhile moved
    // the tier on; only the tier bookkeeping belongs to the tier that is still current.
    bool current = rewarded_tiers().is(t);
    auto self = entry(&MediationHandler::LoadRewardedVideo);
    // The Medium load put this entry on the Low event in BeginLoad. Left there, it would call the
    // load again when that event is next raised.
    if (current && t == Tier::Medium) RewardVideoLowECPM.remove(self);
    Logging::Log(by_tier(t, "QZ >> give reward to user after watching rAd_H_Ecpm",
                         "QZ >> give reward to user after watching rAd_M_Ecpm",
                         "QZ >> give reward to user after watching rAd_L_Ecpm"));
    // The delegate is the caller's code and may start a load or move the tier. The value of
    // current was read before it and is not read again, so the steps below follow the state in
    // which the reward arrived.
    if (NotifyReward) NotifyReward();
    ++Stat(Format::RewardedVideo, t).rewards;
    AdmobGA_Helper::GA_Log(by_tier(t, E::RewardedAdReward_H_ECPM, E::RewardedAdReward_M_ECPM, E::RewardedAdReward_L_ECPM));
    if (!current) return;
    if (t == Tier::High) RewardVideoMediumECPM.remove(self);
    ResetRewardedTiers();
}

// ------------------------------------------------------------------ rewarded interstitial

bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
    // Null stands for no candidate. The tiers are tried in order by object and loaded flag
    // together; the tier flags are not read, unlike in IsRewardedAdReady.
    const std::shared_ptr<ads_sdk::RewardedInterstitialAd>* ad = nullptr;
    if (rewardedInterstitialAdHighECPM && rewardedInterstitialHighECPMLoaded) ad = &rewardedInterstitialAdHighECPM;
    else if (rewardedInterstitialAdMediumECPM && rewardedInterstitialMediumECPMLoaded) ad = &rewardedInterstitialAdMediumECPM;
    else if (rewardedInterstitialAdLowECPM && rewardedInterstitialLowECPMLoaded) ad = &rewardedInterstitialAdLowECPM;
    // Only the first candidate is asked: if High is flagged but cannot show, the answer is false
    // even when Low could.
    return ad && (*ad)->can_show();
}

// The loaded flags are what the ready test reads; they hold while the tier's object waits to be
// shown.
const AdmobAdsManager::FullScreen<ads_sdk::RewardedInterstitialAd> AdmobAdsManager::rewarded_interstitial_ad = {
    .format = Format::RewardedInterstitial,
    .request = &ads_sdk::AdsSdk::load_rewarded_interstitial,
    .objects = {&M::rewardedInterstitialAdHighECPM, &M::rewardedInterstitialAdMediumECPM,
                &M::rewardedInterstitialAdLowECPM},
    .loaded_flags = {&M::rewardedInterstitialHighECPMLoaded, &M::rewardedInterstitialMediumECPMLoaded,
                     &M::rewardedInterstitialLowECPMLoaded},
    .loaded_line = {"RewardInterstitial_High_ECPM ad loaded with response : ",
                    "RewardInterstitial_Medium_Ecpm ad loaded with response : ",
                    "RewardInterstitial_Low_Ecpm ad loaded with response : "},
    .failed_line = {"RewardInterstitial_High_ECPM ad failed to load an ad with error : ",
                    "RewardInterstitial_Medium_Ecpm ad failed to load an ad with error : ",
                    "RewardInterstitial_Low_Ecpm ad failed to load an ad with error : "},
    .register_events = &M::RegisterRewardedInterstitialEvents,
};

void AdmobAdsManager::LoadRewardedInterstitial() { LoadFullScreen(rewarded_interstitial_ad); }

void AdmobAdsManager::RewardedInterstitialDisplayed(Tier t) {
    // Shown (or spent): the tier no longer holds an ad to show.
    *by_tier(t, &rewardedInterstitialHighECPMLoaded, &rewardedInterstitialMediumECPMLoaded,
             &rewardedInterstitialLowECPMLoaded) = false;
    // The loaded flag is cleared before this call because Settle returns early for a tier that is
    // no longer current, and the spent ad must stop counting as ready either way. Impression,
    // close and failed show all come here; clearing the flag again changes nothing.
    Settle(Def(Format::RewardedInterstitial), rewarded_interstitial_display, t);
}

void AdmobAdsManager::RegisterRewardedInterstitialEvents(Tier t, const std::shared_ptr<ads_sdk::RewardedInterstitialAd>& ad) {
    auto post = Poster();
    ads_sdk::FullScreenHandlers h;
    h.on_impression = [post, this, t] {
        post([this, t] {
            ++Stat(Format::RewardedInterstitial, t).impressions;
            RewardedInterstitialDisplayed(t);
        });
    };
    h.on_clicked = [post, this, t] { post([this, t] { ++Stat(Format::RewardedInterstitial, t).clicks; }); };
    h.on_closed = [post, this, t] { post([this, t] { RewardedInterstitialDisplayed(t); }); };
    h.on_failed_to_show = [post, this, t](ads_sdk::AdError) { post([this, t] { RewardedInterstitialDisplayed(t); }); };
    ad->set_handlers(std::move(h));
}

void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate _delegate) {
    Tier t = rewarded_interstitial_tiers().current();
    if (t == Tier::None) return;
    Logging::Log(by_tier(t, "QZ >> Admob:riad:ShowCall_H_Ecpm", "QZ >> Admob:riad:ShowCall_M_Ecpm", "QZ >> Admob:riad:ShowCall_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::ShowRewardedInterstitialAd_H_ECPM, E::ShowRewardedInterstitialAd_M_ECPM,
                                   E::ShowRewardedInterstitialAd_L_ECPM));
    auto& ad = *by_tier(t, &rewardedInterstitialAdHighECPM, &rewardedInterstitialAdMediumECPM, &rewardedInterstitialAdLowECPM);
    // This is tested again after the chooser: IsRewardedInterstitialAdReady goes by the loaded
    // flags and this method by the current tier, so the two can look at different objects.
    if (!ad || !ad->can_show()) return;
    NotifyReward = std::move(_delegate);  // the same slot as the rewarded video's: taken only when shown
    Logging::Log(by_tier(t, "QZ >> Admob:riad:WillDisplay_H_Ecpm", "QZ >> Admob:riad:WillDisplay_M_Ecpm", "QZ >> Admob:riad:WillDisplay_L_Ecpm"));
    ForeGroundedAD = true;
    ad->show([post = Poster(), this, t](ads_sdk::Reward) { post([this, t] { OnRewardedInterstitialReward(t); }); });
}

void AdmobAdsManager::OnRewardedInterstitialReward(Tier t) {
    Logging::Log(by_tier(t, "RewardInterstitial_High_ECPM", "RewardInterstitial_Medium_Ecpm", "RewardInterstitial_Low_Ecpm") +
                 std::string(" Granted"));
    bool current = rewarded_interstitial_tiers().is(t);  // paid either way, as for rewarded video
    auto self = entry(&MediationHandler::LoadRewardedInterstitial);
    if (current && t == Tier::Medium) RewardInterstitialLowECPM.remove(self);
    Logging::Log(by_tier(t, "QZ >> give reward to user after watching riAd_H_Ecpm",
                         "QZ >> give reward to user after watching riAd_M_Ecpm",
                         "QZ >> give reward to user after watching riAd_L_Ecpm"));
    if (NotifyReward) NotifyReward();
    ++Stat(Format::RewardedInterstitial, t).rewards;
    AdmobGA_Helper::GA_Log(by_tier(t, E::ShowRewardedInterstitialAd_H_ECPM, E::ShowRewardedInterstitialAd_M_ECPM,
                                   E::ShowRewardedInterstitialAd_L_ECPM));
    if (!current) return;
    // A High reward withdraws the entry its load put on the Medium event and pins the format to
    // High directly, while Medium and Low leave the choice of tier to the reset.
    if (t == Tier::High) {
        RewardInterstitialMediumECPM.remove(self);
        rewarded_interstitial_tiers().exactly(Tier::High);
    } else {
        ResetRewardedInterstitialTiers();
    }
}

// ------------------------------------------------------------------ choosers

void AdmobAdsManager::ShowBothRewardedVideoAd(RewardUserDelegate _delegate) {
    // Rewarded video has priority and at most one ad is shown. The delegate is moved in just one
    // branch; when neither format is ready it is dropped uncalled, and the log line is the only
    // trace.
    if (IsRewardedAdReady()) {
        ShowRewardedVideo(std::move(_delegate));
        Logging::Log("If ShowVideo Ad");
    } else if (IsRewardedInterstitialAdReady()) {
        ShowRewardedInterstitialAd(std::move(_delegate));
        Logging::Log("Else If ShowVideo Ad");
    } else {
        Logging::Log("else ShowVideo Ad");
    }
}

// ------------------------------------------------------------------ interstitial video

void AdmobAdsManager::LoadVideo() { throw std::logic_error("LoadVideo is not implemented"); }

bool AdmobAdsManager::IsVideoAdReady() { return false; }

void AdmobAdsManager::ShowVideo() {
    if (AdTypes == AdType::NoAd) return;
    Tiers tiers = video_tiers();
    Tier t = tiers.current();
    if (t == Tier::None) return;
    Logging::Log(by_tier(t, "QZ >> Admob:vad:ShowCall_H_Ecpm", "QZ >> Admob:vad:ShowCall_M_Ecpm", "QZ >> Admob:vad:ShowCall_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::ShowVideoAd_H_ECPM, E::ShowVideoAd_M_ECPM, E::ShowVideoAd_L_ECPM));
}
