// Internal to the ad manager's sources: the per-tier choice of a log line, an ad event or a
// field, written once per step instead of a three-way branch.
#pragma once
#include "ads/admob_ads_manager.h"

template <class T>
T by_tier(AdmobAdsManager::Tier t, T high, T medium, T low) {
    return t == AdmobAdsManager::Tier::High ? high : t == AdmobAdsManager::Tier::Medium ? medium : low;
}

inline std::string error_text(const std::optional<ads_sdk::AdError>& e) { return e ? e->text() : std::string(); }
