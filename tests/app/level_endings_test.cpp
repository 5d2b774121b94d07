// How the levels of both sets start and end, through the real level scenes: the truck waits for
// START, a level ends once, leaving the course fails it, a result panel is not paused, the
// result buttons act once and a timed outcome is counted however soon the player leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "engine/core/log.h"
#include "engine/input/app_focus.h"
#include "engine/input/input.h"
#include "engine/net/files.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "game/missions/game_play.h"
#include "game/missions/game_play1.h"
#include "game/missions/level_common.h"
#include "game/missions/passengers.h"
#include "tests/app/level_game.h"

using namespace engine;
using level_test::LevelGame;

namespace {

constexpr int checkpoint = 0, timed = 1;

struct Paths {
    const char *complete, *fail, *fail_text, *clock, *pause;
};
Paths paths(int set) {
    if (set == timed) return {"ResultUI/Complete", "ResultUI/Fail", "ResultUI/Fail/Hint", "DriveUI/Top/Timer/Value", "DriveUI/Top/Pause"};
    return {"ResultUI/LevelCompletePanel", "ResultUI/GameOverPanel", "ResultUI/GameOverPanel/Text", "HudUI/Timer/Value", "DriveUI/Pause"};
}

LevelController* controller(LevelGame& g) { return g.truck()->get_component<LevelController>(); }

void place_truck(LevelGame& g, Vec3 at) {
    g.truck()->get_component<Rigidbody>()->move_to(at, g.truck()->rotation());
}

// The level's own OnGameOver, as the clock's expiry or a scene event would fail it.
void game_over(LevelGame& g) {
    if (auto* t = g.truck()->get_component<GamePlay1>()) t->OnGameOver();
    else g.truck()->get_component<GamePlay>()->OnGameOver();
}

std::string events(LevelGame& g) { return net::read_text(g.dir.path.string() + "/analytics_events.jsonl").value_or(""); }

}  // namespace

// Until START closes the start panel the truck stays where it is with the accelerator held, and
// the clock stands; a timed drive's first advertisement break is counted from START.
TEST(LevelStart, TheTruckWaitsForStartAndTheClockRunsFromIt) {
    struct Case {
        int set, level;
        const char* clock_before;
    };
    for (Case c : {Case{checkpoint, 0, "--"}, Case{timed, 7, "59"}}) {
        SCOPED_TRACE("set " + std::to_string(c.set));
        LevelGame g;
        g.autopilot = false;
        Engine& e = g.start(c.level, {}, c.set);
        const Paths p = paths(c.set);
        Input& in = Input::of(e);
        const Vec3 start = g.truck()->position();
        in.feed_key(Key::up_arrow, true);
        g.run(45);
        EXPECT_LT(flat_distance(g.truck()->position(), start), 0.5f) << "held until START";
        EXPECT_EQ(g.text(p.clock), c.clock_before);
        EXPECT_FALSE(g.shown(p.complete) || g.shown(p.fail));
        EXPECT_FALSE(g.shown("Overlay/AdBreak")) << "no break before the drive began";
        EXPECT_EQ(keys::FrontierOf(c.set).get(e.prefs()), 0);
        g.press_start();
        g.run(3);
        in.feed_key(Key::up_arrow, false);
        EXPECT_GT(flat_distance(g.truck()->position(), start), 5.0f) << "free after START";
        EXPECT_NE(g.text(p.clock), c.clock_before);
        if (c.set == timed) {
            g.run(35.5);
            EXPECT_FALSE(g.shown("Overlay/AdBreak"));
            g.run(2);
            EXPECT_TRUE(g.shown("Overlay/AdBreak")) << "40 s after START";
        }
    }
}

