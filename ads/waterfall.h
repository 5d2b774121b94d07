// Internal to the ad manager's sources: each format's waterfall written down once as a record
// (its tiers, units, step-down events, status, failed flag, log code and ad events), and the
// rows that say what a display, click or close does on each tier. Irregular log spellings are
// entries of the rows, not branches in code.
#pragma once
#include <array>
#include <optional>

#include "ads/admob_ads_manager.h"

using Tier = AdmobAdsManager::Tier;
using Format = AdmobAdsManager::Format;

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

    AdmobAdsManager::Tiers tiers() const { return {flags[0], flags[1], flags[2]}; }
    FallbackEvent* next_event(Tier t) const {
        return t == Tier::High ? to_medium : t == Tier::Medium ? to_low : nullptr;
    }
};

inline AdmobGAEvents tier_member(AdmobGAEvents high, Tier t) {
    return static_cast<AdmobGAEvents>(static_cast<int>(high) + static_cast<int>(t));
}
inline const char* tier_letter(Tier t) { return t == Tier::High ? "H" : t == Tier::Medium ? "M" : "L"; }
