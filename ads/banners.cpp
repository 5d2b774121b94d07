// AdmobAdsManager: the small, small adaptive and medium banners: loads, view events, show and
// hide, and the remembered medium-banner placement that the app-open close step restores.

#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"
#include "engine/core/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;
using ads_sdk::AdPosition;

bool AdmobAdsManager::IsSmallBannerReady() { return isSmallBannerLoaded; }
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() { return isSmallAdaptiveBannerLoaded; }
bool AdmobAdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }
bool AdmobAdsManager::IsSmallSmartBannerReady() { return false; }  // never created

// ------------------------------------------------------------------ loads

void AdmobAdsManager::LoadSmallBanner() {
    if (!isAdmobInitialized || IsSmallBannerReady() || smallBannerStatus == AdLoadingStatus::Loading ||
        AdTypes != AdType::Ad || isSmallBannerFailed || !IsOnline())
        return;
    Tier t = small_banner_tiers().current();
    if (t == Tier::None) return;
    if (t == Tier::High) SmallBannerMediumECPM.add(entry(&MediationHandler::LoadSmallBanner));
    if (t == Tier::Medium) SmallBannerLowEcpm.add(entry(&MediationHandler::LoadSmallBanner));
    Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:LoadRequest_H_Ecpm", "QZ >> Admob:smallBanner:LoadRequest_M_Ecpm",
                         "QZ >> Admob:smallBanner:LoadRequest_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::LoadSmallBanner_H_Ecpm, E::LoadSmallBanner_M_Ecpm, E::LoadSmallBanner_L_Ecpm));
    auto view = sdk().create_banner(by_tier(t, ADMOB_ID.ADMOB_BANNER_AD_ID_HIGH__ECPM, ADMOB_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                                            ADMOB_ID.ADMOB_BANNER_AD_ID_LOW__ECPM),
                                    ads_sdk::AdSize::banner(), AdPosition::top);
    *by_tier(t, &SmallBanner_High_ECPM, &SmallBanner_Medium_ECPM, &SmallBanner_Low_ECPM) = view;
    BindSmallBanner(t, view);
    smallBannerStatus = AdLoadingStatus::Loading;
    view->load({});
    view->hide();
}

void AdmobAdsManager::LoadSmallAdaptiveBanner() {
    if (IsSmallAdaptiveBannerReady() || smallAdaptiveBannerStatus == AdLoadingStatus::Loading ||
        AdTypes != AdType::Ad || !IsOnline())
        return;
    Tier t = adaptive_tiers().current();
    if (t == Tier::None) return;
    if (t == Tier::High) SmallAdaptivebannerMediumEcpm.add(entry(&MediationHandler::LoadSmallAdaptiveBanner));
    if (t == Tier::Medium) SmallAdaptivebannerLowEcpm.add(entry(&MediationHandler::LoadSmallAdaptiveBanner));
    Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:LoadRequest_H_Ecpm", "QZ >> Admob:smallAdaptiveBanner:LoadRequest_M_Ecpm",
                         "QZ >> Admob:smallAdaptiveBanner:LoadRequest_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::LoadSmallAdaptiveBanner_H_Ecpm, E::LoadSmallAdaptiveBanner_M_Ecpm,
                                   E::LoadSmallAdaptiveBanner_L_Ecpm));
    auto view = sdk().create_banner(by_tier(t, ADMOB_ID.ADMOB_BANNER_AD_ID_HIGH__ECPM, ADMOB_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
                                            ADMOB_ID.ADMOB_BANNER_AD_ID_LOW__ECPM),
                                    ads_sdk::AdSize::anchored_adaptive(sdk().config().screen_width), AdPosition::top);
    *by_tier(t, &SmallAdaptiveBannerhighEcpm, &SmallAdaptiveBannerMediumEcpm, &SmallAdaptiveBannerLowEcpm) = view;
    BindAdaptiveBanner(t, view);
    smallAdaptiveBannerStatus = AdLoadingStatus::Loading;
    view->load({});
    view->hide();
}

