// Ad events: every step of the ad manager raises one member, which GA_Log turns into an event
// name written to the log. The member values are their positions (0 to 206).
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

// Numbers every ad step. EventName uses the value as an index into a table built by position, so
// insert, remove or reorder members only together with the table's slot numbers. From 2 to 91 the
// order is regular: six steps of 15 members, each with interstitial, video, rewarded, rewarded
// interstitial and app open in turn, three tiers per format. For example, the Displayed step
// starts at 62, and its rewarded Low member is 62 + 2 * 3 + 2 = 70.
enum class AdmobGAEvents : int {
    Initializing, Initialized, LoadInterstitialHighAd, LoadInterstitialMediumAd,
    LoadInterstitialLowAd, LoadVideoAd_High_ECPM, LoadVideoAd_Medium_ECPM, LoadVideoAd_Low_ECPM,
    LoadRewardedAd_H_Ecpm, LoadRewardedAd_M_Ecpm, LoadRewardedAd_L_Ecpm,
    // The rewarded interstitial and app-open requests, 11 to 16, have no text in the name table,
    // so GA_Log writes nothing for them; the same holds for these two formats in the later steps.
    LoadRewardedInterstitialAd_H_ECPM, LoadRewardedInterstitialAd_M_ECPM,
    LoadRewardedInterstitialAd_L_ECPM, LoadAppOpenHighAd, LoadAppOpenMediumAd, LoadAppOpenLowAd,
    InterstitialAdLoadedHigh, InterstitialAdLoadedMedium, InterstitialAdLoadedLow,
    // The video names for this step, 20 to 22, end in _ECPM, while the other tiered names end in
    // _Ecpm; an exact match on the log text has to allow for that.
    VideoAdLoaded_H_ECPM, VideoAdLoaded_M_ECPM, VideoAdLoaded_L_ECPM, RewardedAdLoaded_H_Ecpm,
    // Medium and Low of this step, 24 and 25, are outside the table's one-member run; only High,
    // 23, has a name.
    RewardedAdLoaded_M_Ecpm, RewardedAdLoaded_L_Ecpm, RewardedInterstitialLoaded_H_Ecpm,
    RewardedInterstitialLoaded_M_Ecpm, RewardedInterstitialLoaded_L_Ecpm, AppOpenAdLoadedHigh,
    AppOpenAdLoadedMedium, AppOpenAdLoadedLow, ShowInterstitialAdHigh, ShowInterstitialAdMedium,
    ShowInterstitialAdLow, ShowVideoAd_H_ECPM, ShowVideoAd_M_ECPM, ShowVideoAd_L_ECPM,
    ShowRewardedAd_H_Ecpm, ShowRewardedAd_M_Ecpm, ShowRewardedAd_L_Ecpm,
    ShowRewardedInterstitialAd_H_ECPM, ShowRewardedInterstitialAd_M_ECPM,
    ShowRewardedInterstitialAd_L_ECPM, ShowAppOpenAdHigh, ShowAppOpenAdMedium, ShowAppOpenAdLow,
    InterstitialAdWillDisplayHigh, InterstitialAdWillDisplayMedium, InterstitialAdWillDisplayLow,
    VideoAdWillDisplay_H_ECPM, VideoAdWillDisplay_M_ECPM, VideoAdWillDisplay_L_ECPM,
    RewardedAdWillDisplay_H_Ecpm, RewardedAdWillDisplay_M_Ecpm, RewardedAdWillDisplay_L_Ecpm,
    RewardedInterstitialAdWillDisplay_H_ECPM, RewardedInterstitialAdWillDisplay_M_ECPM,
    RewardedInterstitialAdWillDisplay_L_ECPM, AppOpenAdWillDisplayHigh, AppOpenAdWillDisplayMedium,
    AppOpenAdWillDisplayLow, InterstitialAdDisplayedHigh, InterstitialAdDisplayedMedium,
    InterstitialAdDisplayedLow, VideoAdDisplayed_H_ECPM, VideoAdDisplayed_M_ECPM,
    VideoAdDisplayed_L_ECPM, RewardedAdDisplayed_H_Ecpm, RewardedAdDisplayed_M_Ecpm,
    RewardedAdDisplayed_L_Ecpm, RewardedInterstitialAdDisplayed_H_ECPM,
    RewardedInterstitialAdDisplayed_M_ECPM, RewardedInterstitialAdDisplayed_L_ECPM,
    AppOpenAdDisplayedHigh, AppOpenAdDisplayedMedium, AppOpenAdDisplayedLow,
    InterstitialAdNoInventoryHigh, InterstitialAdNoInventoryMedium, InterstitialAdNoInventorylow,
    VideoAdNoInventory_H_ECPM, VideoAdNoInventory_M_ECPM, VideoAdNoInventory_L_ECPM,
    RewardedAdNoInventory_H_ECPM, RewardedAdNoInventory_M_ECPM, RewardedAdNoInventory_L_ECPM,
    RewardedInterstitialNoInventory_H_ECPM, RewardedInterstitialNoInventory_M_ECPM,
    RewardedInterstitialNoInventory_L_ECPM, AppOpenAdNoInventoryHigh, AppOpenAdNoInventoryMedium,
    AppOpenAdNoInventorylow, RewardedAdStarted_H_ECPM, RewardedAdStarted_M_ECPM,
    RewardedAdStarted_L_ECPM, RewardedAdReward_H_ECPM, RewardedAdReward_M_ECPM,
    RewardedAdReward_L_ECPM, RewardedInterstitialAdReward_H_ECPM,
    RewardedInterstitialAdReward_M_ECPM, RewardedInterstitialAdReward_L_ECPM,
    // Interstitial, video and rewarded clicks have one member each, 101 to 103, without a tier, so
    // the 15-member spacing does not apply here.
    InterstitialAdClicked, VideoAdClicked, RewardedAdClicked, RewardedInterstitialClicked_H_ECPM,
    RewardedInterstitialClicked_M_ECPM, RewardedInterstitialClicked_L_ECPM,
    AppOpenAdClicked_H_ECPM, AppOpenAdClicked_M_ECPM, AppOpenAdClicked_L_ECPM,
    InterstitialAdClosed_High_ECPM, InterstitialAdClosed_Medium_ECPM,
    InterstitialAdClosed_Low_ECPM, VideoAdClosed_High_ECPM, VideoAdClosed_Medium_ECPM,
    VideoAdClosed_Low_ECPM, RewardedAdClosed_H_ECPM, RewardedAdClosed_M_ECPM,
    RewardedAdClosed_L_ECPM, RewardedInterstitialAdClosed_H_ECPM,
    RewardedInterstitialAdClosed_M_ECPM, RewardedInterstitialAdClosed_L_ECPM,
    AppOpenAdClosed_High_ECPM, AppOpenAdClosed_Medium_ECPM, AppOpenAdClosed_Low_ECPM,
    // Banner members start at LoadSmallBanner_H_Ecpm, 128: five steps of 12, which is four formats
    // by three tiers. The three members just before, 125 to 127, get their names one by one.
    AdaptersInitialized, AdaptersNotInitialized, RewardedAdFailedToShow, LoadSmallBanner_H_Ecpm,
    LoadSmallBanner_M_Ecpm, LoadSmallBanner_L_Ecpm, LoadSmallAdaptiveBanner_H_Ecpm,
    LoadSmallAdaptiveBanner_M_Ecpm, LoadSmallAdaptiveBanner_L_Ecpm, LoadSmallSmartBanner_H_Ecpm,
    LoadSmallSmartBanner_M_Ecpm, LoadSmallSmartBanner_L_Ecpm, LoadMediumBanner_H_Ecpm,
    LoadMediumBanner_M_Ecpm, LoadMediumBanner_L_Ecpm, ShowSmallBanner_H_Ecpm,
    ShowSmallBanner_M_Ecpm, ShowSmallBanner_L_Ecpm, ShowSmallAdaptiveBanner_H_Ecpm,
    ShowSmallAdaptiveBanner_M_Ecpm, ShowSmallAdaptiveBanner_L_Ecpm, ShowSmallSmartBanner_H_Ecpm,
    ShowSmallSmartBanner_M_Ecpm, ShowSmallSmartBanner_L_Ecpm, ShowMediumBanner_H_Ecpm,
    ShowMediumBanner_M_Ecpm, ShowMediumBanner_L_Ecpm, SmallBannerLoaded_H_Ecpm,
    SmallBannerLoaded_M_Ecpm, SmallBannerLoaded_L_Ecpm, SmallAdaptiveBannerLoaded_H_Ecpm,
    SmallAdaptiveBannerLoaded_M_Ecpm, SmallAdaptiveBannerLoaded_L_Ecpm,
    SmallSmartBannerLoaded_H_Ecpm, SmallSmartBannerLoaded_M_Ecpm, SmallSmartBannerLoaded_L_Ecpm,
    MediumBannerLoaded_H_Ecpm, MediumBannerLoaded_M_Ecpm, MediumBannerLoaded_L_Ecpm,
    SmallBannerNoInventory_H_Ecpm, SmallBannerNoInventory_M_Ecpm, SmallBannerNoInventory_L_Ecpm,
    SmallAdaptiveBannerNoInventory_H_Ecpm, SmallAdaptiveBannerNoInventory_M_Ecpm,
    SmallAdaptiveBannerNoInventory_L_Ecpm, SmallSmartBannerNoInventory_H_Ecpm,
    SmallSmartBannerNoInventory_M_Ecpm, SmallSmartBannerNoInventory_L_Ecpm,
    MediumBannerNoInventory_H_Ecpm, MediumBannerNoInventory_M_Ecpm, MediumBannerNoInventory_L_Ecpm,
    SmallBannerDisplayed_H_Ecpm, SmallBannerDisplayed_M_Ecpm, SmallBannerDisplayed_L_Ecpm,
    SmallAdaptiveBannerDisplayed_H_Ecpm, SmallAdaptiveBannerDisplayed_M_Ecpm,
    SmallAdaptiveBannerDisplayed_L_Ecpm, SmallSmartBannerDisplayed_H_Ecpm,
    SmallSmartBannerDisplayed_M_Ecpm, SmallSmartBannerDisplayed_L_Ecpm,
    MediumBannerDisplayed_H_Ecpm, MediumBannerDisplayed_M_Ecpm, MediumBannerDisplayed_L_Ecpm,
    // From 188 on the name table holds no text, so banner clicks and closes passed to GA_Log write
    // nothing.
    SmallBannerClicked, SmallAdaptiveBannerClicked, SmallSmartBannerClicked, MediumBannerClicked,
    SmallBannerClosed_H_Ecpm, SmallBannerClosed_M_Ecpm, SmallBannerClosed_L_Ecpm,
    SmallAdaptiveBannerClosed_H_Ecpm, SmallAdaptiveBannerClosed_M_Ecpm,
    SmallAdaptiveBannerClosed_L_Ecpm, SmallSmartBannerClosed_H_Ecpm, SmallSmartBannerClosed_M_Ecpm,
    SmallSmartBannerClosed_L_Ecpm, MediumBannerClosed_H_Ecpm, MediumBannerClosed_M_Ecpm,
    // GA_Log catches InterstialOffline, 205, before the lookup and writes a fixed line, although
    // EventName returns an empty string for it. RewardOFline, 206, is past the last table slot and
    // is stopped by EventName's range test.
    MediumBannerClosed_L_Ecpm, SmallBannerOflline, InterstialOffline, RewardOFline
};

// Must stay one above the last member's value, 206. It is a plain number, not derived from the
// enum, so adding a member means changing it too.
inline constexpr int AdmobGAEventsCount = 207;

// Static entry points over the name table. They use no instance state, so callers need no
// component object. GA_Log goes through EventName and then LogGAEvent; EventName by itself logs
// nothing.
class AdmobGA_Helper : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<AdmobGA_Helper> t);

    // Writes the member's event name; members without a name write nothing.
    static void GA_Log(AdmobGAEvents log);
    // Writes the text exactly as given, without the empty-name check that GA_Log makes first.
    static void LogGAEvent(const std::string& log);
    // The member's event name, empty when it has none (for tools and tests).
    static const std::string& EventName(AdmobGAEvents log);
};
