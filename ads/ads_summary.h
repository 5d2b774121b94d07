// What an ad-operations person asks of a run first: per format and tier, requests, fills,
// no-fills, impressions, clicks, rewards paid and the fill rate (fills per request).
#pragma once
#include <string>

#include "ads/admob_ads_manager.h"

// A text table, one row per format and tier that saw any activity.
std::string ads_summary_table(const AdmobAdsManager::AdStats& stats);
// The same as JSON: every format with its three tiers; "fill_rate" is null without requests.
std::string ads_summary_json(const AdmobAdsManager::AdStats& stats);
