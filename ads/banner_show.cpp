// AdmobAdsManager: banner show and hide operations, and the wrappers game code calls; the
// remembered medium-banner placement follows them.
#include <exception>

#include "ads/admob_ads_manager.h"
#include "ads/waterfall.h"

using ads_sdk::AdPosition;

// ------------------------------------------------------------------ show and hide

namespace {
// Hides, shows and moves a view: it is made visible whether or not its ad has arrived.
void present(const std::shared_ptr<ads_sdk::BannerView>& view, AdPosition pos) {
    view->hide();
    view->show();
    view->set_position(pos);
}
}  // namespace

// The current tier's view is shown where asked; on Low with no view yet, the format loads.
void AdmobAdsManager::ShowBanner(Format f, AdPosition pos) {
    const BannerKind& k = Banner(f);
    try {
        // Tested before the reset below, so a refused call leaves a waiting take-over position in
        // place.
        if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
        (this->*k.take_over).reset();  // this call decides where the banner stands
        const Waterfall& w = Def(f);
        const Tier t = w.tiers().current();
        if (t == Tier::None) return;
        const int i = static_cast<int>(t);
        Logging::Log(step_line(w, "ShowCall", t));
        // The record holds only the High event; the one for t is derived from it.
        AdmobGA_Helper::GA_Log(tier_member(k.show_event, t));
        const auto& view = this->*k.views[i];
        if (view) {
            Logging::Log(k.will_display[i]);
            // Only the two bottom corners are remembered. Shown elsewhere, the medium banner
            // leaves the earlier memory unchanged.
            if (k.remembers_placement && (pos == AdPosition::bottom_left || pos == AdPosition::bottom_right)) {
                Show_MediumBanner = true;
                Medium_BottomLeft = pos == AdPosition::bottom_left;
                Medium_BottomRight = pos == AdPosition::bottom_right;
            }
            present(view, pos);
        } else if (t == Tier::Low) {
            if (k.not_loaded_line) Logging::Log(k.not_loaded_line);
            // No view stands anywhere, so RestoreBannersAfterAppOpen must not bring one back to an
            // old corner.
            if (k.remembers_placement) Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
            (this->*w.load)();
        }
    } catch (const std::exception& e) {
        // An exception ends in the log and does not reach the game code that asked for the banner.
        Logging::Log(k.show_error + std::string(e.what()));
    }
}

// Hides the views of all three tiers, since one from an earlier tier may still exist. Dropping the
// take-over position first keeps a fill that arrives later from putting the banner back on screen.
void AdmobAdsManager::HideBanner(Format f) {
    const BannerKind& k = Banner(f);
    (this->*k.take_over).reset();
    const std::string hide = std::string("QZ >> Admob:") + Def(f).code + ":Hide";
    // With two views a per-view format logs two lines, and with none it logs nothing; the others
    // log one line in either case.
    if (!k.hide_line_per_view) Logging::Log(hide);
    for (auto view : k.views)
        if (this->*view) {
            if (k.hide_line_per_view) Logging::Log(hide);
            (this->*view)->hide();
        }
}

void AdmobAdsManager::ShowSmallBanner(AdPosition pos) { ShowBanner(Format::SmallBanner, pos); }
void AdmobAdsManager::ShowSmallAdaptiveBanner(AdPosition pos) { ShowBanner(Format::SmallAdaptiveBanner, pos); }
void AdmobAdsManager::ShowMediumBanner(AdPosition pos) { ShowBanner(Format::MediumBanner, pos); }
void AdmobAdsManager::HideSmallBannerEvent() { HideBanner(Format::SmallBanner); }
void AdmobAdsManager::HideSmallAdaptiveBannerEvent() { HideBanner(Format::SmallAdaptiveBanner); }

// The smart banner has no BannerKind record, so its views are hidden directly and no take-over is
// involved.
void AdmobAdsManager::HideSmallSmartBannerEvent() {
    for (const auto* v : {&SmallSmartBannerHighEcpm, &SmallSmartBannermediumEcpm, &SmallSmartBannerLowEcpm})
        if (*v) (*v)->hide();
}

// Hides the medium banner for an app-open ad but keeps its remembered corner, so it can be
// restored afterwards.
void AdmobAdsManager::HideMediumBannerApOpen() { HideBanner(Format::MediumBanner); }

// Also forgets the corner, so the end of a later app-open ad does not bring the banner back.
void AdmobAdsManager::HideMediumBannerEvent() {
    HideMediumBannerApOpen();
    Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
}

void AdmobAdsManager::ShowTopAdaptiveBanner() { showSAdaptiveBanner(AdPosition::top); }
void AdmobAdsManager::HideTopAdaptiveBanner() { HideSmallAdaptiveBanner(); }
void AdmobAdsManager::ShowBottomRightLargeBanner() { ShowMbanner(AdPosition::bottom_right); }
void AdmobAdsManager::ShowBottomLeftLargeBanner() { ShowMbanner(AdPosition::bottom_left); }
// Hiding takes no corner: the left and right versions do the same thing.
void AdmobAdsManager::HideBottomRightLargeBanner() { hideMediumBanner(); }
void AdmobAdsManager::HideBottomLeftLargeBanner() { hideMediumBanner(); }