void AdmobAdsManager::LoadMediumBanner() {
    if (!isAdmobInitialized || IsMediumBannerReady() || mediumBannerStatus == AdLoadingStatus::Loading ||
        AdTypes != AdType::Ad || isMediumBannerFailed || !IsOnline())
        return;
    Tier t = medium_banner_tiers().current();
    if (t == Tier::None) return;
    if (t == Tier::High) MediumbannerMediumEcpm.add(entry(&MediationHandler::LoadMediumBanner));
    if (t == Tier::Medium) MediumbannerLowEcpm.add(entry(&MediationHandler::LoadMediumBanner));
    Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:LoadRequest_H_Ecpm", "QZ >> Admob:mediumBanner:LoadRequest_M_Ecpm",
                         "QZ >> Admob:mediumBanner:LoadRequest_L_Ecpm"));
    AdmobGA_Helper::GA_Log(by_tier(t, E::LoadMediumBanner_H_Ecpm, E::LoadMediumBanner_M_Ecpm, E::LoadMediumBanner_L_Ecpm));
    auto view = sdk().create_banner(by_tier(t, ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
                                            ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM),
                                    ads_sdk::AdSize::medium_rectangle(), AdPosition::bottom_left);
    *by_tier(t, &MediumBannerHighEcpm, &MediumBannerMediumEcpm, &MediumBannerLowEcpm) = view;
    BindMediumBanner(t, view);
    mediumBannerStatus = AdLoadingStatus::Loading;
    view->load({});
    view->hide();
}

// ------------------------------------------------------------------ view events

void AdmobAdsManager::LeaveScreenOnFailure(std::optional<AdPosition>& takeOver,
                                           const std::shared_ptr<ads_sdk::BannerView>& failed) {
    if (!failed || !failed->visible()) return;
    takeOver = failed->position();
    failed->hide();  // an empty frame helps nobody
}

void AdmobAdsManager::TakeOverOnLoad(std::optional<AdPosition>& takeOver, const std::shared_ptr<ads_sdk::BannerView>& filled) {
    if (!takeOver || !filled) return;
    filled->hide();
    filled->show();
    filled->set_position(*takeOver);
    takeOver.reset();
}

void AdmobAdsManager::BindSmallBanner(Tier t, const std::shared_ptr<ads_sdk::BannerView>& view) {
    auto post = Poster();
    auto self = entry(&MediationHandler::LoadSmallBanner);
    std::weak_ptr<ads_sdk::BannerView> weak = view;
    ads_sdk::BannerHandlers h;
    h.on_loaded = [post, this, t, self, weak] {
        post([this, t, self, weak] {
            auto v = weak.lock();
            std::string response = v ? v->response_info().text() : std::string();
            if (t == Tier::High) Logging::Log("SmallBanner_High_ECPM view loaded an ad with response : " + response);
            if (t == Tier::Medium) Logging::Log("Banner view loaded an ad with response : " + response);
            if (!small_banner_tiers().is(t)) return;
            smallBannerStatus = AdLoadingStatus::Loaded;
            Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:Loaded_H_Ecpm", "QZ >> Admob:smallBanner:Loaded_M_Ecpm",
                                 "QZ >> Admob:smallBanner:Loaded_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallBannerLoaded_H_Ecpm, E::SmallBannerLoaded_M_Ecpm, E::SmallBannerLoaded_L_Ecpm));
            if (t == Tier::High) SmallBannerMediumECPM.remove(self);
            if (t == Tier::Medium) SmallBannerLowEcpm.remove(self);
            isSmallBannerLoaded = true;
            small_banner_tiers().exactly(t);
            TakeOverOnLoad(smallBannerTakeOver_, v);
        });
    };
    h.on_failed = [post, this, t, weak](ads_sdk::AdError e) {
        post([this, t, weak, e] {
            if (t == Tier::Medium) engine::log_error("SmallBanner_Medium_Ecpm view failed to load an ad with error : " + e.text());
            if (!small_banner_tiers().is(t)) return;
            LeaveScreenOnFailure(smallBannerTakeOver_, weak.lock());
            smallBannerStatus = AdLoadingStatus::NoInventory;
            Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:NoInventory_H_Ecpm :: ", "QZ >> Admob:smallBanner:NoInventory_M_Ecpm :: ",
                                 "QZ >> Admob:smallBanner:NoInventory_L_Ecpm :: ") +
                         e.text());
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallBannerNoInventory_H_Ecpm, E::SmallBannerNoInventory_M_Ecpm,
                                           E::SmallBannerNoInventory_L_Ecpm));
            isSmallBannerLoaded = false;
            if (t == Tier::High) {
                small_banner_tiers().exactly(Tier::Medium);
                SmallBannerMediumECPM.raise();
            } else if (t == Tier::Medium) {
                small_banner_tiers().exactly(Tier::Low);
                SmallBannerLowEcpm.raise();
            } else {
                small_banner_tiers().exactly(Tier::High);
                isSmallBannerFailed = true;
            }
        });
    };
    h.on_clicked = [post, this, t, self] {
        post([this, t, self] {
            Logging::Log(by_tier(t, "SmallBanner_High_Ecpm view was clicked.", "SmallBanner_Medium_Ecpm view was clicked.",
                                 "SmallBanner_Low_ECPM view was clicked."));
            if (!small_banner_tiers().is(t)) return;
            Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:Displayed_H_Ecpm", "QZ >> Admob:smallBanner:Displayed_M_Ecpm",
                                 "QZ >> Admob:smallBanner:Displayed_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallBannerDisplayed_H_Ecpm, E::SmallBannerDisplayed_M_Ecpm,
                                           E::SmallBannerDisplayed_L_Ecpm));
            if (t == Tier::High) SmallBannerMediumECPM.remove(self);
            if (t == Tier::Medium) SmallBannerLowEcpm.remove(self);
        });
    };
    h.on_closed = [post, this, t, self] {
        post([this, t, self] {
            if (t == Tier::Medium) Logging::Log("SmallBanner_Medium_Ecpm view full screen content closed.");
            if (!small_banner_tiers().is(t)) return;
            Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:Closed_H_Ecpm", "QZ >> Admob:smallBanner:Closed_M_Ecpm",
                                 "QZ >> Admob:smallBanner:Closed_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallBannerClosed_H_Ecpm, E::SmallBannerClosed_M_Ecpm, E::SmallBannerClosed_L_Ecpm));
            if (t == Tier::High) SmallBannerMediumECPM.remove(self);
            if (t == Tier::Medium) SmallBannerLowEcpm.remove(self);
            small_banner_tiers().exactly(Tier::High);
        });
    };
    view->set_handlers(std::move(h));
}

