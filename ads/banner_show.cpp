// AdmobAdsManager: banner show and hide operations, and the wrappers game code calls; the
// remembered medium-banner placement follows them.
#include <exception>

#include "ads/admob_ads_manager.h"
#include "ads/tier_pick.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;
using ads_sdk::AdPosition;

// ------------------------------------------------------------------ show and hide

namespace {
// Hides, shows and moves a view: it is made visible whether or not its ad has arrived.
void present(const std::shared_ptr<ads_sdk::BannerView>& view, AdPosition pos) {
    // The caller must have checked that the view is not null. Whatever its earlier state, the view
    // ends up shown at pos.
    view->hide();
    view->show();
    view->set_position(pos);
}
}  // namespace

// Works on the current tier alone. If that tier has no view, High and Medium do nothing further,
// and only Low starts a load. Exceptions are logged here and do not reach the game code that
// called.
void AdmobAdsManager::ShowSmallBanner(AdPosition pos) {
    try {
        if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
        // Comes after the gates, so a call refused by them leaves the take-over as it was.
        smallBannerTakeOver_.reset();  // this call decides where the banner stands
        Tier t = small_banner_tiers().current();
        if (t == Tier::None) return;
        Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:ShowCall_H_Ecpm", "QZ >> Admob:smallBanner:ShowCall_M_Ecpm",
                             "QZ >> Admob:smallBanner:ShowCall_L_Ecpm"));
        AdmobGA_Helper::GA_Log(by_tier(t, E::ShowSmallBanner_H_Ecpm, E::ShowSmallBanner_M_Ecpm, E::ShowSmallBanner_L_Ecpm));
        // The tier picks one of three member addresses; view is a reference to that member, not
        // another owner of the banner.
        const auto& view = *by_tier(t, &SmallBanner_High_ECPM, &SmallBanner_Medium_ECPM, &SmallBanner_Low_ECPM);
        if (view) {
            Logging::Log(by_tier(t, "QZ >> Admob:smallBanner:WillDisplay", "QZ >> Admob:smallBanner:WillDisplay_M_Ecpm",
                                 "QZ >> Admob:smallBanner:WillDisplay_L_Ecpm"));
            present(view, pos);
        } else if (t == Tier::Low) {
            LoadSmallBanner();
        }
    } catch (const std::exception& e) {
        Logging::Log(std::string("Small Banner Error: ") + e.what());
    }
}

// Follows the same steps as ShowSmallBanner with its own views and take-over.
// RestoreBannersAfterAppOpen also calls it, so the gates apply to a restore too.
void AdmobAdsManager::ShowSmallAdaptiveBanner(AdPosition pos) {
    try {
        if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
        adaptiveBannerTakeOver_.reset();  // this call decides where the banner stands
        Tier t = adaptive_tiers().current();
        if (t == Tier::None) return;
        Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:ShowCall_H_Ecpm", "QZ >> Admob:smallAdaptiveBanner:ShowCall_M_Ecpm",
                             "QZ >> Admob:smallAdaptiveBanner:ShowCall_L_Ecpm"));
        AdmobGA_Helper::GA_Log(by_tier(t, E::ShowSmallAdaptiveBanner_H_Ecpm, E::ShowSmallAdaptiveBanner_M_Ecpm,
                                       E::ShowSmallAdaptiveBanner_L_Ecpm));
        const auto& view = *by_tier(t, &SmallAdaptiveBannerhighEcpm, &SmallAdaptiveBannerMediumEcpm, &SmallAdaptiveBannerLowEcpm);
        if (view) {
            Logging::Log(by_tier(t, "QZ >> Admob:smallAdaptiveBanner:WillDisplay_H_Ecpm", "QZ >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm",
                                 "QZ >> Admob:smallAdaptiveBanner:WillDisplay_L_Ecpm"));
            present(view, pos);
        } else if (t == Tier::Low) {
            Logging::Log("QZ >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm");
            LoadSmallAdaptiveBanner();
        }
    } catch (const std::exception& e) {
        Logging::Log(std::string("Small Adaptive Banner Error: ") + e.what());
    }
}

