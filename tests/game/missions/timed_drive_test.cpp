#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/audio.h"
#include "engine/ui/graphic.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/game_play1.h"
#include "kits/analytics/analytics.h"
#include "tests/ads/ads_world.h"

using namespace engine;

namespace {

// A timed drive of two levels over a running ad manager, in the level scene.
struct TimedDrive {
    ads_test::World w{ads_test::filling_config(), nullptr, 2};
    analytics::Analytics* events = w.engine.add_system(std::make_unique<analytics::Analytics>());
    GamePlay1* game = nullptr;
    Object *complete = hidden("Complete"), *fail = hidden("Fail"), *next = w.engine.create_object("Next");
    Object *rain = hidden("Rain"), *snow = hidden("Snow"), *ad_break = hidden("AdBreak"), *loading = hidden("LoadingAds");
    Text* timer = w.engine.create_object("Timer")->add_component<Text>();
    Text* earned = w.engine.create_object("Earned")->add_component<Text>();
    Text* balance = w.engine.create_object("Balance")->add_component<Text>();

    Object* hidden(const char* name) {
        Object* o = w.engine.create_object(name);
        o->set_active(false);
        return o;
    }
    void start(int level, int time_limit = 60) {
        keys::Level.set(*w.prefs, level);
        Object* car = w.engine.create_object("PIckUp1");
        game = car->add_component<GamePlay1>();
        for (int i = 0; i < 20; ++i) {
            game->Level.push_back(hidden(("Level" + std::to_string(i)).c_str()));
            game->SetLevelTime.push_back(time_limit);
        }
        game->LevelCompletePanel = complete;
        game->LevelFailPanel = fail;
        game->NextBtn = next;
        game->RainParticles = rain;
        game->Snow_Partical = snow;
        game->TimerText = timer;
        game->AdBreak_Pannel = ad_break;
        game->LoadingAds = loading;
        game->RewardText = earned;
        game->CoinsText = balance;
        w.run(0.02);
    }
    Object* zone(const char* tag) {
        Object* o = w.engine.create_object(tag);
        o->set_tag(tag);
        return o;
    }
    std::vector<std::string> event_names() {
        std::vector<std::string> names;
        for (const auto& e : events->events()) names.push_back(e.name + (e.parameter.empty() ? "" : "/" + e.parameter));
        return names;
    }
};

struct TimedDriveTest : ::testing::Test, TimedDrive {};

// Every completion pays for the level played, and only the frontier level moves the timed drives'
// own frontier. A stored "Level" with no drive plays drive 0, and is paid, counted and opened as
// drive 0.
TEST(TimedDriveCoins, EveryCompletionPaysAndOnlyTheFrontierLevelMovesIt) {
    struct Case {
        int stored, frontier;
        int coins_after, frontier_after;
        bool next_shown;
        const char* event;
    };
    for (Case c : {Case{0, 0, 100 + 50, 1, true, "GameComplete 1"}, Case{19, 19, 2000 + 50, 20, false, "GameComplete 20"},
                   Case{2, 5, 300 + 50, 5, true, "GameComplete 3"}, Case{-5, 0, 100 + 50, 1, true, "GameComplete 1"},
                   Case{25, 0, 100 + 50, 1, true, "GameComplete 1"}}) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        TimedDrive d;
        keys::TotalCoins.set(*d.w.prefs, 50);
        keys::MissionTimed.set(*d.w.prefs, c.frontier);
        keys::MissionCheck.set(*d.w.prefs, 7);
        d.start(c.stored);
        d.game->on_trigger_enter(*d.zone("Finish"));
        d.w.run(7);
        EXPECT_EQ(keys::TotalCoins.get(*d.w.prefs), c.coins_after);
        EXPECT_EQ(keys::MissionTimed.get(*d.w.prefs), c.frontier_after);
        EXPECT_EQ(keys::MissionCheck.get(*d.w.prefs), 7) << "the checkpoint missions keep theirs";
        EXPECT_EQ(d.next->active_self(), c.next_shown);
        EXPECT_TRUE(d.complete->active_self());
        EXPECT_FLOAT_EQ(d.w.engine.time_scale(), 0.0001f);
        ASSERT_FALSE(d.event_names().empty());
        EXPECT_EQ(d.event_names().back(), c.event);
    }
}

TEST_F(TimedDriveTest, TheBreakAtFortySecondsHoldsTheClockSoASixtySecondLevelFailsAtSixtyFive) {
    start(0, 60);
    // 41.5 s falls inside the five-second break that begins at 40, and the 3 s run below ends at
    // 44.5, still inside it, so both readings of the timer must match.
    w.run(41.5);
    const std::string during = timer->text;
    w.run(3);
    EXPECT_EQ(timer->text, during) << "the display stands still during the break";
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:WillDisplay"));
    // The loop below polls the game's ADS flag until it drops, and the bound of 80 s ends it if
    // that never happens. 60 s of play plus 5 s of break put the moment near 65.
    double out_of_time = 0;
    while (game->ADS && w.engine.time().unscaled_time < 80) w.run(0.02);
    out_of_time = w.engine.time().unscaled_time;
    EXPECT_NEAR(out_of_time, 65, 1.5) << "five seconds of break on top of the limit";
    w.run(2.6);
    EXPECT_TRUE(fail->active_self());
}

