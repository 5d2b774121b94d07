// Internal to the ad manager's sources: each format's waterfall written down once as a record
// (its tiers, units, step-down events, status, failed flag, load gates, log code and ad events),
// the rows that say what a display, click or close does on each tier, and what the full-screen
// and banner formats add to it. Irregular log spellings are entries of the rows, not branches
// in code.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ads/admob_ads_manager.h"

using Tier = AdmobAdsManager::Tier;
using Format = AdmobAdsManager::Format;

// Which ad types setting lets a format load: any, any but NoAd, or only Ad.
enum class AdTypesGate { Any, NotNoAd, OnlyAd };

// What a settle step leaves the tiers at, per tier.
enum class TierAfter { Keep, High, Start };

// One display, click or close step of a format, per tier H, M, L; it acts only while that
// tier is current: drops this format's entry from the next tier's event, then the rest.
struct SettleRow {
    std::array<const char*, 3> line;  // nullptr: no line
    std::array<std::optional<AdmobGAEvents>, 3> event;
    bool not_loaded;  // the status goes back to NotLoaded
    std::array<TierAfter, 3> after;
};

struct Waterfall {
    Format format;
    const char* code;  // log code: "QZ >> Admob:" + code + ":LoadRequest_H_Ecpm"
    std::array<bool*, 3> flags;
    FallbackEvent* to_medium;
    FallbackEvent* to_low;
    void (MediationHandler::*load)();
    AdLoadingStatus* status;
    AdLoadingStatus no_fill_status;
    bool AdmobAdsManager::*failed;  // null: the format has none
    // The starting-tier pair; null: always High.
    bool AdmobAdsManager::*one_id;
    bool AdmobAdsManager::*two_ids;
    std::array<std::string AdmobId::*, 3> units;
    // A load on High or Medium also drops one entry from the other step-down event.
    bool drops_other_event;
    // High members of the H, M, L triples of the load request, loaded and no-inventory events.
    AdmobGAEvents load_event, loaded_event, no_inventory_event;
    // The load gates besides the network, in the order they are tested: the SDK initialised,
    // no ad ready, no load under way, the ads remote setting, AdTypes, the failed flag, and
    // `allowed` (null: no further gate). `refused_line` is written when one of them stops a load.
    bool needs_init = true;
    bool (*ready)(AdmobAdsManager&);
    bool remote_config = false;
    AdTypesGate ad_types = AdTypesGate::Any;
    bool (*allowed)(AdmobAdsManager&) = nullptr;
    const char* refused_line = nullptr;

    AdmobAdsManager::Tiers tiers() const { return {flags[0], flags[1], flags[2]}; }
    FallbackEvent* next_event(Tier t) const {
        return t == Tier::High ? to_medium : t == Tier::Medium ? to_low : nullptr;
    }
};

inline AdmobGAEvents tier_member(AdmobGAEvents high, Tier t) {
    return static_cast<AdmobGAEvents>(static_cast<int>(high) + static_cast<int>(t));
}
inline const char* tier_letter(Tier t) { return t == Tier::High ? "H" : t == Tier::Medium ? "M" : "L"; }
// "QZ >> Admob:" + code + ":" + step + "_H_Ecpm" (M, L).
inline std::string step_line(const Waterfall& w, const char* step, Tier t) {
    return std::string("QZ >> Admob:") + w.code + ":" + step + "_" + tier_letter(t) + "_Ecpm";
}

// A full-screen format's part of its tiered load: the SDK request, where a filled ad is kept,
// and the lines its answer writes. A line per tier is null where that tier writes none.
template <class Ad>
struct AdmobAdsManager::FullScreen {
    Format format;
    void (ads_sdk::AdsSdk::*request)(const std::string&, const ads_sdk::AdRequest&, ads_sdk::LoadCallback<Ad>);
    std::array<std::shared_ptr<Ad> AdmobAdsManager::*, 3> objects;
    // Set once a fill of the current tier is taken; null: the format keeps none.
    std::array<bool AdmobAdsManager::*, 3> loaded_flags{};
    std::array<const char*, 3> loaded_line{};  // followed by the response text
    std::array<const char*, 3> failed_line;    // followed by the error text, then `failed_end`
    const char* failed_end = "";
    bool reload_after_no_fill = false;  // requests again whatever the tier did
    bool stamps_load_time = false;      // the app-open age test counts from the fill
    void (AdmobAdsManager::*register_events)(Tier, const std::shared_ptr<Ad>&);
};

// What the banner formats do besides the shared waterfall: their views, loaded flag, take-over
// slot, the show lines, the plain lines some of their events write on any tier, and their
// click and close rows.
struct AdmobAdsManager::BannerKind {
    std::array<std::shared_ptr<ads_sdk::BannerView> AdmobAdsManager::*, 3> views;
    bool& (*loaded)(AdmobAdsManager&);
    std::optional<AdPosition> AdmobAdsManager::*take_over;
    AdmobGAEvents show_event;                   // High member of the show call's triple
    std::array<const char*, 3> will_display;    // a show that finds the tier's view
    const char* not_loaded_line = nullptr;      // a show on Low that finds no view
    bool remembers_placement = false;           // the medium banner's remembered corner
    const char* show_error;                     // followed by the exception's text
    bool hide_line_per_view = false;            // else one hide line for the format
    std::array<const char*, 3> loaded_line{};   // followed by the response text
    std::array<const char*, 3> failed_error{};  // an error line, followed by the error text
    std::array<const char*, 3> clicked_line{};
    std::array<const char*, 3> closed_line{};
    SettleRow clicked, closed;
};
