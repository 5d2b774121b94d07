/*
 * Pins down three things about the ad events: the number behind selected enumerators, the name
 * returned for each value, and the lines GA_Log writes. Names are checked from raw numbers against
 * a table, part literal and part generated, that must cover each value below AdmobGAEventsCount.
 * Raising that count without adding a row therefore fails the first test.
 */
#include <gtest/gtest.h>

#include "ads/ad_events.h"
#include "engine/core/log.h"

namespace {

using E = AdmobGAEvents;

// Lets the tests walk numeric ranges and also pass a number outside the table, such as 300.
E at(int v) { return static_cast<E>(v); }

// The name table as the product defines it: value ranges and the names they carry.
struct Row {
    // Both ends are inclusive. A non-empty names list needs last - first + 1 entries, because the
    // lookup indexes it with v - first and no bounds check.
    int first, last;
    std::vector<std::string> names;  // empty: no name for any member of the range
};

// Holds the literal rows, built once on the first call. Values 128 to 187 are absent because the
// name test generates them. Spelling matters down to letter case: the rows for 20 to 22 end in
// "ECPM" while their neighbours end in "Ecpm", and the comparison is exact.
const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        {0, 0, {"Admob_Initializing"}},
        {1, 1, {"Admob_Initialized"}},
        {2, 4, {"Admob_iAd_Request_H_Ecpm", "Admob_iAd_Request_M_Ecpm", "Admob_iAd_Request_L_Ecpm"}},
        {5, 7, {"Admob_vAd_Request_H_Ecpm", "Admob_vAd_Request_M_Ecpm", "Admob_vAd_Request_L_Ecpm"}},
        {8, 10, {"Admob_rAd_Request_H_Ecpm", "Admob_rAd_Request_M_Ecpm", "Admob_rAd_Request_L_Ecpm"}},
        {11, 16, {}},
        {17, 19, {"Admob_iAd_Loaded_H_Ecpm", "Admob_iAd_Loaded_M_Ecpm", "Admob_iAd_Loaded_L_Ecpm"}},
        {20, 22, {"Admob_vAd_Loaded_H_ECPM", "Admob_vAd_Loaded_M_ECPM", "Admob_vAd_Loaded_L_ECPM"}},
        {23, 23, {"Admob_rAd_Loaded_H_Ecpm"}},
        {24, 31, {}},
        {32, 34, {"Admob_iAd_ShowCall_H_Ecpm", "Admob_iAd_ShowCall_M_Ecpm", "Admob_iAd_ShowCall_L_Ecpm"}},
        {35, 37, {"Admob_vAd_ShowCall_H_Ecpm", "Admob_vAd_ShowCall_M_Ecpm", "Admob_vAd_ShowCall_L_Ecpm"}},
        {38, 40, {"Admob_rAd_ShowCall_H_Ecpm", "Admob_rAd_ShowCall_M_Ecpm", "Admob_rAd_ShowCall_L_Ecpm"}},
        {41, 46, {}},
        {47, 49, {"Admob_iAd_WillDisplay_H_Ecpm", "Admob_iAd_WillDisplay_M_Ecpm", "Admob_iAd_WillDisplay_L_Ecpm"}},
        {50, 52, {"Admob_vAd_WillDisplay_H_Ecpm", "Admob_vAd_WillDisplay_M_Ecpm", "Admob_vAd_WillDisplay_L_Ecpm"}},
        {53, 55, {"Admob_rAd_WillDisplay_H_Ecpm", "Admob_rAd_WillDisplay_M_Ecpm", "Admob_rAd_WillDisplay_L_Ecpm"}},
        {56, 61, {}},
        {62, 64, {"Admob_iAd_Displayed_H_Ecpm", "Admob_iAd_Displayed_M_Ecpm", "Admob_iAd_Displayed_L_Ecpm"}},
        {65, 67, {"Admob_vAd_Displayed_H_Ecpm", "Admob_vAd_Displayed_M_Ecpm", "Admob_vAd_Displayed_L_Ecpm"}},
        {68, 70, {"Admob_rAd_Displayed_H_Ecpm", "Admob_rAd_Displayed_M_Ecpm", "Admob_rAd_Displayed_L_Ecpm"}},
        {71, 76, {}},
        {77, 79, {"Admob_iAd_NoInventory_H_Ecpm", "Admob_iAd_NoInventory_M_Ecpm", "Admob_iAd_NoInventory_L_Ecpm"}},
        {80, 82, {"Admob_vAd_NoInventory_H_Ecpm", "Admob_vAd_NoInventory_M_Ecpm", "Admob_vAd_NoInventory_L_Ecpm"}},
        {83, 85, {"Admob_rAd_NoInventory_H_Ecpm", "Admob_rAd_NoInventory_M_Ecpm", "Admob_rAd_NoInventory_L_Ecpm"}},
        {86, 91, {}},
        {92, 94, {"Admob_rAd_Started_H_Ecpm", "Admob_rAd_Started_M_Ecpm", "Admob_rAd_Started_L_Ecpm"}},
        {95, 96, {"Admob_rAd_Reward_H_Ecpm", "Admob_rAd_Reward_M_Ecpm"}},
        {97, 100, {}},
        {101, 103, {"Admob_iAd_Clicked", "Admob_vAd_Clicked", "Admob_rAd_Clicked"}},
        {104, 109, {}},
        {110, 112, {"Admob_iAd_Closed_H_Ecpm", "Admob_iAd_Closed_M_Ecpm", "Admob_iAd_Closed_L_Ecpm"}},
        {113, 115, {"Admob_vAd_Closed_H_Ecpm", "Admob_vAd_Closed_M_Ecpm", "Admob_vAd_Closed_L_Ecpm"}},
        {116, 118, {"Admob_rAd_Closed_H_Ecpm", "Admob_rAd_Closed_M_Ecpm", "Admob_rAd_Closed_L_Ecpm"}},
        {119, 124, {}},
        {125, 127, {"Admob_Adapters_Initialized", "Admob_Adapters_NotInitialized", "Admob_rAd_RewardFailedToShow"}},
        {188, 206, {}},
    };
    return rows;
}

