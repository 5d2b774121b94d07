// AdmobAdsManager: creation, start-up, consent, SDK start and the shared helpers.
#include <stdexcept>

#include "ads/admob_ads_manager.h"
#include "ads/ads_sdk_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/registry.h"

using E = AdmobGAEvents;

// The quoted names are the ones the engine knows these members by, and they are independent of the
// C++ identifiers. Changing a string breaks whatever still refers to the old name, even though the
// code compiles.
void AdmobAdsManager::reflect(engine::TypeBuilder<AdmobAdsManager> t) {
    t.name("AdmobAdsManager")
        .field("enableTestAds", &AdmobAdsManager::enableTestAds)
        .field("AndroidAdmob_ID", &AdmobAdsManager::AndroidAdmob_ID)
        .field("TestAdmob_ID", &AdmobAdsManager::TestAdmob_ID)
        .field("OneIds_Setting", &AdmobAdsManager::OneIds_Setting)
        .field("TwoIds_Setting", &AdmobAdsManager::TwoIds_Setting)
        .field("OneIdsBanner_Setting", &AdmobAdsManager::OneIdsBanner_Setting)
        .field("TwoIdsBanner_Setting", &AdmobAdsManager::TwoIdsBanner_Setting)
        .field("OneIds_Interstitial_Setting", &AdmobAdsManager::OneIds_Interstitial_Setting)
        .field("TwoIds_Interstitial_Setting", &AdmobAdsManager::TwoIds_Interstitial_Setting)
        .field("AdTypes", &AdmobAdsManager::AdTypes)
        .field("Loading", &AdmobAdsManager::Loading)
        .field("testDeviceIds", &AdmobAdsManager::testDeviceIds)
        .field("Show_MediumBanner", &AdmobAdsManager::Show_MediumBanner)
        .field("Medium_BottomLeft", &AdmobAdsManager::Medium_BottomLeft)
        .field("Medium_BottomRight", &AdmobAdsManager::Medium_BottomRight)
        .field("ForeGroundedAD", &AdmobAdsManager::ForeGroundedAD)
        .field("appopenHighECPMLoaded", &AdmobAdsManager::appopenHighECPMLoaded)
        .field("appopenMediumECPMLoaded", &AdmobAdsManager::appopenMediumECPMLoaded)
        .field("appopenLowECPMLoaded", &AdmobAdsManager::appopenLowECPMLoaded)
        .field("rewardedInterstitialHighECPMLoaded", &AdmobAdsManager::rewardedInterstitialHighECPMLoaded)
        .field("rewardedInterstitialMediumECPMLoaded", &AdmobAdsManager::rewardedInterstitialMediumECPMLoaded)
        .field("rewardedInterstitialLowECPMLoaded", &AdmobAdsManager::rewardedInterstitialLowECPMLoaded)
        .field("isSmallBannerFailed", &AdmobAdsManager::isSmallBannerFailed)
        .field("isMediumBannerFailed", &AdmobAdsManager::isMediumBannerFailed)
        .field("isInterstitialADFailed", &AdmobAdsManager::isInterstitialADFailed)
        .field("isRewardedAdFailed", &AdmobAdsManager::isRewardedAdFailed)
        .method("LevelComplete", &AdmobAdsManager::LevelComplete)
        .method("LevelFail", &AdmobAdsManager::LevelFail)
        .method("LevelPause", &AdmobAdsManager::LevelPause)
        .method("LevelPlay", &AdmobAdsManager::LevelPlay)
        .method("ShowInterstitial", &AdmobAdsManager::ShowInterstitial)
        .method("ShowTopAdaptiveBanner", &AdmobAdsManager::ShowTopAdaptiveBanner)
        .method("HideTopAdaptiveBanner", &AdmobAdsManager::HideTopAdaptiveBanner)
        .method("ShowBottomRightLargeBanner", &AdmobAdsManager::ShowBottomRightLargeBanner)
        .method("ShowBottomLeftLargeBanner", &AdmobAdsManager::ShowBottomLeftLargeBanner)
        .method("HideBottomRightLargeBanner", &AdmobAdsManager::HideBottomRightLargeBanner)
        .method("HideBottomLeftLargeBanner", &AdmobAdsManager::HideBottomLeftLargeBanner)
        .method("HideMediumBannerEvent", &AdmobAdsManager::HideMediumBannerEvent)
        .method("EventGiveReward", &AdmobAdsManager::EventGiveReward);
}