void AdmobAdsManager::BindAdaptiveBanner(Tier t, const std::shared_ptr<ads_sdk::BannerView>& view) {
    auto post = Poster();
    auto self = entry(&MediationHandler::LoadSmallAdaptiveBanner);
    std::weak_ptr<ads_sdk::BannerView> weak = view;
    ads_sdk::BannerHandlers h;
    h.on_loaded = [post, this, t, self, weak] {
        post([this, t, self, weak] {
            if (!adaptive_tiers().is(t)) return;
            smallAdaptiveBannerStatus = AdLoadingStatus::Loaded;
            Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm", "QZ >> Admob:smallAdaptiveBanner:Loaded_M_Ecpm",
                                 "QZ >> Admob:smallAdaptiveBanner:Loaded_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallAdaptiveBannerLoaded_H_Ecpm, E::SmallAdaptiveBannerLoaded_M_Ecpm,
                                           E::SmallAdaptiveBannerLoaded_L_Ecpm));
            isSmallAdaptiveBannerLoaded = true;
            if (t == Tier::High) SmallAdaptivebannerMediumEcpm.remove(self);
            if (t == Tier::Medium) SmallAdaptivebannerLowEcpm.remove(self);
            adaptive_tiers().exactly(t);
            TakeOverOnLoad(adaptiveBannerTakeOver_, weak.lock());
        });
    };
    h.on_failed = [post, this, t, weak](ads_sdk::AdError e) {
        post([this, t, weak, e] {
            if (!adaptive_tiers().is(t)) return;
            LeaveScreenOnFailure(adaptiveBannerTakeOver_, weak.lock());
            smallAdaptiveBannerStatus = AdLoadingStatus::NoInventory;
            Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:NoInventory_H_Ecpm :: ",
                                 "QZ >> Admob:smallAdaptiveBanner:NoInventory_M_Ecpm :: ",
                                 "QZ >> Admob:smallAdaptiveBanner:NoInventory_L_Ecpm :: ") +
                         e.text());
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallAdaptiveBannerNoInventory_H_Ecpm, E::SmallAdaptiveBannerNoInventory_M_Ecpm,
                                           E::SmallAdaptiveBannerNoInventory_L_Ecpm));
            isSmallAdaptiveBannerLoaded = false;
            if (t == Tier::High) {
                adaptive_tiers().exactly(Tier::Medium);
                SmallAdaptivebannerMediumEcpm.raise();
            } else if (t == Tier::Medium) {
                adaptive_tiers().exactly(Tier::Low);
                SmallAdaptivebannerLowEcpm.raise();
            } else {
                ResetAdaptiveTiers();
            }
        });
    };
    h.on_clicked = [post, this, t, self] {
        post([this, t, self] {
            if (!adaptive_tiers().is(t)) return;
            if (t != Tier::Medium)
                Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", "",
                                     "QZ >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallAdaptiveBannerDisplayed_H_Ecpm, E::SmallAdaptiveBannerDisplayed_M_Ecpm,
                                           E::SmallAdaptiveBannerDisplayed_L_Ecpm));
            if (t == Tier::High) {
                SmallAdaptivebannerMediumEcpm.remove(self);
                adaptive_tiers().exactly(Tier::High);
            } else if (t == Tier::Medium) {
                SmallAdaptivebannerLowEcpm.remove(self);
            } else {
                ResetAdaptiveTiers();
            }
        });
    };
    h.on_closed = [post, this, t, self] {
        post([this, t, self] {
            if (!adaptive_tiers().is(t)) return;
            Logging::Log("QZ >> Admob:smallAdaptiveBanner:Closed");
            AdmobGA_Helper::GA_Log(by_tier(t, E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_M_Ecpm,
                                           E::SmallAdaptiveBannerClosed_L_Ecpm));
            if (t == Tier::High) {
                SmallAdaptivebannerMediumEcpm.remove(self);
                adaptive_tiers().exactly(Tier::High);
            } else {
                if (t == Tier::Medium) SmallAdaptivebannerLowEcpm.remove(self);
                ResetAdaptiveTiers();
            }
        });
    };
    view->set_handlers(std::move(h));
}