// Once a level has ended nothing else ends it: the end gate, the boarding, HAND OVER or an
// operation after a failure complete nothing and open nothing; a failure after a win fails
// nothing. Each case ends the level at a moment the level itself would end it a little later.
TEST(LevelEnd, ALevelEndsOnceAndOnlyACompletionMovesTheFrontier) {
    struct Case {
        const char* what;
        int set, level;
        bool won;                                     // the first ending
        std::function<bool(LevelGame&)> when;         // the moment the first ending comes
        std::function<void(LevelGame&)> then = {};    // what would have ended it the other way
    };
    auto near_route_step = [](const char* step, float metres) {
        return [=](LevelGame& g) {
            Object* route = g.game.engine().find("Route");
            Object* s = route ? route->find_child(step) : nullptr;
            return s && flat_distance(g.truck()->position(), s->position()) < metres;
        };
    };
    const Case cases[] = {
        {"the clock runs out as the truck coasts to the end gate", checkpoint, 0, false, near_route_step("end", 6)},
        {"the clock runs out while the passengers board", checkpoint, 4, false,
         [](LevelGame& g) {
             auto* b = g.game.engine().find_component<Boarding>();
             return b && b->boarded() == int(b->passengers.size()) - 1;
         }},
        {"HAND OVER after the clock ran out", checkpoint, 6, false, [](LevelGame& g) { return g.shown("OnFootUI"); },
         [](LevelGame& g) {
             Engine& e = g.game.engine();
             e.find("Driver")->set_position(e.find("Levels/Level6/ThirdCheck")->position());
             g.run(0.5);
             g.tap("OnFootUI/ButonHand");
         }},
        {"the goal and OnLevelComplete after a failure", timed, 0, false, near_route_step("goal", 30),
         [](LevelGame& g) { static_cast<GamePlay1*>(controller(g))->OnLevelComplete(); }},
        {"a failure after the end gate", checkpoint, 0, true, [](LevelGame& g) { return controller(g)->ending.ended(); }, game_over},
        {"a failure after the goal", timed, 0, true, [](LevelGame& g) { return controller(g)->ending.ended(); }, game_over},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelGame g;
        LogCapture log;
        Engine& e = g.start(c.level, {}, c.set);
        ASSERT_TRUE(g.run_until([&] { return c.when(g); }, 120));
        if (!c.won) game_over(g);
        if (c.then) c.then(g);
        g.run(12);
        const Paths p = paths(c.set);
        EXPECT_EQ(g.shown(p.complete), c.won);
        EXPECT_EQ(g.shown(p.fail), !c.won);
        EXPECT_EQ(controller(g)->ending.won(), c.won);
        EXPECT_EQ(keys::FrontierOf(c.set).get(e.prefs()), c.won ? 1 : 0);
        EXPECT_EQ(log.contains("is the next mission"), c.won && c.set == checkpoint);
        if (c.set == timed) {
            EXPECT_EQ(keys::TotalCoins.get(e.prefs()), c.won ? 100 : 0);
            EXPECT_EQ(events(g).find(c.won ? "GameFail" : "GameComplete"), std::string::npos) << events(g);
        }
    }
}

// Leaving the course, or falling below the ground, fails the level at once through its failure
// sequence, and the panel and the log say why.
TEST(LevelEnd, LeavingTheCourseFailsTheLevelAndSaysWhy) {
    struct Case {
        int set, level;
        bool drive_off;  // by the accelerator held from START, else placed below the ground
        const char* says;
    };
    for (Case c : {Case{checkpoint, 0, true, "You left the course"}, Case{timed, 1, true, "You left the course"},
                   Case{checkpoint, 2, false, "You fell off the course"}, Case{timed, 4, false, "You fell off the course"}}) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " level " + std::to_string(c.level));
        LevelGame g;
        g.autopilot = false;
        LogCapture log;
        Engine& e = g.start(c.level, {}, c.set);
        g.press_start();
        if (c.drive_off) Input::of(e).feed_key(Key::up_arrow, true);
        else place_truck(g, g.truck()->position() + Vec3{0, -8, 30});
        ASSERT_TRUE(g.run_until([&] { return controller(g)->ending.ended(); }, 60));
        EXPECT_FALSE(controller(g)->ending.won());
        EXPECT_EQ(controller(g)->ending.reason, c.says);
        const int left = c.set == timed ? static_cast<GamePlay1*>(controller(g))->LevelTime
                                        : static_cast<GamePlay*>(controller(g))->LevelTime;
        EXPECT_GT(left, 0) << "before the clock ran out";
        g.run(4);
        const Paths p = paths(c.set);
        EXPECT_TRUE(g.shown(p.fail));
        EXPECT_EQ(g.text(p.fail_text), c.says);
        EXPECT_TRUE(log.contains(std::string("Level failed: ") + c.says));
    }
}

// A result panel is not paused: neither the pause button, Escape nor leaving the screen starts the
// level's time again.
TEST(LevelEnd, AResultPanelIsNotPaused) {
    for (int set : {checkpoint, timed}) {
        SCOPED_TRACE("set " + std::to_string(set));
        LevelGame g;
        g.autopilot = false;
        Engine& e = g.start(0, {}, set);
        g.press_start();
        game_over(g);
        g.run(7);
        ASSERT_TRUE(g.shown(paths(set).fail));
        ASSERT_FLOAT_EQ(e.time_scale(), frozen_time_scale);
        if (Object* pause = e.find(paths(set).pause)) pause->get_component<Button>()->click();
        AppFocus::of(e).event(e, AppEvent::focus_lost);
        g.run(0.1);
        EXPECT_FALSE(g.shown("GameMenu/PauseUI/Paused")) << "left the screen";
        AppFocus::of(e).event(e, AppEvent::focus_gained);
        for (int press = 0; press < 2; ++press) {
            Input::of(e).feed_key(Key::escape, true);
            g.run(0.1);
            Input::of(e).feed_key(Key::escape, false);
            g.run(0.1);
            EXPECT_FALSE(g.shown("GameMenu/PauseUI/Paused"));
            EXPECT_FLOAT_EQ(e.time_scale(), frozen_time_scale);
        }
    }
}