void AdmobAdsManager::Logging::Log(const std::string& message) { engine::log_info(message); }

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a status is added. A value outside the enum falls through to "?".
const char* to_string(AdLoadingStatus s) {
    switch (s) {
        case AdLoadingStatus::NotLoaded: return "NotLoaded";
        case AdLoadingStatus::Loading: return "Loading";
        case AdLoadingStatus::Loaded: return "Loaded";
        case AdLoadingStatus::NoInventory: return "NoInventory";
    }
    return "?";
}

// Prefers a ready rewarded interstitial and falls back to the rewarded video. In the fallback case
// the missing rewarded interstitial is requested for next time. With neither ready, both are
// requested, nothing is shown and the delegate is dropped without being called here, so the caller
// has to ask again. The delegate is moved in one branch at most.
void MediationHandler::showRewardedVideoAd(RewardUserDelegate _delegate) {
    if (IsRewardedInterstitialAdReady()) {
        ShowRewardedInterstitialAd(std::move(_delegate));
    } else if (IsRewardedAdReady()) {
        ShowRewardedVideo(std::move(_delegate));
        LoadRewardedInterstitial();
    } else {
        LoadRewardedInterstitial();
        LoadRewardedVideo();
    }
}

// ------------------------------------------------------------------ lifetime

void AdmobAdsManager::awake() {
    // The latest manager to wake becomes the one that the static entry points use. Its object is
    // then kept through scene loads, so ads and callbacks are not lost with the scene.
    instance = this;
    engine().keep_across_loads(&object());

    // Test mode replaces the unit ids in TestAdmob_ID, so ids entered there for these formats have
    // no effect. All three tiers of a format get the same test unit, which means a fall from High
    // to Medium requests the same id again.
    if (enableTestAds) {
        AdmobId& t = TestAdmob_ID;
        t.ADMOB_APP_ID = ads_sdk::test_units::app_id;
        t.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = t.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM =
            t.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM = ads_sdk::test_units::interstitial;
        t.ADMOB_BANNER_AD_ID_HIGH__ECPM = t.ADMOB_BANNER_AD_ID_MEDIUM__ECPM = t.ADMOB_BANNER_AD_ID_LOW__ECPM =
            ads_sdk::test_units::banner;
        // The medium banner shares the small banner's test unit.
        t.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = t.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM =
            t.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = ads_sdk::test_units::banner;
        t.ADMOB_REWARDED_AD_ID_High_ECPM = t.ADMOB_REWARDED_AD_ID_Medium_ECPM = t.ADMOB_REWARDED_AD_ID_Low_ECPM =
            ads_sdk::test_units::rewarded;
        t.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM = t.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM =
            t.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM = ads_sdk::test_units::rewarded_interstitial;
        t.ADMOB_APPOPEN_AD_ID_HIGH_ECPM = t.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM = t.ADMOB_APPOPEN_AD_ID_LOW_ECPM =
            ads_sdk::test_units::app_open;
        // This is a copy, so it has to follow the assignments above. Load requests such as
        // RequestLowInterstitial read ADMOB_ID, not the two source sets.
        ADMOB_ID = TestAdmob_ID;
    } else {
        ADMOB_ID = AndroidAdmob_ID;
    }

    // Starting tiers; the small banner keeps High.
    ResetInterstitialTiers();
    ResetAppOpenTiers();
    ResetRewardedInterstitialTiers();
    ResetRewardedTiers();
    ResetAdaptiveTiers();
    ResetMediumBannerTiers();
}

// Writes the app-open preference as 1 on each start, then sends the consent request and starts the
// SDK. Init() is called straight after the request and does not wait for its answer, so the
// consent callbacks and the initialization callback may come in either order.
void AdmobAdsManager::start() {
    if (engine().has_prefs()) canShowAppOpenKey.set(engine().prefs(), 1);
    else engine::log_error("QZ >> no preference store: \"canShowAppOpen\" not written");

    ads_sdk::ConsentRequestParameters params;
    params.tag_for_under_age_of_consent = false;
    params.consent_debug_settings.debug_geography = ads_sdk::DebugGeography::eea;
    params.consent_debug_settings.test_device_hashed_ids = testDeviceIds;
    sdk().consent().update(params, [post = Poster(), this](std::optional<ads_sdk::AdError> error) {
        post([this, error] { OnConsentInfoUpdated(error); });
    });

    Init();
}

// May run twice for one manager, since the destructor calls it as well. Both steps can be
// repeated: a second removal finds no entries, and the instance is cleared only if it still points
// here.
void AdmobAdsManager::on_destroy() {
    // Entries of this manager must not outlive it in the static lists.
    for (FallbackEvent* e : fallback_events()) e->remove_all_of(this);
    // Another manager may have taken over the instance in its awake(), and destroying this one
    // must not clear that pointer.
    if (instance == this) instance = nullptr;
}