void AdmobAdsManager::BindMediumBanner(Tier t, const std::shared_ptr<ads_sdk::BannerView>& view) {
    auto post = Poster();
    auto self = entry(&MediationHandler::LoadMediumBanner);
    std::weak_ptr<ads_sdk::BannerView> weak = view;
    ads_sdk::BannerHandlers h;
    h.on_loaded = [post, this, t, self, weak] {
        post([this, t, self, weak] {
            if (!medium_banner_tiers().is(t)) return;
            mediumBannerStatus = AdLoadingStatus::Loaded;
            Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:Loaded_H_Ecpm", "QZ >> Admob:mediumBanner:Loaded_M_Ecpm",
                                 "QZ >> Admob:mediumBanner:Loaded_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::MediumBannerLoaded_H_Ecpm, E::MediumBannerLoaded_M_Ecpm, E::MediumBannerLoaded_L_Ecpm));
            if (t == Tier::High) MediumbannerMediumEcpm.remove(self);
            if (t == Tier::Medium) MediumbannerLowEcpm.remove(self);
            isMediumBannerLoaded = true;
            medium_banner_tiers().exactly(t);
            TakeOverOnLoad(mediumBannerTakeOver_, weak.lock());
        });
    };
    h.on_failed = [post, this, t, weak](ads_sdk::AdError e) {
        post([this, t, weak, e] {
            if (!medium_banner_tiers().is(t)) return;
            LeaveScreenOnFailure(mediumBannerTakeOver_, weak.lock());
            mediumBannerStatus = AdLoadingStatus::NotLoaded;
            Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:NoInventory_H_Ecpm :: ", "QZ >> Admob:mediumBanner:NoInventory_M_Ecpm :: ",
                                 "QZ >> Admob:mediumBanner:NoInventory_L_Ecpm :: ") +
                         e.text());
            AdmobGA_Helper::GA_Log(by_tier(t, E::MediumBannerNoInventory_H_Ecpm, E::MediumBannerNoInventory_M_Ecpm,
                                           E::MediumBannerNoInventory_L_Ecpm));
            isMediumBannerLoaded = false;
            if (t == Tier::High) {
                medium_banner_tiers().exactly(Tier::Medium);
                MediumbannerMediumEcpm.raise();
            } else if (t == Tier::Medium) {
                medium_banner_tiers().exactly(Tier::Low);
                MediumbannerLowEcpm.raise();
            } else {
                ResetMediumBannerTiers();
                isMediumBannerFailed = true;
            }
        });
    };
    h.on_clicked = [post, this, t, self] {
        post([this, t, self] {
            if (!medium_banner_tiers().is(t)) return;
            Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:Displayed_H_Ecpm", "QZ >> Admob:mediumBanner:Displayed_M_Ecpm",
                                 "QZ >> Admob:mediumBanner:Displayed_L_Ecpm"));
            AdmobGA_Helper::GA_Log(by_tier(t, E::MediumBannerDisplayed_H_Ecpm, E::MediumBannerDisplayed_M_Ecpm,
                                           E::MediumBannerDisplayed_L_Ecpm));
            if (t == Tier::High) {
                MediumbannerMediumEcpm.remove(self);
                medium_banner_tiers().exactly(Tier::High);
            } else if (t == Tier::Medium) {
                MediumbannerLowEcpm.remove(self);
            } else {
                ResetMediumBannerTiers();
            }
        });
    };
    h.on_closed = [post, this, t, self] {
        post([this, t, self] {
            if (!medium_banner_tiers().is(t)) return;
            Logging::Log("QZ >> Admob:mediumBanner:Closed");
            AdmobGA_Helper::GA_Log(by_tier(t, E::MediumBannerClosed_H_Ecpm, E::MediumBannerClosed_M_Ecpm, E::MediumBannerClosed_L_Ecpm));
            if (t == Tier::High) {
                MediumbannerMediumEcpm.remove(self);
                medium_banner_tiers().exactly(Tier::High);
            } else {
                if (t == Tier::Medium) MediumbannerLowEcpm.remove(self);
                ResetMediumBannerTiers();
            }
        });
    };
    view->set_handlers(std::move(h));
}
