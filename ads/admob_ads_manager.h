// AdmobAdsManager: the one component through which the game loads, shows and hides ads.
// It lives on an object of the first scene, survives every scene load and is reached through
// `instance`. Game code calls only the public operations grouped first below; each returns at
// once and its effect follows when the ads SDK answers.
//
// Threads: the SDK answers on its own thread. Every answer is handed to the main thread
// through the SDK's main-thread dispatcher before it reads or writes anything here, so all
// state below is main-thread state and the reward delegate runs on the main thread.
#pragma once
#include <array>
#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_events.h"
#include "ads/admob_id.h"
#include "ads/fallback_event.h"
#include "ads/mediation_handler.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/prefs/pref_key.h"
#include "engine/scenes/reflect.h"
#include "kits/ads_sdk/ads_sdk.h"

struct Waterfall;
struct SettleRow;

class AdmobAdsManager : public MediationHandler {
public:
    static void reflect(engine::TypeBuilder<AdmobAdsManager> t);

    // ---- what game code calls (always on `instance`, on the main thread)
    void ShowAppOpenAd() override;
    void ShowInterstitial() override;
    void RequestLowInterstitial();
    void LevelComplete();
    void LevelFail();
    void LevelPause();
    void LevelPlay();
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(RewardUserDelegate _delegate) override;
    void ShowTopAdaptiveBanner();
    void HideTopAdaptiveBanner();
    void ShowBottomRightLargeBanner();
    void ShowBottomLeftLargeBanner();
    void HideBottomRightLargeBanner();
    void HideBottomLeftLargeBanner();
    void HideMediumBannerEvent() override;
    // showSAdaptiveBanner(pos) comes from MediationHandler.