// Next, Retry and Home act once: a second tap while the scene loads does nothing. Next goes on
// from the level played, which a stored "Level" with no drive makes drive 0.
TEST(LevelEnd, TheResultButtonsActOnceAndNextFollowsTheLevelPlayed) {
    struct Case {
        int stored;
        std::vector<const char*> taps;  // in one frame
        int level_after;
    };
    for (const Case& c : {Case{4, {"Next", "Next"}, 5}, Case{-5, {"Next"}, 1}, Case{25, {"Next", "Next"}, 1},
                          Case{4, {"Retry", "Next"}, 4}, Case{4, {"Home", "Next"}, 4}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", first " + c.taps[0]);
        LevelGame g;
        Engine& e = g.start(c.stored, {}, timed);
        g.play(200);
        ASSERT_TRUE(g.pilot.outcome() && g.pilot.outcome()->completed);
        for (const char* b : c.taps) g.tap(std::string("ResultUI/Complete/") + b);
        EXPECT_EQ(keys::Level.get(e.prefs()), c.level_after);
        EXPECT_EQ(keys::TotalCoins.get(e.prefs()), 100 * (c.stored == 4 ? 5 : 1)) << "paid for the level played";
        if (std::string(c.taps[0]) != "Next") continue;
        // The next level's START does not take the second tap of a double tap on NEXT.
        g.autopilot = false;
        g.run(0.05);
        Object* ok = e.find("DriveUI/InstructionPanel/Ok");
        ASSERT_TRUE(ok);
        auto* start = ok->get_component<Button>();
        EXPECT_FALSE(start->is_interactable());
        g.run(0.5);
        EXPECT_TRUE(start->is_interactable());
    }
}

// A player who leaves the result panel at once is counted: the outcome's events are written
// when the scene goes, before the sequence would have written them.
TEST(LevelEnd, ATimedOutcomeIsCountedWhenThePlayerLeavesAtOnce) {
    struct Case {
        int level;
        bool fail;  // into the pond beside the road, else to the goal
        const char *button, *event;
    };
    for (Case c : {Case{0, false, "ResultUI/Complete/Next", "GameComplete 1"}, Case{3, true, "ResultUI/Fail/Retry", "GameFail 4"}}) {
        SCOPED_TRACE(c.event);
        LevelGame g;
        g.autopilot = !c.fail;
        Engine& e = g.start(c.level, {}, timed);
        if (c.fail) {
            g.press_start();
            place_truck(g, e.find("Levels/Level3/FailZones")->child(0)->position() + Vec3{0, 0.8f, 0});
        }
        const std::string panel = std::string(c.button).substr(0, std::string(c.button).rfind('/'));
        ASSERT_TRUE(g.run_until([&] { return g.shown(panel); }, 120));
        g.tap(c.button);
        g.run(0.1);
        EXPECT_EQ(e.find(panel), nullptr) << "the level scene went";
        EXPECT_NE(events(g).find(c.event), std::string::npos) << events(g);
    }
}

// The first timed drive by autopilot from the command line, on a fresh data folder: paid, its
// own frontier moved, the checkpoint missions' untouched, and its completion written.
TEST(LevelEnd, ATimedDriveFromTheCommandLinePaysAndOpensTheNextTimedDrive) {
    level_test::TempDir dir;
    const std::string cmd = std::string(PICKUP_BINARY) + " --headless --level-set timed --level 0 --autopilot --assets " PICKUP_ASSETS_DIR
                            " --data-dir " + dir.path.string() + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    {
        auto prefs = Prefs::open((dir.path / "prefs.db").string());
        ASSERT_TRUE(prefs);
        EXPECT_EQ(keys::TotalCoins.get(*prefs), 100);
        EXPECT_EQ(keys::MissionTimed.get(*prefs), 1);
        EXPECT_FALSE(prefs->has_key("MissionCheck"));
    }
    EXPECT_NE(net::read_text((dir.path / "analytics_events.jsonl").string()).value_or("").find("GameComplete 1"), std::string::npos);
}

// The pause menu's chosen control mode is drawn as brightly as the others (in its own colour),
// not greyed as a disabled button would be.
TEST(LevelPause, TheChosenControlModeLooksChosenNotDisabled) {
    LevelGame g;
    g.autopilot = false;
    Engine& e = g.start(2);
    g.press_start();
    g.run(0.5);
    g.tap("DriveUI/Pause");
    g.run(0.2);
    ASSERT_TRUE(g.shown("GameMenu/PauseUI/Paused"));
    auto& ui = UiSystem::of(e);
    ui.layout();
    // The last caption drawn: the pause panel lies over the driving controls' own WHEEL button.
    auto label_color = [&](const std::string& caption) {
        std::optional<Color> found;
        for (const UiDrawCommand& c : ui.draw_list())
            if (c.kind == UiDrawCommand::Kind::text && c.text == caption) found = c.color;
        if (!found) ADD_FAILURE() << caption << " is not drawn";
        return found.value_or(Color{});
    };
    const Color chosen = label_color("WHEEL"), other = label_color("TILT");
    EXPECT_FLOAT_EQ(chosen.r, other.r);
    EXPECT_FLOAT_EQ(chosen.g, other.g);
    EXPECT_FLOAT_EQ(chosen.b, other.b);
}
