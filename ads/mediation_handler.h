// The format-neutral advertising interface: the abstract operations every ad manager
// implements, the load status of each format, and thin wrappers over the virtual operations.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "kits/ads_sdk/types.h"

// Each format walks these states: a load request sets Loading, a fill sets Loaded, a no-fill sets
// the status its waterfall record names, and a display or close step may set NotLoaded again. The
// rewarded load gates stop only on Loading, so a load may start from NoInventory, which is how a
// failed tier hands over to the next.
enum class AdLoadingStatus : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

const char* to_string(AdLoadingStatus s);

// Callers use the plain wrappers or the virtual operations; a concrete manager overrides only the
// virtual ones. Results of a load are not returned but show up later in the static status fields
// and the ready tests.
class MediationHandler : public engine::Component {
public:
    // The caller's code that pays a reward.
    using RewardUserDelegate = std::function<void()>;
    using AdPosition = ads_sdk::AdPosition;

    // For the rewarded formats AdmobAdsManager answers from the ad object it holds, not from the
    // status fields below, so an ad that can no longer be shown reads as not ready even while its
    // status is Loaded.
    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsRewardedInterstitialAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsSmallAdaptiveBannerReady() = 0;
    virtual bool IsSmallSmartBannerReady() = 0;
    virtual bool IsVideoAdReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    // The waterfall records store pointers to these load methods as void (MediationHandler::*)(),
    // so those they name must keep taking no argument and returning nothing.
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadSmallAdaptiveBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadVideo() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual void LoadAppOpenAd() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowVideo() = 0;
    virtual void ShowSmallBanner(AdPosition pos) = 0;
    virtual void ShowSmallAdaptiveBanner(AdPosition pos) = 0;
    virtual void ShowMediumBanner(AdPosition pos) = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideSmallAdaptiveBannerEvent() = 0;
    virtual void HideSmallSmartBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    // The delegate comes by value so that the manager can move it into its own storage and call it
    // later, when the reward arrives.
    virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;
    virtual void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) = 0;
    virtual void ShowAppOpenAd() = 0;
    virtual void showLoading() = 0;

    // These wrappers are not virtual: behaviour is changed by overriding the operation they
    // forward to.
    void ShowSbanner(AdPosition pos) { ShowSmallBanner(pos); }
    void showSAdaptiveBanner(AdPosition pos) { ShowSmallAdaptiveBanner(pos); }
    void ShowMbanner(AdPosition pos) { ShowMediumBanner(pos); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }
    // Rewarded interstitial first, then rewarded video; loads both when neither is ready.
    void showRewardedVideoAd(RewardUserDelegate _delegate);

    // Load status per format; read by the load gates and by anyone on the main thread.
    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
    // The fields are static, so all managers in the process share one status per format, and a
    // waterfall record can hold a field's address and write through it.
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus aoAdStatus = AdLoadingStatus::NotLoaded;
};
