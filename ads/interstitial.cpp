// AdmobAdsManager: interstitials through the High, Medium and Low units, and the side entry
// that loads the Low unit outside the waterfall.
#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"
#include "ads/waterfall.h"

using E = AdmobGAEvents;
using M = AdmobAdsManager;

// The High flag is tested first, then Medium; with both false the Low ad is tested, whatever the
// Low state is. An ad held in another tier's field is not considered, so a filled Low ad does not
// count while High is set. An empty field gives false.
bool AdmobAdsManager::IsInterstitialAdReady() {
    const auto& ad = Interstitial_High ? interstitial : Interstitial_Medium ? interstitial2 : interstitial3;
    return ad && ad->can_show();
}

// The arrays run High, Medium, Low, the same order in which by_tier is given the three ad fields
// below. An entry moved in one array must move in the others, or log lines and ads end up under
// the wrong tier.
const AdmobAdsManager::FullScreen<ads_sdk::InterstitialAd> AdmobAdsManager::interstitial_ad = {
    .format = Format::Interstitial,
    .request = &ads_sdk::AdsSdk::load_interstitial,
    .objects = {&M::interstitial, &M::interstitial2, &M::interstitial3},
    .loaded_line = {"Interstitial_High ad loaded with response : ", "Interstitial_Medium ad loaded with response : ",
                    "Interstitial_Low ad loaded with response : "},
    .failed_line = {"Interstitial_High ad failed to load an ad with error : ",
                    "Interstitial_Medium ad failed to load an ad with error : ",
                    "Interstitial_Low ad failed to load an ad with error : "},
    .reload_after_no_fill = true,
    .register_events = &M::RegisterInterstitialEvents,
};

void AdmobAdsManager::LoadInterstitial() { LoadFullScreen(interstitial_ad); }

namespace {
const SettleRow interstitial_impression = {
    {"QZ >> Admob:iad:Displayed_H_Ecpm", "QZ >> Admob:iad:Displayed_M_Ecpm", "QZ >> Admob:iad:Displayed_L_Ecpm"},
    {E::InterstitialAdDisplayedHigh, E::InterstitialAdDisplayedMedium, E::InterstitialAdDisplayedLow},
    false, {TierAfter::Keep, TierAfter::Keep, TierAfter::Keep}};
// A closed High ad asks for High again, while a closed Medium or Low ad asks for Start. The load
// that on_closed makes next works from that tier.
const SettleRow interstitial_close = {
    {"QZ >> Admob:iad:Closed_H_Ecpm", "QZ >> Admob:iad:Closed_M_Ecpm", "QZ >> Admob:iad:Closed_L_Ecpm"},
    {std::nullopt, std::nullopt, std::nullopt},  // the closed event is raised on every tier, before
    false, {TierAfter::High, TierAfter::Start, TierAfter::Start}};
}  // namespace

// Each handler captures the tier by value, so clicks, impressions and log lines are credited to
// the tier this ad was filled for, even if the waterfall has moved on since.
void AdmobAdsManager::RegisterInterstitialEvents(Tier t, const std::shared_ptr<ads_sdk::InterstitialAd>& ad) {
    auto post = Poster();
    ads_sdk::FullScreenHandlers h;
    h.on_impression = [post, this, t] {
        post([this, t] {
            iAdStatus = AdLoadingStatus::NotLoaded;
            // Counted before Settle, so an impression is kept even when Settle returns false.
            ++Stat(Format::Interstitial, t).impressions;
            // The Low tier's display is written even when the tier has moved on.
            if (!Settle(Def(Format::Interstitial), interstitial_impression, t) && t == Tier::Low) {
                AdmobGA_Helper::GA_Log(E::InterstitialAdDisplayedLow);
                Logging::Log("QZ >> Admob:iad:Displayed_L_Ecpm");
            }
        });
    };
    h.on_clicked = [post, this, t] {
        post([this, t] {
            ++Stat(Format::Interstitial, t).clicks;
            Logging::Log(by_tier(t, "H", "M", "L") + std::string("_Interstitial ad was clicked."));
        });
    };
    h.on_opened = [post, t] {
        post([t] { Logging::Log(by_tier(t, "H", "M", "L") + std::string("_Interstitial ad full screen content opened.")); });
    };
    // The close belongs to this ad: by then the reload that followed its show has usually put
    // a fresh fill into the tier's field, which must survive.
    std::weak_ptr<ads_sdk::InterstitialAd> closing = ad;
    // The handlers are stored in the ad itself, so capturing a shared_ptr here would make the ad
    // keep itself alive. The weak_ptr avoids that cycle.
    h.on_closed = [post, this, t, closing] {
        post([this, t, closing] {
            AdmobGA_Helper::GA_Log(by_tier(t, E::InterstitialAdClosed_High_ECPM, E::InterstitialAdClosed_Medium_ECPM,
                                           E::InterstitialAdClosed_Low_ECPM));
            iAdStatus = AdLoadingStatus::NotLoaded;
            // When the tier has moved on, neither the ad field nor the tier is touched. For
            // example, a Low ad shown by ShowInterstitialM while High is current logs its Low
            // close event, then only asks for a load. A late High close returns without a load.
            if (!interstitial_tiers().is(t)) {
                if (t != Tier::High) LoadInterstitial();
                return;
            }
            auto& field = *by_tier(t, &interstitial, &interstitial2, &interstitial3);
            // If the ad object is already gone, lock() gives null and the clean-up is skipped, but
            // the tier is still settled and a new load requested.
            if (auto closed = closing.lock()) {
                closed->destroy();
                if (field == closed) field = nullptr;
            }
            // Must come before the load, which would otherwise start from the tier of the ad just
            // closed.
            Settle(Def(Format::Interstitial), interstitial_close, t);
            LoadInterstitial();
        });
    };
    // No handler for a failure to show: the reload that each show call schedules recovers.
    ad->set_handlers(std::move(h));
}