// The clock counts each second from START, so at any frame rate it keeps time: waiting one
// second at a time lost up to a frame each second (at 33 frames a second, a second in fifty).
TEST_F(TimedDriveTest, TheClockKeepsTimeAtAnyFrameRate) {
    start(0, 60);
    ASSERT_TRUE(game->drive_started());
    w.engine.run_for(30.5 - (w.engine.time().time - game->started_at()), 0.03f);
    EXPECT_EQ(game->LevelTime, 30);
    EXPECT_EQ(timer->text, "31") << "the display shows each second before it is taken off";
}

// A finish inside an advertisement break ends the level as any finish does: the break stops
// where it is (it had not asked for its ad yet), so the sound stays off, the loading card stays
// under the result panel, the first ad shown is the result's, and no later break is set.
TEST_F(TimedDriveTest, AFinishInsideAnAdBreakIsNotUndoneByTheBreak) {
    start(0, 60);
    w.run(41.5);
    ASSERT_TRUE(ad_break->active_self()) << "the break began at 40 s";
    game->on_trigger_enter(*zone("Finish"));
    EXPECT_FALSE(ad_break->active_self());
    w.run(4);  // the result panel is up since 44.5 s
    EXPECT_TRUE(complete->active_self());
    EXPECT_TRUE(loading->active_self()) << "the result's loading card";
    EXPECT_FLOAT_EQ(AudioSystem::of(w.engine).listener_volume(), 0);
    EXPECT_FALSE(w.logged("QZ >> Admob:iad:WillDisplay")) << "the break asked for no ad";
    w.run(3);
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:WillDisplay")) << "the result's ad";
    EXPECT_FALSE(game->is_invoking("SetAdTimmer"));
    EXPECT_FALSE(game->ADS);
}

// The completion panel shows the coins earned, and the balance counts up to the new one.
TEST_F(TimedDriveTest, TheCompletionPanelShowsTheCoinsEarnedAndCountsUpToTheBalance) {
    keys::TotalCoins.set(*w.prefs, 1000);
    start(4);
    game->on_trigger_enter(*zone("Finish"));
    w.run(2.9);
    EXPECT_EQ(earned->text, "+500 COINS");
    EXPECT_EQ(balance->text, "1000");
    std::vector<int> seen;
    for (int k = 0; k < 80; ++k) {
        w.run(0.02);
        if (seen.empty() || seen.back() != std::stoi(balance->text)) seen.push_back(std::stoi(balance->text));
    }
    EXPECT_GT(seen.size(), 5u) << "it counts, not jumps";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1500);
}

// Leaving the result panel at once (the scene goes with the truck) still writes the outcome's
// events and asks for its interstitial.
TEST_F(TimedDriveTest, LeavingBeforeTheSequenceEndsStillCountsTheOutcome) {
    start(2);
    game->on_trigger_enter(*zone("Finish"));
    w.run(3.2);  // the panel is up; its ad and events come 2 and 3 s later
    ASSERT_TRUE(complete->active_self());
    EXPECT_FALSE(w.logged("QZ >> Admob:iad:WillDisplay"));
    w.engine.destroy(&game->object());
    w.run(0.5);
    EXPECT_EQ(event_names(), (std::vector<std::string>{"level_start", "level_up", "LevelComplete/Level 3", "GameComplete 3"}));
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:WillDisplay"));
}

TEST_F(TimedDriveTest, FailThenFinishInOneMomentRunsOnlyTheFailure) {
    start(3);
    game->on_trigger_enter(*zone("Fail"));
    // Both triggers arrive without a frame between them, so the first must already block the
    // second; otherwise coins would be paid and a completion event recorded.
    game->on_trigger_enter(*zone("Finish"));
    w.run(6);
    EXPECT_TRUE(fail->active_self());
    EXPECT_FALSE(complete->active_self());
    EXPECT_EQ(keys::TotalCoins.get(*w.prefs), 0);
    // Levels are saved from 0 but reported from 1, so saved level 3 appears as 4.
    EXPECT_EQ(event_names(), (std::vector<std::string>{"level_start", "level_end", "LevelFail/Level 4", "GameFail 4"}));
}

TEST_F(TimedDriveTest, WithoutANetworkNothingIsLogged) {
    // Switched off before start(), so that the level_start event is held back as well. The level
    // itself still completes.
    w.set_online(false);
    start(1);
    game->on_trigger_enter(*zone("Finish"));
    w.run(7);
    EXPECT_TRUE(complete->active_self());
    EXPECT_TRUE(event_names().empty());
}

TEST(TimedDriveWeather, RainSnowOrNeither) {
    // 0 and 3 stand for the values that select neither effect.
    for (int weather : {0, 1, 2, 3}) {
        TimedDrive d;
        keys::Weather.set(*d.w.prefs, weather);
        d.start(0);
        EXPECT_EQ(d.rain->active_self(), weather == 1) << weather;
        EXPECT_EQ(d.snow->active_self(), weather == 2) << weather;
    }
}

}  // namespace