// Covers a manager that is deleted without on_destroy having been called. Inside a destructor the
// call resolves to this class's own version, even if a derived class overrides it.
AdmobAdsManager::~AdmobAdsManager() { on_destroy(); }

// Static members outlive any one manager, so a fresh run in the same process would otherwise begin
// with the tiers, statuses and callbacks of the last one. A new static with a starting value needs
// a line here too.
void AdmobAdsManager::reset_static_state() {
    instance = nullptr;
    NotifyReward = nullptr;
    isSmallBannerLoaded = isMediumBannerLoaded = false;
    // Each Tiers is taken by value, so this works only because it refers to the static tier flags;
    // one that held its own flags would be changed and thrown away. Every format starts again at
    // High.
    for (Tiers t : {interstitial_tiers(), video_tiers(),
                    rewarded_tiers(), rewarded_interstitial_tiers(), small_banner_tiers(), adaptive_tiers(),
                    small_smart_banner_tiers(),
                    medium_banner_tiers(), app_open_tiers()})
        t.exactly(Tier::High);
    // Drops the entries of every handler, whereas on_destroy removes only those of the manager
    // going away.
    for (FallbackEvent* e : fallback_events()) e->clear();
    for (AdLoadingStatus* s : {&iAdStatus, &smallBannerStatus, &smallAdaptiveBannerStatus, &smallSmartBannerStatus,
                               &mediumBannerStatus, &vAdStatus, &rAdStatus, &riAdStatus, &aoAdStatus})
        *s = AdLoadingStatus::NotLoaded;
    Constantss::adsRemoteConfigStatus = "1";
}

// ------------------------------------------------------------------ helpers

ads_sdk::AdsSdk& AdmobAdsManager::sdk() {
    // The SDK service is installed on first use and its address cached, so later calls return the
    // same object. That object must stay in place for as long as this manager lives.
    if (!sdk_) sdk_ = &install_ads_sdk(engine()).sdk;
    return *sdk_;
}

bool AdmobAdsManager::IsOnline() {
    // Reachable through the carrier's network or a local area network.
    return engine::net::install_net(engine()).reachability.reachable();
}

// Without a preference store the answer is 0, the same as a stored 0. In that case start() could
// not write its 1 either.
int AdmobAdsManager::PrefCanShowAppOpen() {
    return engine().has_prefs() ? canShowAppOpenKey.get(engine().prefs()) : 0;
}

void AdmobAdsManager::HideLoadingScreen() {
    // The reference may be unset or its object already destroyed; get() then gives null and
    // nothing happens.
    if (engine::Object* o = Loading.get()) o->set_active(false);
}

// The four level events go through the current instance rather than this object, so a call that
// reaches a leftover manager still uses the active one's ads. An instance must exist, which holds
// from awake() until that manager is destroyed.
void AdmobAdsManager::LevelComplete() { instance->ShowInterstitial(); }
void AdmobAdsManager::LevelFail() { instance->ShowInterstitial(); }
void AdmobAdsManager::LevelPause() { instance->ShowInterstitial(); }
void AdmobAdsManager::LevelPlay() { instance->ShowInterstitial(); }

// Writes a log line and nothing else; no reward is granted here.
void AdmobAdsManager::EventGiveReward() { Logging::Log("Reward Successfully Given!"); }

// ------------------------------------------------------------------ consent

void AdmobAdsManager::OnConsentInfoUpdated(std::optional<ads_sdk::AdError> error) {
    // An error ends the consent flow for this run: it is logged and no retry is scheduled. Without
    // an error, a form is loaded only if one is available.
    if (error) {
        engine::log_error(error->text());
        return;
    }
    if (sdk().consent().is_consent_form_available()) LoadConsentForm();
}

void AdmobAdsManager::LoadConsentForm() { LoadForm(); }

// Entry point of the form cycle: load, OnLoadConsentForm, show, OnShowForm, and back here. The
// cycle stops at the first error or when a loaded form finds that consent is no longer required.
void AdmobAdsManager::LoadForm() {
    sdk().consent().load_form([post = Poster(), this](std::shared_ptr<ads_sdk::ConsentForm> form, std::optional<ads_sdk::AdError> e) {
        post([this, form, e] { OnLoadConsentForm(form, e); });
    });
}

