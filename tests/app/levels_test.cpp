// The checkpoint levels through the real level scene, mostly played by the autopilot, and the
// menu's level panel that opens them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_links.h"
#include "game/menu/mian_menu.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"
#include "game/missions/on_foot.h"
#include "game/missions/towing.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/app/level_game.h"

namespace fs = std::filesystem;
using namespace engine;

using level_test::headless_level;
using level_test::LevelGame;
using level_test::TempDir;

// One level of each kind: a drive to the end point, a tow, a bay with passengers, a finish
// cube, an open bay on the way to the bay, and the on-foot segment. The autopilot reports once
// the ending's sequence has run (the panel up, time standing), and every step was counted.
TEST(Levels, EachKindOfLevelIsCompletedByTheAutopilot) {
    struct Case {
        int level;
        const char* shows;  // a log line the kind of level writes
    };
    for (Case c : {Case{0, "1 is the next mission "}, Case{1, "in trigger check"}, Case{4, "Boarding: all 3 passengers are on board"},
                   Case{5, "in trigger check"}, Case{8, "Boarding: all 2 passengers are on board"},
                   Case{6, "in trigger check"}, Case{9, "in trigger check"}}) {
        LevelGame g;
        LogCapture log;
        Engine& e = g.start(c.level);
        EXPECT_EQ(e.find("Levels/Level" + std::to_string(c.level))->active_self(), true);
        g.play(200);
        ASSERT_TRUE(g.pilot.outcome()) << c.level;
        const LevelOutcome& o = *g.pilot.outcome();
        EXPECT_TRUE(o.completed) << c.level << ": " << o.reason;
        EXPECT_GE(o.time_limit - o.time_used, 0.15 * o.time_limit) << c.level;
        EXPECT_TRUE(log.contains(c.shows)) << c.level;
        EXPECT_TRUE(e.find("ResultUI/LevelCompletePanel")->active_self());
        EXPECT_FLOAT_EQ(e.time_scale(), 0.0001f) << c.level << ": the sequence ran to its end";
        const int steps = g.truck()->get_component<GamePlay>()->count;
        EXPECT_EQ(g.text("HudUI/Progress/Value"), std::to_string(steps) + " / " + std::to_string(steps)) << c.level;
        // A fresh store: level 0 is the frontier, so only it opens the next level.
        EXPECT_EQ(keys::MissionCheck.get(e.prefs()), c.level == 0 ? 1 : 0) << c.level;
    }
}

// Replaying the level below the frontier opens nothing; finishing the frontier opens one more.
TEST(Levels, OnlyTheFrontierLevelOpensTheNext) {
    for (int level : {0, 1}) {
        LevelGame g;
        Engine& e = g.start(level, [](Prefs& p) { keys::MissionCheck.set(p, 1); });
        g.play(200);
        ASSERT_TRUE(g.pilot.outcome() && g.pilot.outcome()->completed) << level;
        EXPECT_EQ(keys::MissionCheck.get(e.prefs()), level == 0 ? 1 : 2) << level;
    }
}

// Level 8's open bay lies on the way: staying in it adds to the parking time, but it neither
// parks the truck nor moves it on to the level's own bay.
TEST(Levels, TheOpenBayHoldsNoTruck) {
    LevelGame g;
    g.autopilot = false;
    Engine& e = g.start(8);
    g.press_start();
    Object* open_bay = e.find("Levels/Level8/OpenBays")->child(0);
    auto* body = g.truck()->get_component<Rigidbody>();
    body->move_to(open_bay->position() + Vec3{0, 0.6f, 0}, open_bay->rotation());
    g.run(4);
    EXPECT_FALSE(body->is_kinematic) << "not parked";
    EXPECT_LT(flat_distance(g.truck()->position(), open_bay->position()), 2.0f) << "still in the open bay";
    EXPECT_EQ(g.text("HudUI/Progress/Value"), "0 / 3");
    EXPECT_GT(g.truck()->get_component<GamePlay>()->time, 3.5f) << "its time counts";
}

