/*
 * Checks how the ad manager steps through the High, Medium and Low units of its formats, and what
 * it logs and counts on the way. A typical case scripts the simulated SDK's answer per unit in a
 * config, builds a World on it, runs some seconds and then compares request counts, log lines and
 * the manager's flags. The script has to be complete before the World is built, because the
 * start-up loads already use it. Status and tier flags are statics of the manager, while the
 * failed flags belong to the instance.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/ads_summary.h"
#include "tests/ads/ads_world.h"

namespace {

using namespace ads_test;
using M = AdmobAdsManager;

// One format family as the start-up loads it.
struct Family {
    const char* unit;  // unit prefix in tiered_ids()
    const char* code;  // log code of its lines
    AdLoadingStatus* status;
    bool* high;
    bool* medium;
    bool* low;
    // A pointer to member, since this flag lives in each manager and is read through w.m; the
    // pointers above address statics and need no object.
    bool M::*failed;  // null: the format has no failed flag
    // Status left once Low has failed too: NotLoaded for the medium banner, NoInventory for the
    // others.
    AdLoadingStatus failure_status;
};

std::vector<Family> families() {
    return {
        {"iad", "iad", &M::iAdStatus, &M::Interstitial_High, &M::Interstitial_Medium, &M::Interstitial_Low,
         &M::isInterstitialADFailed, AdLoadingStatus::NoInventory},
        {"rad", "rad", &M::rAdStatus, &M::RewardVideo_High_ECPM, &M::RewardVideo_Medium_Ecpm, &M::RewardVideo_Low_Ecpm,
         &M::isRewardedAdFailed, AdLoadingStatus::NoInventory},
        {"banner", "smallAdaptiveBanner", &M::smallAdaptiveBannerStatus, &M::smallAdaptiveBanner_High_Ecpm,
         &M::SmallAdaptiveBanner_Medium_Ecpm, &M::SmallAdaptiveBanner_Low_Ecpm, nullptr, AdLoadingStatus::NoInventory},
        {"mb", "mediumBanner", &M::mediumBannerStatus, &M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm,
         &M::MediumBanner_Low_Ecpm, &M::isMediumBannerFailed, AdLoadingStatus::NotLoaded},
        {"aoad", "aoad", &M::aoAdStatus, &M::appOpen_High, &M::appOpen_Medium, &M::appOpen_Low, nullptr,
         AdLoadingStatus::NoInventory},
    };
}

// Builds the exact log text, e.g. code "mediumBanner", event "Loaded" and tier "M" give "QZ >>
// Admob:mediumBanner:Loaded_M_Ecpm".
std::string line(const Family& f, const char* event, const char* tier) {
    return std::string("QZ >> Admob:") + f.code + ":" + event + "_" + tier + "_Ecpm";
}

TEST(Waterfall, EachFamilyFillsOnHighStepsDownOnNoFillAndGivesUpAfterLow) {
    struct Scenario {
        const char* name;
        std::vector<bool> fills;  // H, M, L
        // Requests expected per tier, in the order of fills. A tier below the one that fills must
        // get 0, so {1, 1, 0} means High failed and Medium ended the search.
        std::vector<int> requests;
        std::string loaded_tier;  // "" when nothing loads
    } scenarios[] = {
        {"fill on High", {true, true, true}, {1, 0, 0}, "H"},
        {"High no fill, Medium fills", {false, true, true}, {1, 1, 0}, "M"},
        {"all three fail", {false, false, false}, {1, 1, 1}, ""},
    };
    for (const Family& f : families()) {
        for (const Scenario& s : scenarios) {
            SCOPED_TRACE(std::string(f.code) + ": " + s.name);
            auto cfg = filling_config();
            const char* tiers[] = {"H", "M", "L"};
            // Only this family's three units are overridden; the other formats keep the answers of
            // filling_config().
            for (int i = 0; i < 3; ++i)
                cfg.units[std::string(f.unit) + "/" + tiers[i]] = {s.fills[i] ? fill() : no_fill("nothing to show")};
            World w(cfg);
            w.run(2);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w.requests(std::string(f.unit) + "/" + tiers[i]), s.requests[i]) << tiers[i];
            if (!s.loaded_tier.empty()) {
                EXPECT_TRUE(w.logged(line(f, "Loaded", s.loaded_tier.c_str())));
                EXPECT_EQ(*f.status, AdLoadingStatus::Loaded);
                // Any loaded tier other than "H" is taken as Medium. A scenario that loads on Low
                // would need f.low chosen here.
                bool* want = s.loaded_tier == "H" ? f.high : f.medium;
                EXPECT_TRUE(*want);
                // The bools add up as integers, so 1 means that exactly one tier flag is set.
                EXPECT_EQ(*f.high + *f.medium + *f.low, 1);
            } else {
                // Searches for the prefix without a tier, so a Loaded line of any of the three
                // would fail the check.
                EXPECT_FALSE(w.log.contains(std::string("QZ >> Admob:") + f.code + ":Loaded"));
                EXPECT_EQ(*f.status, f.failure_status);
                EXPECT_TRUE(*f.high && !*f.medium && !*f.low) << "back to the starting tier";
                // The small banner and app open rows hold a null member pointer, which must not be
                // dereferenced.
                if (f.failed) {
                    EXPECT_TRUE(w.m->*f.failed);
                }
            }
            // The text after "::" ends with the message given to no_fill() above, so this also
            // checks that the SDK's reason reaches the log.
            if (!s.fills[0]) {
                EXPECT_TRUE(w.logged(line(f, "NoInventory", "H") + " :: 3: nothing to show"));
            }
        }
    }
}

TEST(Waterfall, FailedFlagStopsLaterLoadsButFlaglessFormatsStartAgain) {
    auto cfg = filling_config();
    for (const char* f : {"iad", "rad", "aoad"})
        for (const char* t : {"H", "M", "L"}) cfg.units[std::string(f) + "/" + t] = {no_fill()};
    World w(cfg);
    w.run(2);
    // The calls below prove something only if the start-up loads have already run through Low and
    // set both flags.
    ASSERT_TRUE(w.m->isInterstitialADFailed && w.m->isRewardedAdFailed);
    w.m->LoadInterstitial();
    w.m->RequestLowInterstitial();
    w.m->LoadRewardedVideo();
    w.m->LoadAppOpenAd();  // no failed flag: requests its starting tier again
    w.run(1);
    // The start-up pass made one High and one Low request. LoadInterstitial getting through would
    // raise the first count and RequestLowInterstitial the second, so a sum of 2 rules out both.
    EXPECT_EQ(w.requests("iad/H") + w.requests("iad/L"), 2);
    EXPECT_EQ(w.requests("rad/H"), 1);
    EXPECT_EQ(w.requests("aoad/H"), 2);
}

// The first setting wins over the second: with both true the start is Low, just as with the first
// alone.
TEST(Waterfall, StartingTiersFollowTheSettingPairs) {
    struct Case {
        bool one, two;
        const char* tier;
    } cases[] = {{false, false, "H"}, {false, true, "M"}, {true, false, "L"}, {true, true, "L"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("one=") + (c.one ? "1" : "0") + " two=" + (c.two ? "1" : "0"));
        World w(filling_config(), [&](AdmobAdsManager& m) {
            // The pairs are set together, so one expected tier holds for all five formats in the
            // loop below.
            m.OneIds_Setting = m.OneIdsBanner_Setting = m.OneIds_Interstitial_Setting = c.one;
            m.TwoIds_Setting = m.TwoIdsBanner_Setting = m.TwoIds_Interstitial_Setting = c.two;
        });
        w.run(2);
        for (const char* f : {"iad", "rad", "banner", "mb", "aoad"}) {
            for (const char* t : {"H", "M", "L"})
                EXPECT_EQ(w.requests(std::string(f) + "/" + t), std::string(t) == c.tier ? 1 : 0) << f << "/" << t;
        }
        // The small banner ignores the pairs: always High.
        w.m->LoadSmallBanner();
        w.run(1);
        // With High as the starting tier, the start-up request and this one make 2. Otherwise
        // start-up asked for Medium or Low, and this is the first High request.
        EXPECT_EQ(w.requests("banner/H"), std::string(c.tier) == "H" ? 2 : 1);
    }
}

TEST(Waterfall, RaisingAFallbackWithSeveralEntriesSendsOneRequest) {
    auto cfg = filling_config();
    cfg.units["iad/H"] = {no_fill()};
    World w(cfg);
    // The wait must end before High is answered, or the entries would be added after the fallback
    // was raised; the status check guards that timing.
    w.run(0.25);  // started; the first High request is under way
    ASSERT_EQ(M::iAdStatus, AdLoadingStatus::Loading);
    // Each entry calls LoadInterstitial when High fails, yet Medium may be requested only once.
    for (int i = 0; i < 3; ++i) M::mediumECPM.add(FallbackEntry(w.m, &MediationHandler::LoadInterstitial));
    w.run(1);
    EXPECT_EQ(w.requests("iad/M"), 1);
    EXPECT_TRUE(M::Interstitial_Medium);
}

// Removing from an empty event or removing an absent entry changes nothing. Here a, a, b counts 3,
// removing a leaves 2, the first removal of b leaves 1 and the second has no effect.
TEST(FallbackEvent, AddAppendsRemoveTakesOneEqualEntryOrNothing) {
    World w;
    FallbackEvent e;
    FallbackEntry a(w.m, &MediationHandler::LoadInterstitial), b(w.m, &MediationHandler::LoadRewardedVideo);
    e.remove(a);
    EXPECT_EQ(e.count(), 0u);
    e.add(a);
    e.add(a);
    e.add(b);
    e.remove(a);
    EXPECT_EQ(e.count(), 2u);
    e.remove(b);
    e.remove(b);
    EXPECT_EQ(e.count(), 1u);
}

// The shipped default configuration, in the first scene, as the game starts.
TEST(Waterfall, TestAdsUseThePublishedTestUnitsEvenWithProductionIdsSet) {
    World w(load_sdk_config(default_sdk_config_path(PICKUP_ASSETS_DIR)), [](AdmobAdsManager& m) { m.enableTestAds = true; }, 0);
    w.run(2);
    // This loop would accept an empty load log; the Loaded lines checked below show that the loads
    // took place.
    for (const auto& r : w.ads->sdk.load_log()) EXPECT_TRUE(ads_sdk::test_units::is_test_unit(r.unit)) << r.unit;
    EXPECT_EQ(w.m->ADMOB_ID.ADMOB_APP_ID, ads_sdk::test_units::app_id);
    for (const char* l : {"QZ >> Admob consent is sent", "QZ >> Admob:aoad:Loaded_H_Ecpm", "QZ >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm",
                          "QZ >> Admob:mediumBanner:Loaded_H_Ecpm", "QZ >> Admob:iad:Loaded_H_Ecpm", "QZ >> Admob:rad:Loaded_H_Ecpm"})
        EXPECT_TRUE(w.logged(l)) << l;
    EXPECT_EQ(w.prefs->get_int("canShowAppOpen"), 1);
}

}  // namespace

namespace {

// The run's counts per format and tier, as the session summary prints them.
TEST(Summary, CountsRequestsFillsImpressionsAndRewardsPerFormatAndTier) {
    auto cfg = filling_config();
    // With High empty, the interstitial shown below comes from Medium, which puts the impression
    // in iad[1].
    cfg.units["iad/H"] = {no_fill()};
    World w(cfg);
    w.run(2);
    w.m->ShowInterstitial();
    w.run(0.3);
    w.close_ad();
    int paid = 0;
    w.m->ShowRewardedVideo([&] { ++paid; });
    // The video must run long enough to earn its reward before it is closed; the paid check stops
    // the test if it did not.
    w.run(2);
    w.close_ad();
    ASSERT_EQ(paid, 1);

    const auto& s = w.m->stats();
    // Stats are indexed by format, then by tier: 0 is High, 1 Medium, 2 Low.
    const auto& iad = s[static_cast<int>(M::Format::Interstitial)];
    EXPECT_EQ(iad[0].requests, 2) << "at start, and after the Medium ad closed (back to the starting tier)";
    EXPECT_EQ(iad[0].no_fills, 2);
    EXPECT_EQ(iad[1].fills, iad[1].requests);
    EXPECT_EQ(iad[1].impressions, 1);
    const auto& rad = s[static_cast<int>(M::Format::RewardedVideo)];
    // Just the start-up load. A further w.run after the last close_ad could let a reload in and
    // change this count.
    EXPECT_EQ(rad[0].requests, 1);
    EXPECT_EQ(rad[0].fills, 1);
    EXPECT_EQ(rad[0].impressions, 1);
    EXPECT_EQ(rad[0].rewards, 1);

    const std::string table = ads_summary_table(s);
    // Matches the row with its exact spacing, so a change of column width breaks it. High shows 2
    // requests, 0 fills and 2 no-fills, hence 0.0%.
    EXPECT_NE(table.find("interstitial           H           2      0        2           0      0       0      0.0%"),
              std::string::npos)
        << table;
    EXPECT_EQ(table.find("rewarded interstitial"), std::string::npos) << "rows without activity are left out";

    const auto j = nlohmann::json::parse(ads_summary_json(s));
    // Unlike the table, the JSON keeps formats without activity, so the positions used below stay
    // fixed.
    ASSERT_EQ(j["formats"].size(), 7u);
    EXPECT_EQ(j["formats"][1]["format"], "rewarded video");
    EXPECT_EQ(j["formats"][1]["tiers"][0]["rewards_paid"], 1);
    // 0 fills out of 2 requests is a real rate of 0, distinct from the null below.
    EXPECT_DOUBLE_EQ(j["formats"][0]["tiers"][0]["fill_rate"].get<double>(), 0.0);
    EXPECT_TRUE(j["formats"][2]["tiers"][0]["fill_rate"].is_null()) << "no request, no rate";
}

}  // namespace