void AdmobAdsManager::OnLoadConsentForm(std::shared_ptr<ads_sdk::ConsentForm> consentForm,
                                        std::optional<ads_sdk::AdError> error) {
    if (error) {
        engine::log_error(error->text());
        return;
    }
    // Kept in a member because show() reports through a callback, and the local pointer is gone by
    // the time the user answers. The form is stored even when it will not be shown.
    _consentForm = std::move(consentForm);
    if (sdk().consent().consent_status() == ads_sdk::ConsentStatus::required && _consentForm) {
        _consentForm->show([post = Poster(), this](std::optional<ads_sdk::AdError> e) { post([this, e] { OnShowForm(e); }); });
    }
}

// Runs once the form has been shown. If the user's answer changed the status from required, the
// form loaded next is only stored and the cycle ends; if not, it is shown again.
void AdmobAdsManager::OnShowForm(std::optional<ads_sdk::AdError> error) {
    if (error) {
        engine::log_error(error->text());
        return;
    }
    // A fresh form is shown again while consent is still required.
    LoadForm();
}

// ------------------------------------------------------------------ SDK start

void AdmobAdsManager::Init() {
    AdmobGA_Helper::GA_Log(E::Initializing);
    sdk().initialize([post = Poster(), this](const ads_sdk::InitializationStatus& status) {
        // The status is captured by copy because the SDK passes it by reference and the posted
        // work may run after that call has returned.
        post([this, status] {
            Logging::Log("QZ >> Admob:AttemptingInit");
            for (const auto& [class_name, adapter] : status.adapters) {
                // An adapter that is not ready is logged in any case, but its analytics event is
                // sent only when online. A ready adapter is handled only when online; offline it
                // is passed over, so this callback does not reach the point where
                // isAdmobInitialized is set.
                if (adapter.state == ads_sdk::AdapterState::not_ready) {
                    Logging::Log("QZ >> Adapter: " + adapter.description + " not ready.Name=" + class_name);
                    if (IsOnline()) AdmobGA_Helper::GA_Log(E::AdaptersNotInitialized);
                } else if (IsOnline()) {
                    Logging::Log("QZ >> Adapter: " + class_name + " is initialized.");
                    AdmobGA_Helper::GA_Log(E::Initialized);
                    // Called for each ready adapter; the callee picks out the one that matters by
                    // its class name.
                    MediationAdapterConsent(class_name);
                }
            }
        });
    });
}

// Only the adapter whose class name contains the SDK's own class name gets past the first line, so
// other mediation adapters do not trigger the loads. The test is a substring search, so a longer
// name with a prefix or suffix also matches.
void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
    if (AdapterClassname.find(ads_sdk::AdsSdk::class_name()) == std::string::npos) return;
    Logging::Log("QZ >> Admob consent is sent");
    // Set before the loads, and also what lets ShowInterstitial and ShowInterstitialM run.
    // Rewarded interstitials are not requested here; showRewardedVideoAd asks for them when none
    // is ready.
    isAdmobInitialized = true;
    LoadAppOpenAd();
    LoadSmallAdaptiveBanner();
    LoadMediumBanner();
    LoadInterstitial();
    LoadRewardedVideo();
}

// ------------------------------------------------------------------ scene data

void AdmobId::reflect(engine::FieldTable<AdmobId>& t) {
    // These names are keys for saved data, so their spelling matters, including INTERTITIAL and
    // the double underscore in the banner names. Correcting one would leave ids saved under the
    // old key unread.
    t.field("ADMOB_APP_ID", &AdmobId::ADMOB_APP_ID)
        .field("ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM)
        .field("ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM)
        .field("ADMOB_INTERTITIAL_AD_ID_LOW_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM)
        .field("ADMOB_VIDEO_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_HIGH_ECPM)
        .field("ADMOB_VIDEO_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_MEDIUM_ECPM)
        .field("ADMOB_VIDEO_AD_ID_LOW_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_LOW_ECPM)
        .field("ADMOB_BANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM)
        .field("ADMOB_BANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM)
        .field("ADMOB_BANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM)
        .field("ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM)
        .field("ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM)
        .field("ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM)
        .field("ADMOB_REWARDED_AD_ID_High_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM)
        .field("ADMOB_REWARDED_AD_ID_Medium_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM)
        .field("ADMOB_REWARDED_AD_ID_Low_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM)
        .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM)
        .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM)
        .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM)
        .field("ADMOB_APPOPEN_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_HIGH_ECPM)
        .field("ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM)
        .field("ADMOB_APPOPEN_AD_ID_LOW_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_LOW_ECPM);
}

// AdmobId is not listed because it is a plain value inside the manager's fields, not a component.
// A new ads component has to be added to this call before the registry knows it.
void register_ads_types(engine::Registry& registry) { registry.add<AdmobAdsManager, AdmobGA_Helper>(); }
