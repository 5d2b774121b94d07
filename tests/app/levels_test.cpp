// The checkpoint levels through the real level scene, played by the autopilot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/game.h"
#include "app/level_runs.h"
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel_collider.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/game_play.h"
#include "game/missions/level_props.h"
#include "kits/vehicle/vehicle_kit.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct TempDir {
    fs::path path = [] {
        char tmpl[] = "/tmp/pickup-levels-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    ~TempDir() { fs::remove_all(path); }
};

// The command line of a headless run of `level` on the data folder `dir`.
Options headless_level(const TempDir& dir, int level) {
    Options o;
    o.headless = true;
    o.assets_dir = PICKUP_ASSETS_DIR;
    o.data_dir = dir.path.string();
    o.level = level;
    return o;
}

// The game in this process on a fresh data folder, at level `level` of the level scene.
struct LevelGame {
    TempDir dir;
    Game game;
    AutopilotRun pilot;

    // `saved` writes the garage's choices first, as the menu would have.
    Engine& start(int level, const std::function<void(Prefs&)>& saved = {}) {
        Options o = headless_level(dir, level);
        std::string error;
        EXPECT_TRUE(game.init(o, error)) << error;
        Engine& e = game.engine();
        keys::Level.set(e.prefs(), level);
        if (saved) saved(e.prefs());
        EXPECT_TRUE(e.load_scene_now(2));
        write_garage_defaults(e);
        e.tick(0);
        pilot.watch(e);
        return e;
    }
    // Frames until the level has ended (or `seconds` of game time passed).
    void play(double seconds, const std::function<void()>& each_frame = {}) {
        Engine& e = game.engine();
        const double end = e.time().unscaled_time + seconds;
        while (!pilot.outcome() && e.time().unscaled_time < end) {
            e.tick(1.0f / 60);
            pilot.watch(e);
            if (each_frame) each_frame();
        }
    }
    Object* truck() {
        auto* v = kits::vehicle::VehicleKit::of(game.engine()).active_player_vehicle();
        return v ? &v->object() : nullptr;
    }
};

}  // namespace

// One level of each kind: a drive to the end point, a tow, a bay with passengers, a finish
// cube, two bays, and the on-foot segment.
TEST(Levels, EachKindOfLevelIsCompletedByTheAutopilot) {
    struct Case {
        int level;
        const char* shows;  // a log line the kind of level writes
    };
    for (Case c : {Case{0, "1 is the next mission "}, Case{1, "in trigger check"}, Case{4, "Boarding: all 3 passengers are on board"},
                   Case{5, "in trigger check"}, Case{8, "Boarding: all 2 passengers are on board"},
                   Case{6, "in trigger check"}}) {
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
        // A fresh store: level 0 is the frontier, so only it opens the next level.
        EXPECT_EQ(keys::MissionCheck.get(e.prefs()), c.level == 0 ? 1 : 0) << c.level;
    }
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
        if (GamePlay::StopCo) return;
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

TEST(Levels, CheckLevelsPlaysEverySetLevelWithRoomToSpare) {
    std::string cmd = std::string(PICKUP_BINARY) + " --headless --check-levels --assets " PICKUP_ASSETS_DIR " 2>&1";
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
    int completed = 0;
    while (std::getline(lines, line))
        if (line.find("completed ") != std::string::npos && line.find("too tight") == std::string::npos) ++completed;
    EXPECT_EQ(completed, 14) << out;
    EXPECT_NE(out.find("14 of 14 levels completed, 0 too tight"), std::string::npos) << out;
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

// A drive scripted with held keys, as a designer writes one: START pressed, Up held, a short
// Right; the truck goes where the keys send it, and rolls to a stop once they are let go.
TEST(Levels, HeldKeysDriveTheTruckAsAPlayersKeysWould) {
    TempDir dir;
    Options o = headless_level(dir, 0);
    o.presses = {"DriveUI/InstructionPanel/Ok@0.5"};
    o.keys = {"Up@1-6", "Right@3-3.4"};
    Game game;
    std::string error;
    ASSERT_TRUE(game.init(o, error)) << error;
    ASSERT_TRUE(game.start());
    Engine& e = game.engine();
    auto until = [&](double t) {
        while (e.time().unscaled_time < t) ASSERT_TRUE(game.frame(1.0f / 60));
    };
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