// Besides showing the view, this records its bottom corner in three flags, from which
// RestoreBannersAfterAppOpen later puts the banner back.
void AdmobAdsManager::ShowMediumBanner(AdPosition pos) {
    try {
        if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
        mediumBannerTakeOver_.reset();  // this call decides where the banner stands
        Tier t = medium_banner_tiers().current();
        if (t == Tier::None) return;
        Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:ShowCall_H_Ecpm", "QZ >> Admob:mediumBanner:ShowCall_M_Ecpm",
                             "QZ >> Admob:mediumBanner:ShowCall_L_Ecpm"));
        AdmobGA_Helper::GA_Log(by_tier(t, E::ShowMediumBanner_H_Ecpm, E::ShowMediumBanner_M_Ecpm, E::ShowMediumBanner_L_Ecpm));
        const auto& view = *by_tier(t, &MediumBannerHighEcpm, &MediumBannerMediumEcpm, &MediumBannerLowEcpm);
        if (view) {
            Logging::Log(by_tier(t, "QZ >> Admob:mediumBanner:WillDisplay_H_Ecpm", "QZ >> Admob:mediumBanner:WillDisplay_M_Ecpm",
                                 "QZ >> Admob:mediumBanner:WillDisplay_L_Ecpm"));
            // The corner is recorded only when there is a view to show, and one side flag is set
            // as the other is cleared: bottom_right after bottom_left leaves only
            // Medium_BottomRight true. Any other position leaves the flags unchanged.
            if (pos == AdPosition::bottom_left) {
                Show_MediumBanner = true;
                Medium_BottomLeft = true;
                Medium_BottomRight = false;
            } else if (pos == AdPosition::bottom_right) {
                Show_MediumBanner = true;
                Medium_BottomLeft = false;
                Medium_BottomRight = true;
            }
            present(view, pos);
        } else if (t == Tier::Low) {
            Logging::Log("QZ >> Admob:mediumBanner:AdNotLoaded");
            // No Low view exists, so the remembered corner is dropped and a later app-open ad does
            // not try to restore it.
            Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
            LoadMediumBanner();
        }
    } catch (const std::exception& e) {
        Logging::Log(std::string("Medium Banner Error: ") + e.what());
    }
}

// Goes through all three tiers, not just the current one, so a view shown under an earlier tier is
// hidden too. The views are kept, and a later show can present them again without a load.
void AdmobAdsManager::HideSmallBannerEvent() {
    smallBannerTakeOver_.reset();
    Logging::Log("QZ >> Admob:smallBanner:Hide");
    for (const auto* v : {&SmallBanner_High_ECPM, &SmallBanner_Medium_ECPM, &SmallBanner_Low_ECPM})
        if (*v) (*v)->hide();
}

// Logs once for each view that exists, so no line is written when no tier has one.
void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {
    adaptiveBannerTakeOver_.reset();
    for (const auto* v : {&SmallAdaptiveBannerhighEcpm, &SmallAdaptiveBannerMediumEcpm, &SmallAdaptiveBannerLowEcpm})
        if (*v) {
            Logging::Log("QZ >> Admob:smallAdaptiveBanner:Hide");
            (*v)->hide();
        }
}

// Unlike the other hide operations here, this one resets no take-over.
void AdmobAdsManager::HideSmallSmartBannerEvent() {
    for (const auto* v : {&SmallSmartBannerHighEcpm, &SmallSmartBannermediumEcpm, &SmallSmartBannerLowEcpm})
        if (*v) (*v)->hide();
}

// The temporary hide that ResumeStep uses before an app-open ad. It leaves the placement flags
// alone, because the restore afterwards reads the corner from them.
void AdmobAdsManager::HideMediumBannerApOpen() {
    mediumBannerTakeOver_.reset();
    Logging::Log("QZ >> Admob:mediumBanner:Hide");
    for (const auto* v : {&MediumBannerHighEcpm, &MediumBannerMediumEcpm, &MediumBannerLowEcpm})
        if (*v) (*v)->hide();
}

// The lasting hide: it also forgets the corner. After a show at bottom_left, hiding through here
// means no medium banner returns when an app-open ad closes, whereas HideMediumBannerApOpen alone
// would let it come back at bottom_left.
void AdmobAdsManager::HideMediumBannerEvent() {
    HideMediumBannerApOpen();
    Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
}

// These wrappers take no arguments, so each show call fixes its own position.
void AdmobAdsManager::ShowTopAdaptiveBanner() { showSAdaptiveBanner(AdPosition::top); }
void AdmobAdsManager::HideTopAdaptiveBanner() { HideSmallAdaptiveBanner(); }
void AdmobAdsManager::ShowBottomRightLargeBanner() { ShowMbanner(AdPosition::bottom_right); }
void AdmobAdsManager::ShowBottomLeftLargeBanner() { ShowMbanner(AdPosition::bottom_left); }
// The corner is not passed on: the left and right hide calls do the same thing, so either one
// hides the medium banner wherever it stands.
void AdmobAdsManager::HideBottomRightLargeBanner() { hideMediumBanner(); }
void AdmobAdsManager::HideBottomLeftLargeBanner() { hideMediumBanner(); }
