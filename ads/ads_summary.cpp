/*
 * Turns the ad manager's counters into a text table or a JSON document. Both functions walk the
 * same stats[format][tier] grid and only read it. The table leaves out rows whose counters are all
 * zero, while the JSON keeps them so that its shape stays the same from run to run.
 */
#include "ads/ads_summary.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace {
using Stats = AdmobAdsManager::TierStats;
// Indexed by the second index of stats, so the order must stay 0 = H, 1 = M, 2 = L.
constexpr const char* tiers[] = {"H", "M", "L"};

// One non-zero counter is enough: a tier with a reward but no request still gets its row.
bool active(const Stats& s) {
    return s.requests || s.fills || s.no_fills || s.impressions || s.clicks || s.rewards;
}
}  // namespace

std::string ads_summary_table(const AdmobAdsManager::AdStats& stats) {
    std::string out;
    // The buffer is reused for the header and each row. The column widths add up to 90 characters
    // with the newline, and snprintf cuts off anything past the buffer.
    char row[160];
    std::snprintf(row, sizeof row, "%-22s %-4s %8s %6s %8s %11s %6s %7s %9s\n", "format", "tier", "requests", "fills",
                  "no-fills", "impressions", "clicks", "rewards", "fill rate");
    out += row;
    bool any = false;
    for (int f = 0; f < AdmobAdsManager::format_count; ++f) {
        for (int t = 0; t < 3; ++t) {
            const Stats& s = stats[f][t];
            if (!active(s)) continue;
            any = true;
            char rate[16] = "-";
            // Multiplying by 100.0 first avoids integer division: 3 fills of 8 requests print
            // 37.5%. Without requests the dash stays and nothing is divided by zero.
            if (s.requests > 0) std::snprintf(rate, sizeof rate, "%.1f%%", 100.0 * s.fills / s.requests);
            std::snprintf(row, sizeof row, "%-22s %-4s %8d %6d %8d %11d %6d %7d %9s\n",
                          AdmobAdsManager::FormatName(static_cast<AdmobAdsManager::Format>(f)), tiers[t], s.requests,
                          s.fills, s.no_fills, s.impressions, s.clicks, s.rewards, rate);
            out += row;
        }
    }
    if (!any) out += "(no ad activity)\n";
    return out;
}

std::string ads_summary_json(const AdmobAdsManager::AdStats& stats) {
    nlohmann::json formats = nlohmann::json::array();
    for (int f = 0; f < AdmobAdsManager::format_count; ++f) {
        nlohmann::json list = nlohmann::json::array();
        for (int t = 0; t < 3; ++t) {
            const Stats& s = stats[f][t];
            // The rate here is a fraction, not a percentage: 3 fills of 8 requests give 0.375.
            list.push_back({{"tier", tiers[t]},
                            {"requests", s.requests},
                            {"fills", s.fills},
                            {"no_fills", s.no_fills},
                            {"impressions", s.impressions},
                            {"clicks", s.clicks},
                            {"rewards_paid", s.rewards},
                            {"fill_rate", s.requests > 0 ? nlohmann::json(static_cast<double>(s.fills) / s.requests)
                                                         : nlohmann::json(nullptr)}});
        }
        formats.push_back(
            {{"format", AdmobAdsManager::FormatName(static_cast<AdmobAdsManager::Format>(f))}, {"tiers", std::move(list)}});
    }
    return nlohmann::json{{"formats", std::move(formats)}}.dump(2) + "\n";
}
