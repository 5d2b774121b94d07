#include "game/flow/best_times.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/prefs_keys.h"

using namespace engine;

TEST(BestTimes, StarsFollowTheShareOfTheLimitLeft) {
    struct Case {
        float best;
        int limit;
        int stars;
    };
    for (Case c : {Case{0, 60, 0}, Case{-1, 60, 0}, Case{30, 0, 0},  // never won, no limit
                   Case{10, 60, 3}, Case{42, 60, 3},                  // 30 % left is three
                   Case{42.1f, 60, 2}, Case{51, 60, 2},               // 15 % left is two
                   Case{51.1f, 60, 1}, Case{60, 60, 1}, Case{75, 60, 1}}) {
        EXPECT_EQ(best_times::stars(c.best, c.limit), c.stars) << c.best << " s of " << c.limit;
    }
}

// A run becomes the best only when it is strictly faster than the stored one; a stored value
// the key cannot hold counts as none, and a time the key cannot hold is never kept.
TEST(BestTimes, ARunIsKeptOnlyWhenItBeatsTheBest) {
    struct Case {
        float stored;  // -1: never written
        float run;
        bool new_best;
        float kept;
    };
    for (Case c : {Case{-1, 30, true, 30}, Case{30, 29.9f, true, 29.9f}, Case{30, 30, false, 30}, Case{30, 31, false, 30},
                   Case{5000, 31, true, 31}, Case{30, 4000, false, 30}, Case{-1, 0, false, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", run " + std::to_string(c.run));
        auto prefs = Prefs::open(":memory:");
        const keys::FloatKey key = keys::BestTime("timed", 4);
        if (c.stored >= 0) prefs->set_float(key.name(), c.stored);
        LogCapture log;
        const best_times::RunRecord r = best_times::record(*prefs, "timed", 4, c.run, 60);
        EXPECT_EQ(r.new_best, c.new_best);
        EXPECT_FLOAT_EQ(key.get(*prefs), c.kept);
        EXPECT_FLOAT_EQ(r.best_before, c.stored == 5000 ? 0.0f : std::max(c.stored, 0.0f));
        EXPECT_EQ(log.contains("\"BestTime_timed_4\" holds"), c.stored == 5000) << "an unusable value is named";
        EXPECT_FLOAT_EQ(keys::BestTime("timed", 3).get(*prefs), 0) << "other levels keep theirs";
        EXPECT_FLOAT_EQ(keys::BestTime("checkpoint", 4).get(*prefs), 0) << "other sets keep theirs";
    }
}

// One key per set and level; a key of a set the game does not ship yet takes the same range, so
// --pref and the store's checks know it.
TEST(BestTimes, EveryLevelOfEverySetHasItsKey) {
    EXPECT_EQ(keys::BestTime("timed", 3).name(), "BestTime_timed_3");
    EXPECT_EQ(keys::BestTime("checkpoint", 13).name(), "BestTime_checkpoint_13");
    for (const char* name : {"BestTime_timed_3", "BestTime_parking_11", "BestTime_stunt_0", "BestTime_my_set_999"}) {
        const auto range = keys::range_of(name);
        ASSERT_TRUE(range) << name;
        EXPECT_TRUE(range->is_float);
        EXPECT_EQ(range->lo, 0);
        EXPECT_EQ(range->hi, keys::max_best_time);
    }
    for (const char* name : {"BestTime_", "BestTime_timed", "BestTime_timed_", "BestTime__3", "BestTime_timed_x",
                             "BestTime_timed_03", "BestTime_timed_1000", "BestTime_ti/med_3"})
        EXPECT_FALSE(keys::range_of(name)) << name;
}

TEST(BestTimes, TimesReadAsAPlayerReadsThem) {
    EXPECT_EQ(best_times::time_text(27.25f), "27.3 s");
    EXPECT_EQ(best_times::time_text(9), "9.0 s");
    EXPECT_EQ(best_times::time_text(59.96f), "1:00.0");
    EXPECT_EQ(best_times::time_text(125.24f), "2:05.2");
}