TEST(AdEvents, EveryMemberMapsToItsNameAsTheTableSays) {
    // A copy, since the generated banner rows are appended to it while the shared table stays
    // constant.
    std::vector<Row> rows = table();
    // Banner steps: SB, AB, SMB, MB, three tiers each.
    const char* steps[] = {"Request", "ShowCall", "Loaded", "NoInventory", "Displayed"};
    // Each step takes 12 consecutive values, four formats of three tiers, with the tier changing
    // fastest. Step 1 spans 140 to 151, so value 150 has offset 10, which is format 3, tier 1:
    // "Admob_MB_ShowCall_M_Ecpm". Reordering either inner list would shift the expected names.
    for (int s = 0; s < 5; ++s) {
        Row r{128 + 12 * s, 139 + 12 * s, {}};
        for (const char* f : {"SB", "AB", "SMB", "MB"})
            for (const char* t : {"H", "M", "L"})
                r.names.push_back(std::string("Admob_") + f + "_" + steps[s] + "_" + t + "_Ecpm");
        rows.push_back(r);
    }
    // Indexed without a bounds check below, so no row may reach AdmobGAEventsCount or beyond.
    std::vector<bool> covered(AdmobGAEventsCount, false);
    for (const Row& r : rows) {
        for (int v = r.first; v <= r.last; ++v) {
            covered[v] = true;
            // A row without names expects an empty string for its whole range. In the row 17 to
            // 19, value 18 picks entry 1, "Admob_iAd_Loaded_M_Ecpm".
            std::string want = r.names.empty() ? "" : r.names[v - r.first];
            EXPECT_EQ(AdmobGA_Helper::EventName(at(v)), want) << "value " << v;
        }
    }
    // Finds gaps between rows, which the loop above cannot notice because it visits only values
    // that some row lists.
    for (int v = 0; v < AdmobGAEventsCount; ++v) EXPECT_TRUE(covered[v]) << "value " << v << " not in the table";
}

// The name test works from numbers and would not notice enumerators trading places, so this one
// ties identifiers to values. Inserting a member early in the enum would shift later ones and show
// up here. The banner samples also agree with the generated rows: 169 is offset 5 in the row
// starting at 164, the low tier of the second format.
TEST(AdEvents, MembersSitAtTheirValues) {
    struct Case {
        E member;
        int value;
    } cases[] = {{E::Initializing, 0},
                 {E::InterstitialAdLoadedMedium, 18},
                 {E::VideoAdLoaded_L_ECPM, 22},
                 {E::RewardedAdFailedToShow, 127},
                 {E::LoadSmallBanner_H_Ecpm, 128},
                 {E::ShowMediumBanner_M_Ecpm, 150},
                 {E::SmallAdaptiveBannerNoInventory_L_Ecpm, 169},
                 {E::SmallBannerClicked, 188},
                 {E::InterstialOffline, 205},
                 {E::RewardOFline, 206}};
    for (const auto& c : cases) EXPECT_EQ(static_cast<int>(c.member), c.value);
}

// A member without a name normally writes nothing. InterstialOffline is the exception: its table
// name is empty, yet GA_Log writes a line of its own for it, while RewardOFline, the next value,
// stays silent. The number 300 checks that a value outside the table also writes nothing.
TEST(AdEvents, GaLogWritesNamesOnlyForNamedMembersAndTheOfflineLine) {
    // Keeps the logged lines out of the test output; the capture below still receives them.
    engine::log_set_stdout(false);
    struct Case {
        E member;
        std::vector<std::string> lines;
    } cases[] = {
        {E::InterstitialAdLoadedMedium, {"Admob_iAd_Loaded_M_Ecpm"}},
        {E::VideoAdLoaded_L_ECPM, {"Admob_vAd_Loaded_L_ECPM"}},
        {E::ShowMediumBanner_M_Ecpm, {"Admob_MB_ShowCall_M_Ecpm"}},
        {E::RewardedAdLoaded_M_Ecpm, {}},
        {E::AppOpenAdLoadedHigh, {}},
        {E::RewardedInterstitialAdReward_H_ECPM, {}},
        {E::InterstialOffline, {"QZ >> Admob_iad_ShowCall_Offline"}},
        {E::RewardOFline, {}},
        {at(300), {}},
    };
    // Each case gets a fresh capture, so lines from one member cannot count towards the next.
    for (const auto& c : cases) {
        engine::LogCapture log;
        AdmobGA_Helper::GA_Log(c.member);
        EXPECT_EQ(log.texts(), c.lines) << static_cast<int>(c.member);
    }
}

}  // namespace