    // ---- the rest of the advertising interface
    bool IsRewardedAdReady() override;
    bool IsRewardedInterstitialAdReady() override;
    bool IsMediumBannerReady() override;
    bool IsSmallBannerReady() override;
    bool IsSmallAdaptiveBannerReady() override;
    bool IsSmallSmartBannerReady() override;
    bool IsVideoAdReady() override;
    bool IsInterstitialAdReady() override;
    void LoadSmallBanner() override;
    void LoadMediumBanner() override;
    void LoadSmallAdaptiveBanner() override;
    void LoadInterstitial() override;
    void LoadVideo() override;  // not implemented: throws std::logic_error
    void LoadRewardedInterstitial() override;
    void LoadAppOpenAd() override;
    void ShowVideo() override;
    void ShowSmallBanner(AdPosition pos) override;
    void ShowSmallAdaptiveBanner(AdPosition pos) override;
    void ShowMediumBanner(AdPosition pos) override;
    void HideSmallBannerEvent() override;
    void HideSmallAdaptiveBannerEvent() override;
    void HideSmallSmartBannerEvent() override;
    void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) override;
    void showLoading() override;
    void ShowInterstitialM();
    void ShowBothRewardedVideoAd(RewardUserDelegate _delegate);
    void HideMediumBannerApOpen();
    void EventGiveReward();
    bool IsAppOpenAdAvailable() const;

    // ---- set-up and consent
    void Init();
    void MediationAdapterConsent(const std::string& AdapterClassname);
    void OnConsentInfoUpdated(std::optional<ads_sdk::AdError> error);
    void LoadConsentForm();
    void LoadForm();
    void OnLoadConsentForm(std::shared_ptr<ads_sdk::ConsentForm> consentForm, std::optional<ads_sdk::AdError> error);
    void OnShowForm(std::optional<ads_sdk::AdError> error);

    enum class AdType { NoAd = 0, Ad = 1 };

    struct Logging {
        static void Log(const std::string& message);
    };

    // Fallback delegate types: entries are the format's own load operation on this manager.
    using MediumECPM = FallbackEntry;
    using LowECPM = FallbackEntry;
    using RewardVideoMediumEcpm = FallbackEntry;
    using RewardVideoLowEcpm = FallbackEntry;
    using RewardInterstitialMediumEcpm = FallbackEntry;
    using RewardInterstitialLowEcpm = FallbackEntry;
    using SmallBannerMediumEcpm = FallbackEntry;
    using SmallBannerLowECPM = FallbackEntry;
    using SmallAdaptiveBannerMediumECPM = FallbackEntry;
    using SmallAdaptiveBannerLowECPM = FallbackEntry;
    using MediumBannerMediumECPM = FallbackEntry;
    using MediumBannerLowECPM = FallbackEntry;
    using AppOpenMediumECPM = FallbackEntry;
    using AppOpenLowECPM = FallbackEntry;

    // ---- scene-set configuration
    bool enableTestAds = false;
    AdmobId AndroidAdmob_ID;
    AdmobId TestAdmob_ID;
    bool OneIds_Setting = false;
    bool TwoIds_Setting = false;
    bool OneIdsBanner_Setting = false;
    bool TwoIdsBanner_Setting = false;
    bool OneIds_Interstitial_Setting = false;
    bool TwoIds_Interstitial_Setting = false;
    AdType AdTypes = AdType::Ad;
    engine::Ref<engine::Object> Loading;
    // Consent test devices: the debug geography (EEA) applies only to these.
    std::vector<std::string> testDeviceIds;

    // ---- runtime state
    static inline AdmobAdsManager* instance = nullptr;
    AdmobId ADMOB_ID;
    bool isAdmobInitialized = false;
    std::shared_ptr<ads_sdk::ConsentForm> _consentForm;
    bool ForeGroundedAD = false;
    static inline RewardUserDelegate NotifyReward;
    bool canShowAppOpen = true;
    // The saved value behind PrefCanShowAppOpen: app-open ads allowed (1) or not (0); the
    // manager writes 1 at every start.
    static inline const engine::PrefKey<int> canShowAppOpenKey{"canShowAppOpen", 0, 1, 1};
    bool isShowingAppOpenAd = false;
    std::chrono::system_clock::time_point AppOpenAdloadTime{};

    bool Show_MediumBanner = false;
    bool Medium_BottomLeft = false;
    bool Medium_BottomRight = false;
    bool appopenHighECPMLoaded = false;
    bool appopenMediumECPMLoaded = false;
    bool appopenLowECPMLoaded = false;
    bool rewardedInterstitialHighECPMLoaded = false;
    bool rewardedInterstitialMediumECPMLoaded = false;
    bool rewardedInterstitialLowECPMLoaded = false;
    bool isSmallBannerFailed = false;
    bool isMediumBannerFailed = false;
    bool isInterstitialADFailed = false;
    bool isRewardedAdFailed = false;
    static inline bool isSmallBannerLoaded = false;
    bool isSmallAdaptiveBannerLoaded = false;
    static inline bool isMediumBannerLoaded = false;

    // ---- ad objects, High / Medium / Low
    std::shared_ptr<ads_sdk::InterstitialAd> interstitial, interstitial2, interstitial3;
    std::shared_ptr<ads_sdk::InterstitialAd> videoAd, videoAd2, videoAd3;  // never created
    std::shared_ptr<ads_sdk::RewardedAd> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm, rewardBasedVideoLowEcpm;
    std::shared_ptr<ads_sdk::RewardedInterstitialAd> rewardedInterstitialAdHighECPM,
        rewardedInterstitialAdMediumECPM, rewardedInterstitialAdLowECPM;
    std::shared_ptr<ads_sdk::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM;
    std::shared_ptr<ads_sdk::BannerView> SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm,
        SmallAdaptiveBannerLowEcpm;
    std::shared_ptr<ads_sdk::BannerView> SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm,
        SmallSmartBannerLowEcpm;  // never created
    std::shared_ptr<ads_sdk::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm;
    std::shared_ptr<ads_sdk::AppOpenAd> appOpenAdHigh, appOpenAdMedium, appOpenAdLow;

    // ---- tier flags (one set per format: its current tier)
    static inline bool Interstitial_High = true, Interstitial_Medium = false, Interstitial_Low = false;
    static inline bool Video_High_Ecpm = true, Video_Medium_Ecpm = false, Video_Low_Ecpm = false;
    static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false, RewardVideo_Low_Ecpm = false;
    static inline bool RewardInterstitial_High_ECPM = true, RewardInterstitial_Medium_Ecpm = false,
                       RewardInterstitial_Low_Ecpm = false;
    static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false, SmallBanner_LowEcpm = false;
    static inline bool smallAdaptiveBanner_High_Ecpm = true, SmallAdaptiveBanner_Medium_Ecpm = false,
                       SmallAdaptiveBanner_Low_Ecpm = false;
    static inline bool SmallSmartBanner_High_Ecpm = true, SmallSmartBanner_Medium_Ecpm = false,
                       SmallSmartBanner_Low_Ecpm = false;
    static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false, MediumBanner_Low_Ecpm = false;
    static inline bool appOpen_High = true, appOpen_Medium = false, appOpen_Low = false;

    // ---- fallback events (to Medium, to Low)
    static inline FallbackEvent mediumECPM, lowEcpm;
    static inline FallbackEvent RewardVideoMediumECPM, RewardVideoLowECPM;
    static inline FallbackEvent RewardInterstitialMediumECPM, RewardInterstitialLowECPM;
    static inline FallbackEvent SmallBannerMediumECPM, SmallBannerLowEcpm;
    static inline FallbackEvent SmallAdaptivebannerMediumEcpm, SmallAdaptivebannerLowEcpm;
    static inline FallbackEvent MediumbannerMediumEcpm, MediumbannerLowEcpm;
    static inline FallbackEvent appOpenMediumECPM, appOpenLowECPM;

    // ---- engine hooks
    void awake() override;
    void start() override;
    void on_application_pause(bool paused) override;
    void on_destroy() override;
    // An engine shuts down without hooks: the statics must not keep a manager that is gone.
    ~AdmobAdsManager() override;

    // ---- platform seams
    // "Now" in UTC for the app-open age test; tests move it.
    std::function<std::chrono::system_clock::time_point()> utc_now = [] { return std::chrono::system_clock::now(); };
    ads_sdk::AdsSdk& sdk();
    // Back to the class-start values of every static above (a new run in the same process).
    static void reset_static_state();

    enum class Tier { High = 0, Medium = 1, Low = 2, None = 3 };

    // ---- what the waterfalls did in this run, per format and tier (main thread)
    enum class Format { Interstitial, RewardedVideo, RewardedInterstitial, SmallBanner, SmallAdaptiveBanner, MediumBanner, AppOpen };
    static constexpr int format_count = 7;
    struct TierStats {
        int requests = 0, fills = 0, no_fills = 0, impressions = 0, clicks = 0, rewards = 0;
    };
    using AdStats = std::array<std::array<TierStats, 3>, format_count>;
    const AdStats& stats() const { return stats_; }
    static const char* FormatName(Format f);

