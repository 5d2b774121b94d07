// AdmobAdsManager: interstitials through the High, Medium and Low units, and the side entry
// that loads the Low unit outside the waterfall.
#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

bool AdmobAdsManager::IsInterstitialAdReady() {
    const auto& ad = Interstitial_High ? interstitial : Interstitial_Medium ? interstitial2 : interstitial3;
    return ad && ad->can_show();
}

void AdmobAdsManager::LoadInterstitial() {
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
        Constantss::adsRemoteConfigStatus == "0" || AdTypes == AdType::NoAd || isInterstitialADFailed || !IsOnline())
        return;
    Tier t = interstitial_tiers().current();
    switch (t) {
        case Tier::High:
            Logging::Log("QZ >> Admob:iad:LoadRequest_H_Ecpm");
            AdmobGA_Helper::GA_Log(E::LoadInterstitialHighAd);
            mediumECPM.add(entry(&MediationHandler::LoadInterstitial));
            break;
        case Tier::Medium:
            Logging::Log("QZ >> Admob:iad:LoadRequest_M_Ecpm");
            lowEcpm.add(entry(&MediationHandler::LoadInterstitial));
            AdmobGA_Helper::GA_Log(E::LoadInterstitialMediumAd);
            break;
        case Tier::Low:
            Logging::Log("QZ >> Admob:iad:LoadRequest_L_Ecpm");
            AdmobGA_Helper::GA_Log(E::LoadInterstitialLowAd);
            break;
        case Tier::None: return;
    }
    const std::string& unit = by_tier(t, ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM,
                                      ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM, ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM);
    iAdStatus = AdLoadingStatus::Loading;
    sdk().load_interstitial(unit, {}, [post = Poster(), this, t](auto ad, auto e) {
        post([this, t, ad, e] { OnInterstitialLoaded(t, ad, e); });
    });
}

void AdmobAdsManager::OnInterstitialLoaded(Tier t, std::shared_ptr<ads_sdk::InterstitialAd> ad,
                                           std::optional<ads_sdk::AdError> e) {
    Tiers tiers = interstitial_tiers();
    if (!ad || e) {
        Logging::Log(by_tier(t, "Interstitial_High", "Interstitial_Medium", "Interstitial_Low") +
                     std::string(" ad failed to load an ad with error : ") + error_text(e));
        if (tiers.is(t)) {
            iAdStatus = AdLoadingStatus::NoInventory;
            Logging::Log(by_tier(t, "QZ >> Admob:iad:NoInventory_H_Ecpm :: ", "QZ >> Admob:iad:NoInventory_M_Ecpm :: ",
                                 "QZ >> Admob:iad:NoInventory_L_Ecpm :: ") +
                         error_text(e));
            AdmobGA_Helper::GA_Log(by_tier(t, E::InterstitialAdNoInventoryHigh, E::InterstitialAdNoInventoryMedium,
                                           E::InterstitialAdNoInventorylow));
            if (t == Tier::High) {
                Interstitial_High = false;
                Interstitial_Medium = true;
                if (mediumECPM.has_entries()) mediumECPM.raise();
            } else if (t == Tier::Medium) {
                tiers.exactly(Tier::Low);
                if (lowEcpm.has_entries()) lowEcpm.raise();
            } else {
                ResetInterstitialTiers();
                isInterstitialADFailed = true;
            }
        }
        LoadInterstitial();
        return;
    }
    Logging::Log(by_tier(t, "Interstitial_High", "Interstitial_Medium", "Interstitial_Low") +
                 std::string(" ad loaded with response : ") + ad->response_info().text());
    by_tier(t, &interstitial, &interstitial2, &interstitial3)->operator=(ad);
    if (tiers.is(t)) {
        iAdStatus = AdLoadingStatus::Loaded;
        Logging::Log(by_tier(t, "QZ >> Admob:iad:Loaded_H_Ecpm", "QZ >> Admob:iad:Loaded_M_Ecpm", "QZ >> Admob:iad:Loaded_L_Ecpm"));
        AdmobGA_Helper::GA_Log(by_tier(t, E::InterstitialAdLoadedHigh, E::InterstitialAdLoadedMedium, E::InterstitialAdLoadedLow));
        if (t == Tier::High) mediumECPM.remove(entry(&MediationHandler::LoadInterstitial));
        if (t == Tier::Medium) lowEcpm.remove(entry(&MediationHandler::LoadInterstitial));
        tiers.exactly(t);
    }
    RegisterInterstitialEvents(t, ad);
}

