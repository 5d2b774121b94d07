// What the level's lever works beside a lift or a dock: the towed car's front wheels, and the
// orbit view over a lift while it moves.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/widgets.h"
#include "game/missions/lever_props.h"
#include "game/missions/level_autopilot.h"
#include "game/missions/slider_props.h"
#include "game/missions/view_cameras.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/app/level_game.h"

using namespace engine;
using level_test::TempDir;

namespace {

constexpr int k_parking = 2;

// How far the towed car's middle stands to the right of the truck's line, metres.
float off_line(const Object& car, const Object& truck) { return dot(car.position() - truck.position(), truck.right()); }

}  // namespace

// Parking with the towed car: the lever's panel reads CAR WHEELS and steers the car's rear
// wheels, as a tiller would: R swings its tail left of the truck's line, F right; let go, the
// lever springs back and the wheels run straight again.
TEST(LeverProps, TheLeverSteersTheTowedCarsTail) {
    for (const char* key : {"R", "F"}) {
        SCOPED_TRACE(key);
        TempDir dir;
        Options o = level_test::headless_level(dir, 7);
        o.level_set = k_parking;
        o.presses = {"DriveUI/InstructionPanel/Ok@0.5"};
        o.keys = {"Up@1-7", std::string(key) + "@3-6"};
        level_test::CommandLineGame run(o);
        Engine& e = run.engine();
        auto until = [&](double t) { run.until(t); };
        until(1);
        Object* lever_ui = e.find("LeverUI");
        ASSERT_TRUE(lever_ui && lever_ui->active_self()) << "the towing level shows the lever";
        EXPECT_EQ(e.find("LeverUI/Lever/Caption")->get_component<Text>()->text, "CAR WHEELS");
        Object* car = e.find("Levels/Level7/TowedCar");
        ASSERT_TRUE(car && car->active_in_hierarchy());
        auto* wheel = car->find_child("WheelRL")->get_component<WheelCollider>();
        auto* truck = kits::vehicle::VehicleKit::of(e).active_player_vehicle();
        ASSERT_TRUE(truck);
        until(3);
        EXPECT_FLOAT_EQ(wheel->steer_angle, 0) << "at rest the wheels run straight";
        const float before = off_line(*car, truck->object());
        until(6);
        const float left = std::string(key) == "R" ? 1.0f : -1.0f;
        EXPECT_NEAR(wheel->steer_angle, -left * 12, 0.1f) << "held at its end, the lever turns them 12 degrees";
        EXPECT_GT(left * (before - off_line(*car, truck->object())), 0.5f) << "the tail swings the way the lever says";
        until(9);
        EXPECT_FLOAT_EQ(wheel->steer_angle, 0) << "let go, the lever springs back and the wheels with it";
    }
}

// The lift's level: moving it swings the view out to an orbit round the lift, held still while
// the lever is worked; let go, a drag turns it; once the lift is up, the chase view is back.
TEST(LeverProps, TheLiftMovesUnderAnOrbitViewThatDragsTurnOnceTheLeverIsLetGo) {
    level_test::LevelGame run;
    Engine& e = run.start(9, {}, k_parking);
    Object* lift_prop = e.find("Levels/Level9/Props/lift0");
    ASSERT_TRUE(lift_prop);
    Object* view = lift_prop->find_child("OrbitView");
    Object* platform = lift_prop->find_child("Platform");
    ASSERT_TRUE(view && platform);
    auto* lift = platform->get_component<LiftPlatform>();
    EXPECT_FALSE(view->active_self()) << "the chase view until the lift moves";
    // The autopilot drives onto the lift and holds R.
    ASSERT_TRUE(run.run_until([&] { return lift->height() > 0.2f; }, 60));
    ASSERT_TRUE(view->active_self());
    auto* orbit = view->get_component<OrbitCam>();
    EXPECT_NEAR((view->position() - platform->position()).length(), orbit->distance, 0.01f) << "it circles the lift";
    Input& in = Input::of(e);
    auto drag = [&](int id) {
        const float before = orbit->x;
        in.feed_touch(id, TouchPhase::began, {640, 360});
        e.tick(1.0f / 60);
        in.feed_touch(id, TouchPhase::moved, {660, 360});
        e.tick(1.0f / 60);
        in.feed_touch(id, TouchPhase::ended, {660, 360});
        e.tick(1.0f / 60);
        return orbit->x - before;
    };
    EXPECT_FLOAT_EQ(drag(1), 0) << "held still while the lever is worked";

    // Let go halfway: the lever springs back, the lift stops, and a drag turns the view.
    e.find_component<LevelAutopilot>()->set_enabled(false);
    in.feed_key(Key::r, false);
    const float halfway = lift->height();
    ASSERT_TRUE(run.run_until([&] { return orbit->flag; }, 5));
    EXPECT_LT(lift->height(), lift->travel);
    EXPECT_NEAR(lift->height(), halfway, 0.1f);
    EXPECT_TRUE(view->active_self());
    EXPECT_GT(drag(2), 10.0f) << "20 px to the right turns it right";

    // Worked again (R, as a player would), the lift goes up and the chase view is back at the top.
    e.find_component<LevelAutopilot>()->set_enabled(true);
    ASSERT_TRUE(run.run_until([&] { return lift->height() >= lift->travel; }, 30));
    EXPECT_FALSE(view->active_self());
    run.play(60);
    ASSERT_TRUE(run.pilot.outcome());
    EXPECT_TRUE(run.pilot.outcome()->completed) << run.pilot.outcome()->reason;
}