namespace {
// The camera drawn: the active one of the highest depth.
Object* drawn_camera(Engine& e) {
    Camera* best = nullptr;
    for (Object* root : e.root_objects())
        for (Camera* c : root->get_components_in_children<Camera>(false))
            if (c->is_active_and_enabled() && (!best || c->depth > best->depth)) best = c;
    return best ? &best->object() : nullptr;
}
}  // namespace

// On foot the clock stays on screen; the walker walks as fast on the touch pads as on the keys;
// at the spot it stands, whatever is held; CAMERA changes the view that is drawn, and back.
TEST(Levels, OnFootTheClockStaysTheWalkerStandsAtTheSpotAndCameraChangesTheView) {
    LevelGame g;
    Engine& e = g.start(6);
    ASSERT_TRUE(g.run_until([&] { return g.shown("OnFootUI"); }, 60)) << "the driver gets out";
    e.destroy(e.find("Autopilot"));  // walked by hand from here
    Input& in = Input::of(e);
    in.feed_axis("Vertical", 0);
    in.feed_axis("Mouse X", 0);
    g.run(0.1);
    EXPECT_TRUE(g.shown("HudUI/Timer"));
    const std::string clock = g.text("HudUI/Timer/Value");
    g.run(1.5);
    EXPECT_NE(g.text("HudUI/Timer/Value"), clock) << "and it counts";

    Object* walker = e.find("Driver");
    auto* mover = walker->get_component<CharacterController>();
    in.feed_key(Key::w, true);
    g.run(0.5);
    const float by_keys = mover->velocity().length();
    in.feed_key(Key::w, false);
    auto* pads = e.find("OnFootUI/TouchArea")->get_component<MobileControl>();
    walker->get_component<CharacterControl>()->set_enabled(false);
    pads->set_enabled(true);
    pads->inputVectorAnalogic = {0, 0, 1};  // the move pad pushed right up
    g.run(0.5);
    EXPECT_NEAR(mover->velocity().length(), by_keys, 0.05f) << "one walking speed";
    EXPECT_GT(by_keys, 3.0f);
    pads->inputVectorAnalogic = {};
    pads->set_enabled(false);
    walker->get_component<CharacterControl>()->set_enabled(true);

    walker->set_position(e.find("Levels/Level6/ThirdCheck")->position());
    ASSERT_TRUE(g.run_until([&] { return g.shown("OnFootUI/ButonHand"); }, 2)) << "arrived";
    const Vec3 there = walker->position();
    in.feed_key(Key::w, true);
    g.run(2);
    in.feed_key(Key::w, false);
    EXPECT_LT(flat_distance(walker->position(), there), 0.05f) << "the walker stands at the spot";

    Object* eyes = drawn_camera(e);
    ASSERT_EQ(eyes, e.find("Driver/Camera"));
    const Vec3 eye = eyes->position();
    g.tap("OnFootUI/Buton1");
    g.run(0.1);
    EXPECT_GT(distance(drawn_camera(e)->position(), eye), 3.0f) << "CAMERA: the view from behind";
    g.tap("OnFootUI/Buton1");
    g.run(0.1);
    EXPECT_LT(distance(drawn_camera(e)->position(), eye), 0.05f) << "and back to the eyes";
}