void AdmobAdsManager::RegisterInterstitialEvents(Tier t, const std::shared_ptr<ads_sdk::InterstitialAd>& ad) {
    auto post = Poster();
    ads_sdk::FullScreenHandlers h;
    h.on_impression = [post, this, t] {
        post([this, t] {
            iAdStatus = AdLoadingStatus::NotLoaded;
            if (t == Tier::High && Interstitial_High) {
                AdmobGA_Helper::GA_Log(E::InterstitialAdDisplayedHigh);
                Logging::Log("QZ >> Admob:iad:Displayed_H_Ecpm");
                mediumECPM.remove(entry(&MediationHandler::LoadInterstitial));
            } else if (t == Tier::Medium && Interstitial_Medium) {
                AdmobGA_Helper::GA_Log(E::InterstitialAdDisplayedMedium);
                Logging::Log("QZ >> Admob:iad:Displayed_M_Ecpm");
                lowEcpm.remove(entry(&MediationHandler::LoadInterstitial));
            } else if (t == Tier::Low) {
                AdmobGA_Helper::GA_Log(E::InterstitialAdDisplayedLow);
                Logging::Log("QZ >> Admob:iad:Displayed_L_Ecpm");
            }
        });
    };
    h.on_clicked = [post, t] {
        post([t] { Logging::Log(by_tier(t, "H", "M", "L") + std::string("_Interstitial ad was clicked.")); });
    };
    h.on_opened = [post, t] {
        post([t] { Logging::Log(by_tier(t, "H", "M", "L") + std::string("_Interstitial ad full screen content opened.")); });
    };
    // The close belongs to this ad: by then the reload that followed its show has usually put
    // a fresh fill into the tier's field, which must survive.
    std::weak_ptr<ads_sdk::InterstitialAd> closing = ad;
    h.on_closed = [post, this, t, closing] {
        post([this, t, closing] {
            AdmobGA_Helper::GA_Log(by_tier(t, E::InterstitialAdClosed_High_ECPM, E::InterstitialAdClosed_Medium_ECPM,
                                           E::InterstitialAdClosed_Low_ECPM));
            iAdStatus = AdLoadingStatus::NotLoaded;
            if (!interstitial_tiers().is(t)) {
                if (t != Tier::High) LoadInterstitial();
                return;
            }
            auto& field = *by_tier(t, &interstitial, &interstitial2, &interstitial3);
            if (auto closed = closing.lock()) {
                closed->destroy();
                if (field == closed) field = nullptr;
            }
            if (t == Tier::High) {
                mediumECPM.remove(entry(&MediationHandler::LoadInterstitial));
                interstitial_tiers().exactly(Tier::High);
            } else {
                if (t == Tier::Medium) lowEcpm.remove(entry(&MediationHandler::LoadInterstitial));
                ResetInterstitialTiers();
            }
            Logging::Log(by_tier(t, "QZ >> Admob:iad:Closed_H_Ecpm", "QZ >> Admob:iad:Closed_M_Ecpm", "QZ >> Admob:iad:Closed_L_Ecpm"));
            LoadInterstitial();
        });
    };
    // No handler for a failure to show: the reload that each show call schedules recovers.
    ad->set_handlers(std::move(h));
}

void AdmobAdsManager::ShowInterstitial() {
    if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
    Tier t = interstitial_tiers().current();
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
    invoke("LoadInterstitial", 0.05f, [this] { LoadInterstitial(); });
}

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
    if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
        Constantss::adsRemoteConfigStatus == "0" || AdTypes == AdType::NoAd || isInterstitialADFailed || !IsOnline())
        return;
    Logging::Log("QZ >> Admob:iad:LoadRequest_L_Ecpm");
    AdmobGA_Helper::GA_Log(E::LoadInterstitialLowAd);
    iAdStatus = AdLoadingStatus::Loading;
    sdk().load_interstitial(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, {}, [post = Poster(), this](auto ad, auto e) {
        post([this, ad, e] { OnLowInterstitialLoaded(ad, e); });
    });
}

void AdmobAdsManager::OnLowInterstitialLoaded(std::shared_ptr<ads_sdk::InterstitialAd> ad,
                                              std::optional<ads_sdk::AdError> e) {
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
