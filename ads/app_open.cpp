// AdmobAdsManager: app-open ads: the 4-hour availability rule, loads, show, the close and
// failure steps that restore banners, and the step run when the app returns to the foreground.
#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"
#include "ads/waterfall.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using E = AdmobGAEvents;
using M = AdmobAdsManager;
using ads_sdk::AdPosition;

// Returns the tier's slot itself, not a copy, so AppOpenClosedOrFailed can empty it through the
// reference.
std::shared_ptr<ads_sdk::AppOpenAd>& AdmobAdsManager::AppOpenObject(Tier t) {
    return *by_tier(t, &appOpenAdHigh, &appOpenAdMedium, &appOpenAdLow);
}

bool& AdmobAdsManager::AppOpenLoadedFlag(Tier t) {
    return *by_tier(t, &appopenHighECPMLoaded, &appopenMediumECPMLoaded, &appopenLowECPMLoaded);
}

// Looks at the current tier's ad alone; a loaded ad of another tier does not count. With no tier
// current, a Low object is enough and its age is not tested.
bool AdmobAdsManager::IsAppOpenAdAvailable() const {
    if (!appOpen_High && !appOpen_Medium && !appOpen_Low) return appOpenAdLow != nullptr;
    const auto& ad = appOpen_High ? appOpenAdHigh : appOpen_Medium ? appOpenAdMedium : appOpenAdLow;
    if (!ad) return false;
    // One load time serves all three tiers. The test is strict: an ad loaded 3 h 59 min ago is
    // available, one loaded exactly 4 h ago is not.
    return utc_now() - AppOpenAdloadTime < std::chrono::hours(4);
}

// What the shared full-screen loader needs to know about app-open ads. The arrays run High,
// Medium, Low and must keep that order; a failure line is its failed_line text, the reason, then
// failed_end.
const AdmobAdsManager::FullScreen<ads_sdk::AppOpenAd> AdmobAdsManager::app_open_ad = {
    .format = Format::AppOpen,
    .request = &ads_sdk::AdsSdk::load_app_open,
    .objects = {&M::appOpenAdHigh, &M::appOpenAdMedium, &M::appOpenAdLow},
    .loaded_flags = {&M::appopenHighECPMLoaded, &M::appopenMediumECPMLoaded, &M::appopenLowECPMLoaded},
    .failed_line = {"Failed to load the appOpen_High. (reason: ", "Failed to load the appOpen_Medium. (reason: ",
                    "Failed to load the appOpen_Low. (reason: "},
    .failed_end = ")",
    .stamps_load_time = true,
    .register_events = &M::RegisterAppOpenEvents,
};

void AdmobAdsManager::LoadAppOpenAd() { LoadFullScreen(app_open_ad); }