// The towed car hangs on the hitch: it follows the truck at the bar's length and swings out
// behind it in the bends.
TEST(Levels, TheTowedCarHangsOnTheHitchAndFollows) {
    LevelGame g;
    Engine& e = g.start(1);
    Object* car = e.find("Levels/Level1/TowedCar");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->active_self());
    auto* tow = car->get_component<TowHitch>();
    Object* hitch = e.find("PIckUp1/Model/TowHitch");
    ASSERT_TRUE(tow && hitch);
    const Vec3 car_start = car->position();
    float longest = 0, widest_angle = 0;
    g.play(200, [&] {
        if (GamePlay::StopCo(e)) return;
        longest = std::max(longest, distance(tow->hook_world(), hitch->position()));
        const Vec3 a = g.truck()->forward(), b = car->forward();
        widest_angle = std::max(widest_angle, std::acos(std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f)) * k_rad2deg);
    });
    ASSERT_TRUE(g.pilot.outcome() && g.pilot.outcome()->completed);
    EXPECT_TRUE(car->get_component<BallJoint>()->joined());
    EXPECT_LT(longest, tow->bar_length + 0.3f) << "the bar holds";
    EXPECT_GT(distance(car->position(), car_start), 100.0f) << "pulled along the route";
    EXPECT_GT(widest_angle, 10.0f) << "swings out in the bends";
}

// The level drives the garage's truck as the menu left it: the saved truck, wheel style, flag and
// suspension, with the mission controller on it.
TEST(Levels, TheLevelTruckIsTheSavedGarageTruckWithItsWheelsFlagAndSuspension) {
    struct Case {
        int vehicle, wheels, flag;
        float front, rear;
    };
    for (Case c : {Case{0, 2, 0, 0.2f, 0.3f}, Case{1, 4, 3, 0.3f, 0.25f}, Case{2, 1, 5, 0.4f, 0.2f}}) {
        const std::string name = "PIckUp" + std::to_string(c.vehicle + 1);
        SCOPED_TRACE(name);
        LevelGame g;
        Engine& e = g.start(3, [&](Prefs& p) {
            keys::FirstN.set(p, 1);
            keys::Vehicle.set(p, c.vehicle);
            keys::WheelSetOf(name).set(p, c.wheels);
            keys::FlagOf(name).set(p, c.flag);
            keys::FrontSusp(name).set(p, c.front);
            keys::RearSusp(name).set(p, c.rear);
        });
        g.play(1);  // the saved suspension is applied half a second in
        Object* truck = g.truck();
        ASSERT_EQ(truck, e.find(name));
        ASSERT_NE(truck->get_component<GamePlay>(), nullptr);
        auto part = [&](const std::string& path) {
            Object* o = truck->find_child(path);
            EXPECT_NE(o, nullptr) << path;
            return o;
        };
        for (const char* corner : {"FL", "FR", "RL", "RR"})
            for (int s = 0; s < 5; ++s)
                EXPECT_EQ(part(std::string("WheelModel") + corner + "/Wheel" + std::to_string(s))->active_self(), s == c.wheels)
                    << corner << " style " << s;
        EXPECT_EQ(part("Model/Flag")->active_self(), c.flag != 0);
        EXPECT_FLOAT_EQ(part("WheelFL")->get_component<WheelCollider>()->suspension_distance, c.front);
        EXPECT_FLOAT_EQ(part("WheelRR")->get_component<WheelCollider>()->suspension_distance, c.rear);
        EXPECT_TRUE(part("TowBar")->active_self()) << "level 3 tows";
    }
}

// Every set's levels, each driven to its end by the autopilot through the real physics: one
// row per level in order, each completed with at least 15 % of its time left.
TEST(Levels, CheckLevelsPlaysEverySetLevelWithRoomToSpare) {
    const struct {
        const char* set;
        int levels;
    } sets[] = {{"checkpoint", 14}, {"timed", 20}, {"parking", 12}, {"stunt", 12}};
    for (const auto& c : sets) {
        SCOPED_TRACE(c.set);
        const std::string cmd = std::string(PICKUP_BINARY) + " --headless --check-levels --level-set " + c.set +
                                " --assets " PICKUP_ASSETS_DIR " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::istringstream lines(out);
        std::string line;
        std::getline(lines, line);  // the heading
        int next = 0;
        while (std::getline(lines, line) && next < c.levels) {
            std::istringstream row(line);
            int level = -1, limit = 0;
            std::string result;
            double used = 0, margin = 0, share = 0;
            row >> level >> result >> used >> limit >> margin >> share;
            EXPECT_EQ(level, next) << line;
            EXPECT_EQ(result, "completed") << line;
            EXPECT_GE(share, 15.0) << line;
            ++next;
        }
        EXPECT_EQ(next, c.levels) << out;
        const std::string total = std::to_string(c.levels);
        EXPECT_NE(out.find(total + " of " + total + " levels completed, 0 too tight"), std::string::npos) << out;
    }
}