void AdmobAdsManager::ShowInterstitial() {
    if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
    Tier t = interstitial_tiers().current();
    // With no current tier nothing is shown or logged, but the delayed load below is still
    // scheduled.
    if (t != Tier::None) {
        if (IsOnline()) {
            Logging::Log(by_tier(t, "QZ >> Admob:iad:ShowCall_H_Ecpm", "QZ >> Admob:iad:ShowCall_M_Ecmp", "QZ >> Admob:iad:ShowCall_L_Ecmp"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::ShowInterstitialAdHigh, E::ShowInterstitialAdMedium, E::ShowInterstitialAdLow));
        } else {
            Logging::Log("QZ >> Admob:iad:ShowCall:Offline");
            AdmobGA_Helper::GA_Log(E::InterstialOffline);
        }
        // Offline does not stop the show: an interstitial loaded earlier still plays.
        auto& ad = *by_tier(t, &interstitial, &interstitial2, &interstitial3);
        if (ad && ad->can_show()) {
            Logging::Log(by_tier(t, "QZ >> Admob:iad:WillDisplay", "QZ >> Admob:iad:WillDisplay_M_Ecpm", "QZ >> Admob:iad:WillDisplay"));
            ForeGroundedAD = true;
            ad->show();
        }
    }
    // Scheduled on every call that passes the first check, whether or not an ad was shown, so a
    // call that finds no ad also leads to a load attempt.
    invoke("LoadInterstitial", 0.05f, [this] { LoadInterstitial(); });
}

// Shows the Low ad directly, without asking which tier is current. It runs only when AdTypes is
// exactly Ad, whereas ShowInterstitial refuses only NoAd, and it schedules no reload of its own.
void AdmobAdsManager::ShowInterstitialM() {
    if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
    if (IsOnline()) {
        Logging::Log("QZ >> Admob:iad:ShowCall_L_Ecmp");
        AdmobGA_Helper::GA_Log(E::ShowInterstitialAdLow);
    } else {
        Logging::Log("QZ >> Admob:iad:ShowCall:Offline");
        AdmobGA_Helper::GA_Log(E::InterstialOffline);
    }
    if (interstitial3 && interstitial3->can_show()) {
        Logging::Log("QZ >> Admob:iad:WillDisplay");
        ForeGroundedAD = true;
        interstitial3->show();
    }
}

void AdmobAdsManager::RequestLowInterstitial() {
    if (!MayLoad(Def(Format::Interstitial))) return;
    Logging::Log("QZ >> Admob:iad:LoadRequest_L_Ecpm");
    AdmobGA_Helper::GA_Log(E::LoadInterstitialLowAd);
    // The waterfall's status variable is used here too. It is set ahead of the SDK call, so the
    // result written by the callback comes after it.
    iAdStatus = AdLoadingStatus::Loading;
    ++Stat(Format::Interstitial, Tier::Low).requests;
    sdk().load_interstitial(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, {}, [post = Poster(), this](auto ad, auto e) {
        post([this, ad, e] { OnLowInterstitialLoaded(ad, e); });
    });
}

// Ends the side load without changing the current tier. Success needs both an ad and no error: an
// ad that arrives with an error, or a null ad without one, is handled as no inventory.
void AdmobAdsManager::OnLowInterstitialLoaded(std::shared_ptr<ads_sdk::InterstitialAd> ad,
                                              std::optional<ads_sdk::AdError> e) {
    TierStats& stat = Stat(Format::Interstitial, Tier::Low);
    // The conditional yields a reference to one of the two counters, so each answer raises exactly
    // one of them.
    ++(ad && !e ? stat.fills : stat.no_fills);
    if (ad && !e) {
        Logging::Log("Interstitial_Low ad loaded with response : " + ad->response_info().text());
        interstitial3 = ad;
        iAdStatus = AdLoadingStatus::Loaded;
        Logging::Log("QZ >> Admob:iad:Loaded_L_Ecpm");
        AdmobGA_Helper::GA_Log(E::InterstitialAdLoadedLow);
        return;
    }
    Logging::Log("Interstitial_Low ad failed to load an ad with error : " + error_text(e));
    iAdStatus = AdLoadingStatus::NoInventory;
    Logging::Log("QZ >> Admob:iad:NoInventory_L_Ecpm :: " + error_text(e));
    AdmobGA_Helper::GA_Log(E::InterstitialAdNoInventorylow);
    isInterstitialADFailed = true;
}