// The SDK's callbacks only pass a closure to the poster; counters, flags and tiers change inside
// that closure. The handlers outlive this call, so they hold the poster, the tier and the letter
// by value.
void AdmobAdsManager::RegisterAppOpenEvents(Tier t, const std::shared_ptr<ads_sdk::AppOpenAd>& ad) {
    auto post = Poster();
    std::string letter = by_tier(t, "H", "M", "L");
    ads_sdk::FullScreenHandlers h;
    h.on_paid = [post, letter](ads_sdk::AdValue v) {
        post([letter, v] {
            Logging::Log(letter + "App open ad paid " + std::to_string(v.value_micros) + " " + v.currency_code + ".");
        });
    };
    h.on_impression = [post, this, t, letter] {
        post([this, t, letter] {
            ++Stat(Format::AppOpen, t).impressions;
            Logging::Log(letter + "App open ad recorded an impression.");
        });
    };
    h.on_clicked = [post, this, t, letter] {
        post([this, t, letter] {
            ++Stat(Format::AppOpen, t).clicks;
            Logging::Log(letter + "App open ad was clicked.");
        });
    };
    h.on_opened = [post, this, t] {
        post([this, t] {
            // An opened ad takes LoadAppOpenAd off the next tier's event: High off
            // appOpenMediumECPM, Medium off appOpenLowECPM. Low has no tier below it to unhook.
            auto self = entry(&MediationHandler::LoadAppOpenAd);
            if (t == Tier::High) {
                Logging::Log("HApp open ad full screen content opened.");
                appOpenMediumECPM.remove(self);
            } else if (t == Tier::Medium) {
                Logging::Log("Displayed Mapp open ad");
                AdmobGA_Helper::GA_Log(E::AppOpenAdDisplayedMedium);
                Logging::Log("QZ >> Admob:aoad:Displayed_M_Ecpm");
                appOpenLowECPM.remove(self);
            } else {
                Logging::Log("Displayed Lapp open ad");
                AdmobGA_Helper::GA_Log(E::AppOpenAdDisplayedLow);
                Logging::Log("QZ >> Admob:aoad:Displayed_L_Ecpm");
            }
            // Set when the ad has really opened, not when show() is called; ShowAppOpenAdNow
            // refuses a second ad while it holds.
            isShowingAppOpenAd = true;
        });
    };
    h.on_closed = [post, this, t] {
        post([this, t] {
            Logging::Log(by_tier(t, "HApp open ad full screen content closed.", "Closed Mapp open ad", "Closed Lapp open ad"));
            AppOpenClosedOrFailed(t, true);
        });
    };
    h.on_failed_to_show = [post, this, t](ads_sdk::AdError e) {
        post([this, t, e] {
            if (t == Tier::High) engine::log_error("HApp open ad failed to open full screen content with error : " + e.text());
            if (t == Tier::Medium) Logging::Log("Failed to present the Mapp ad (reason: " + e.message + ")");
            if (t == Tier::Low) Logging::Log("Failed to present the Lapp (reason: " + e.message + ")");
            AppOpenClosedOrFailed(t, false);
        });
    };
    ad->set_handlers(std::move(h));
}

// Common end of a shown ad and of a failed show. The object is dropped and the status reset
// whatever the tier; the rest runs only if t is still the current tier.
void AdmobAdsManager::AppOpenClosedOrFailed(Tier t, bool closed) {
    AppOpenObject(t) = nullptr;
    if (closed) isShowingAppOpenAd = false;
    AdmobGA_Helper::GA_Log(by_tier(t, E::AppOpenAdClosed_High_ECPM, E::AppOpenAdClosed_Medium_ECPM, E::AppOpenAdClosed_Low_ECPM));
    aoAdStatus = AdLoadingStatus::NotLoaded;
    // No events in these rows, since the closed event has already been sent above. After High the
    // tier is set to High, after Medium or Low to Start; the failure row differs only in its log
    // lines.
    static const SettleRow close = {
        {"QZ >> Admob:aoad:Closed_H_Ecpm", "QZ >> Admob:aoad:Closed_M_Ecpm", "QZ >> Admob:aoad:Closed_L_Ecpm"},
        {std::nullopt, std::nullopt, std::nullopt}, false, {TierAfter::High, TierAfter::Start, TierAfter::Start}};
    static const SettleRow failure = {
        {"QZ >> Admob:aoad:FailedToShow_H_Ecpm", "QZ >> Admob:aoad:FailedToShow_M_Ecpm", "QZ >> Admob:aoad:FailedToShow_L_Ecpm"},
        {std::nullopt, std::nullopt, std::nullopt}, false, {TierAfter::High, TierAfter::Start, TierAfter::Start}};
    // A late answer from a tier that is no longer current must not move the waterfall, so it stops
    // here.
    if (!app_open_tiers().is(t)) return;
    // The flag falls with the object, so neither ResumeStep nor ShowAppOpenAdNow counts the spent
    // ad as loaded.
    AppOpenLoadedFlag(t) = false;
    Settle(Def(Format::AppOpen), closed ? close : failure, t);
    HideLoadingScreen();
    // A failed show hid the banners as much as a shown ad did: both bring them back.
    RestoreBannersAfterAppOpen();
}