private:
    friend struct Waterfall;
    struct Tiers {
        bool* high;
        bool* medium;
        bool* low;
        Tier current() const { return *high ? Tier::High : *medium ? Tier::Medium : *low ? Tier::Low : Tier::None; }
        bool is(Tier t) const { return t == Tier::High ? *high : t == Tier::Medium ? *medium : t == Tier::Low && *low; }
        void exactly(Tier t) const {
            *high = t == Tier::High;
            *medium = t == Tier::Medium;
            *low = t == Tier::Low;
        }
        // One-id setting: Low; else two-ids setting: Medium; else High.
        void start(bool one, bool two) const { exactly(one ? Tier::Low : two ? Tier::Medium : Tier::High); }
    };
    static Tiers interstitial_tiers() { return {&Interstitial_High, &Interstitial_Medium, &Interstitial_Low}; }
    static Tiers rewarded_tiers() { return {&RewardVideo_High_ECPM, &RewardVideo_Medium_Ecpm, &RewardVideo_Low_Ecpm}; }
    static Tiers rewarded_interstitial_tiers() {
        return {&RewardInterstitial_High_ECPM, &RewardInterstitial_Medium_Ecpm, &RewardInterstitial_Low_Ecpm};
    }
    static Tiers small_banner_tiers() { return {&SmallBanner_High_Ecpm, &SmallBanner_Medium_Ecpm, &SmallBanner_LowEcpm}; }
    static Tiers adaptive_tiers() {
        return {&smallAdaptiveBanner_High_Ecpm, &SmallAdaptiveBanner_Medium_Ecpm, &SmallAdaptiveBanner_Low_Ecpm};
    }
    static Tiers medium_banner_tiers() { return {&MediumBanner_High_Ecpm, &MediumBanner_Medium_Ecpm, &MediumBanner_Low_Ecpm}; }
    static Tiers app_open_tiers() { return {&appOpen_High, &appOpen_Medium, &appOpen_Low}; }
    static Tiers video_tiers() { return {&Video_High_Ecpm, &Video_Medium_Ecpm, &Video_Low_Ecpm}; }
    static Tiers small_smart_banner_tiers() {
        return {&SmallSmartBanner_High_Ecpm, &SmallSmartBanner_Medium_Ecpm, &SmallSmartBanner_Low_Ecpm};
    }
    // Every tier step-down event, for clearing them together.
    static std::array<FallbackEvent*, 14> fallback_events() {
        return {&mediumECPM, &lowEcpm, &RewardVideoMediumECPM, &RewardVideoLowECPM, &RewardInterstitialMediumECPM,
                &RewardInterstitialLowECPM, &SmallBannerMediumECPM, &SmallBannerLowEcpm, &SmallAdaptivebannerMediumEcpm,
                &SmallAdaptivebannerLowEcpm, &MediumbannerMediumEcpm, &MediumbannerLowEcpm, &appOpenMediumECPM,
                &appOpenLowECPM};
    }

    void ResetInterstitialTiers() { ResetToStart(Def(Format::Interstitial)); }
    void ResetRewardedTiers() { ResetToStart(Def(Format::RewardedVideo)); }
    void ResetRewardedInterstitialTiers() { ResetToStart(Def(Format::RewardedInterstitial)); }
    void ResetAppOpenTiers() { ResetToStart(Def(Format::AppOpen)); }
    void ResetAdaptiveTiers() { ResetToStart(Def(Format::SmallAdaptiveBanner)); }
    void ResetMediumBannerTiers() { ResetToStart(Def(Format::MediumBanner)); }

    FallbackEntry entry(void (MediationHandler::*op)()) { return FallbackEntry(this, op); }
    bool IsOnline();
    int PrefCanShowAppOpen();
    void HideLoadingScreen();
    // Hands SDK answers to the main thread: made on the main thread, called on any thread;
    // the handed-over step runs in a later frame, unless this manager is gone by then.
    struct MainPost {
        engine::Ref<AdmobAdsManager> self;
        ads_sdk::AdsSdk* sdk;
        void operator()(std::function<void()> fn) const {
            sdk->run_on_main_thread([self = self, fn = std::move(fn)] {
                if (self) fn();
            });
        }
    };
    MainPost Poster() { return {engine::Ref<AdmobAdsManager>(this), &sdk()}; }

    // The full-screen formats' tiered load (ads/waterfall.cpp): their SDK operation, objects and
    // answer lines, one record per format beside the format's code.
    template <class Ad>
    struct FullScreen;
    static const FullScreen<ads_sdk::InterstitialAd> interstitial_ad;
    static const FullScreen<ads_sdk::RewardedAd> rewarded_ad;
    static const FullScreen<ads_sdk::RewardedInterstitialAd> rewarded_interstitial_ad;
    static const FullScreen<ads_sdk::AppOpenAd> app_open_ad;
    // The gates, then the current tier's request; its answer comes back to AnswerFullScreen.
    template <class Ad>
    void LoadFullScreen(const FullScreen<Ad>& k);
    template <class Ad>
    void AnswerFullScreen(const FullScreen<Ad>& k, Tier t, std::uint64_t serial, std::shared_ptr<Ad> ad,
                          std::optional<ads_sdk::AdError> e);

    // per-format SDK answers (main thread)
    void RegisterInterstitialEvents(Tier t, const std::shared_ptr<ads_sdk::InterstitialAd>& ad);
    void OnLowInterstitialLoaded(std::shared_ptr<ads_sdk::InterstitialAd> ad, std::optional<ads_sdk::AdError> e);
    void RegisterRewardedEvents(Tier t, const std::shared_ptr<ads_sdk::RewardedAd>& ad);
    void RewardedDisplayedOrClosed(Tier t, bool closed);
    void OnRewardEarned(Tier t);
    void RegisterRewardedInterstitialEvents(Tier t, const std::shared_ptr<ads_sdk::RewardedInterstitialAd>& ad);
    void RewardedInterstitialDisplayed(Tier t);
    void OnRewardedInterstitialReward(Tier t);
    struct BannerKind;
    static const BannerKind& Banner(Format f);
    // Creates, binds, loads and hides the current tier's view of a banner format.
    void LoadBanner(Format f, ads_sdk::AdSize size, AdPosition pos);
    void BindBanner(Format f, Tier t, std::uint64_t serial, const std::shared_ptr<ads_sdk::BannerView>& view);
    // A banner format's show and hide operations (ads/banner_show.cpp).
    void ShowBanner(Format f, AdPosition pos);
    void HideBanner(Format f);
    void RegisterAppOpenEvents(Tier t, const std::shared_ptr<ads_sdk::AppOpenAd>& ad);
    void AppOpenClosedOrFailed(Tier t, bool closed);
    void ResumeStep();
    // ShowAppOpenAd; true when it asked the SDK to show an ad.
    bool ShowAppOpenAdNow();
    // After an app-open ad (or one that could not show): the top banner and the medium banner
    // in its remembered corner, outside the first scene.
    void RestoreBannersAfterAppOpen();
    std::shared_ptr<ads_sdk::AppOpenAd>& AppOpenObject(Tier t);
    bool& AppOpenLoadedFlag(Tier t);

    // The waterfall steps every format shares (ads/waterfall.cpp), driven by its record.
    static const Waterfall& Def(Format f);
    // The format's load gates (its row), then the network: true when a load may start.
    bool MayLoad(const Waterfall& w);
    // Step-down bookkeeping, the request line and event, status Loading; the tier to request
    // (None: no tier set, nothing done) and the request's serial.
    Tier BeginLoad(const Waterfall& w, std::uint64_t& serial);
    // A filled answer of tier `t`: true when `t` is current (status Loaded, line, event, the
    // tier's entry dropped, flags exactly `t`).
    bool AnswerFilled(const Waterfall& w, Tier t, std::uint64_t serial);
    // A no-fill answer: true when `t` was current (status, line with the error, event; then
    // `before_step_down`, and the next tier requested, or after Low the starting tier and the
    // failed flag).
    bool AnswerNoFill(const Waterfall& w, Tier t, std::uint64_t serial, const std::string& error,
                      const std::function<void()>& before_step_down = nullptr);
    // A display, click or close step (see SettleRow); true when `t` was current.
    bool Settle(const Waterfall& w, const SettleRow& row, Tier t);
    void ResetToStart(const Waterfall& w);
    TierStats& Stat(Format f, Tier t) { return stats_[static_cast<int>(f)][static_cast<int>(t)]; }

    // Serial of the latest load request per format: only the answer to that request may end
    // its format's Loading status when the answer's tier is no longer current.
    std::array<std::uint64_t, format_count> latest_request_{};
    AdStats stats_{};

    // Where a shown banner view stood when it failed to fill: the next tier's view takes that
    // place once it fills. Cleared by the format's show and hide operations.
    std::optional<AdPosition> smallBannerTakeOver_, adaptiveBannerTakeOver_, mediumBannerTakeOver_;
    static void LeaveScreenOnFailure(std::optional<AdPosition>& takeOver, const std::shared_ptr<ads_sdk::BannerView>& failed);
    static void TakeOverOnLoad(std::optional<AdPosition>& takeOver, const std::shared_ptr<ads_sdk::BannerView>& filled);

    ads_sdk::AdsSdk* sdk_ = nullptr;
};

// Registers AdmobAdsManager, AdmobGA_Helper and their scene-set fields.
namespace engine {
class Registry;
}
void register_ads_types(engine::Registry& registry);