// Benchmarks step the game with start() and frame(): the command line's level, saved values
// and autopilot must hold there as they do in run(), or a benchmark of "level 7" measures
// another level standing still behind its mission panel.
TEST(Levels, SteppedGamePlaysTheLevelAndSettingsTheCommandLineNames) {
    TempDir dir;
    Options o = headless_level(dir, 7);
    o.autopilot = true;
    o.prefs.push_back({"Time", false, 2});
    Game game;
    std::string error;
    ASSERT_TRUE(game.init(o, error)) << error;
    ASSERT_TRUE(game.start());
    Engine& e = game.engine();
    EXPECT_EQ(keys::Level.get(e.prefs()), 7);
    EXPECT_EQ(e.prefs().get_int("Time", 0), 2);
    EXPECT_TRUE(e.find("Levels/Level7")->active_self());
    int frames = 0;
    while (game.frame(1.0f / 60) && ++frames < 200 * 60) {
    }
    EXPECT_LT(frames, 200 * 60) << "the autopilot ends the run when the level is done";
    EXPECT_TRUE(e.find("ResultUI/LevelCompletePanel")->active_self());
}

// Each level set keeps its own frontier, and the menu's level panel of each set opens up to it.
TEST(Levels, TheLevelPanelOfEachSetOpensUpToItsOwnFrontier) {
    LevelGame g;
    g.autopilot = false;
    g.start(0, [](Prefs& p) {
        keys::MissionCheck.set(p, 5);
        keys::MissionTimed.set(p, 2);
    });
    LevelSets* sets = g.open_menu();
    ASSERT_TRUE(sets);
    for (auto [set, frontier] : {std::pair{1, 2}, std::pair{0, 5}}) {
        sets->Select_Set(set);
        const auto& levels = sets->Menu->Levels;
        ASSERT_GT(levels.size(), size_t(frontier + 1));
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(levels[i]->get_component<Button>()->enabled(), int(i) <= frontier) << "set " << set << " level " << i;
    }
}

// A drive scripted with held keys, as a designer writes one: START pressed, Up held, a short
// Right; the truck goes where the keys send it, and rolls to a stop once they are let go.
TEST(Levels, HeldKeysDriveTheTruckAsAPlayersKeysWould) {
    TempDir dir;
    Options o = headless_level(dir, 0);
    o.presses = {"DriveUI/InstructionPanel/Ok@0.5"};
    o.keys = {"Up@1-6", "Right@3-3.4"};
    level_test::CommandLineGame run(o);
    Engine& e = run.engine();
    auto until = [&](double t) { run.until(t); };
    auto* car = kits::vehicle::VehicleKit::of(e).active_player_vehicle();
    ASSERT_TRUE(car);
    until(1);
    const Vec3 start = car->object().position(), ahead = car->object().forward();
    until(3);
    EXPECT_GT(car->forward_speed(), 5.0f) << "Up drives";
    const Vec3 before_turn = car->object().forward();
    until(6);
    const float travelled = dot(car->object().position() - start, ahead);
    EXPECT_GT(travelled, 30.0f);
    const float turned = std::atan2(cross(before_turn, car->object().forward()).y, dot(before_turn, car->object().forward()));
    EXPECT_GT(turned * k_rad2deg, 5.0f) << "Right turned it right";
    const float at_release = car->forward_speed();
    until(9);
    EXPECT_LT(car->forward_speed(), at_release - 1.0f) << "with no key held it slows";
}