void AdmobAdsManager::RestoreBannersAfterAppOpen() {
    // The first scene of the build list gets no banners; ResumeStep skips it too.
    if (engine().active_scene_index() == 0) return;
    Logging::Log("QZ >> Showing Small Banner After App Open Ad");
    ShowSmallAdaptiveBanner(AdPosition::top);
    // HideMediumBannerApOpen leaves these three flags alone, which is what lets the banner return
    // to its corner: one last shown at bottom right has Medium_BottomRight set and goes back
    // there.
    if (Show_MediumBanner) {
        if (Medium_BottomLeft) ShowMediumBanner(AdPosition::bottom_left);
        else if (Medium_BottomRight) ShowMediumBanner(AdPosition::bottom_right);
    }
}

void AdmobAdsManager::ShowAppOpenAd() { ShowAppOpenAdNow(); }

// True means show() was called, not that the ad is on screen; the outcome arrives through the
// handlers. False means no ad was asked for, and the loading screen is already hidden. After true,
// the loading screen stays until AppOpenClosedOrFailed hides it.
bool AdmobAdsManager::ShowAppOpenAdNow() {
    if (!isAdmobInitialized || !IsOnline()) {
        HideLoadingScreen();
        return false;
    }
    if (isShowingAppOpenAd || PrefCanShowAppOpen() == 0 || !canShowAppOpen) {
        Logging::Log("QZ >> Admob: App Open Fail");
        HideLoadingScreen();
        return false;
    }
    // Only the current tier can pass. With Medium current and just a High ad loaded, High and Low
    // fail the tier test and Medium fails its flag, so the loop ends and a load starts instead.
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
        // The object is tested too: a loaded flag without its object must not be shown.
        if (!app_open_tiers().is(t) || !AppOpenLoadedFlag(t) || !AppOpenObject(t)) continue;
        Logging::Log(by_tier(t, "QZ >> Admob:aoad:ShowCall_H_Ecpm", "QZ >> Admob:aoad:ShowCall_M_Ecpm", "QZ >> Admob:aoad:ShowCall_L_Ecpm"));
        AdmobGA_Helper::GA_Log(by_tier(t, E::ShowAppOpenAdHigh, E::ShowAppOpenAdMedium, E::ShowAppOpenAdLow));
        Logging::Log(by_tier(t, "QZ >> Admob:aoad:WillDisplay_H_Ecpm", "QZ >> Admob:aoad:WillDisplay_M_Ecpm",
                             "QZ >> Admob:aoad:WillDisplay_L_Ecpm"));
        AppOpenObject(t)->show();
        return true;
    }
    HideLoadingScreen();
    LoadAppOpenAd();
    return false;
}

void AdmobAdsManager::showLoading() {
    Logging::Log("QZ >> Showing loading Screen for App Open AD");
    if (engine::Object* o = Loading.get()) o->set_active(true);
}

void AdmobAdsManager::on_application_pause(bool paused) {
    if (!paused) ResumeStep();
}

void AdmobAdsManager::ResumeStep() {
    if (engine().active_scene_index() == 0) return;
    // Cleared as it is used, so it excuses one return; the next resume is treated normally.
    if (ForeGroundedAD) {
        // The return from our own interstitial or rewarded ad: no app-open ad on top of it.
        ForeGroundedAD = false;
        return;
    }
    // Any tier's flag is enough to clear the screen for an ad, though ShowAppOpenAdNow shows the
    // current tier's alone. That is why its false result has to be handled below.
    if (appopenHighECPMLoaded || appopenMediumECPMLoaded || appopenLowECPMLoaded) {
        HideSmallAdaptiveBanner();
        HideMediumBannerApOpen();
        showLoading();
        // Nothing to show after all (offline, gated, no ad on the current tier): the banners
        // just hidden for it come back.
        if (!ShowAppOpenAdNow()) RestoreBannersAfterAppOpen();
    } else {
        LoadAppOpenAd();
    }
}
