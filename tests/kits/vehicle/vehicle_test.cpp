/*
 * Drives a pickup built in code over a flat ground box and checks how it rests, accelerates,
 * brakes, turns, rides on its springs and follows a route. A common fixture builds the engine,
 * ground and truck anew for a test and lets the truck settle, so driving starts from rest. The
 * tests then feed input axes or add an autopilot, advance simulated time, and read the truck's
 * pose and its controller. An axis fed once has to hold through the runs that follow, until it is
 * fed again.
 */
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/kits/vehicle/pickup_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace kits::vehicle;

namespace {

struct Drive : ::testing::Test {
    Engine engine;
    Object* truck = nullptr;
    VehicleController* car = nullptr;

    void SetUp() override {
        Object* g = engine.create_object("Ground");
        // The box is one unit high, so with its centre at -0.5 the top face lies at y = 0.
        g->set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>()->size = {1000, 1, 1000};
        truck = build_pickup(engine, "Pickup", {0, 1.0f, 0}, {}, mid_size_pickup());
        car = truck->get_component<VehicleController>();
        run(1.5);  // settle on the springs
    }
    // Time advances in steps of 0.02 s, so 1.5 s is about 75 steps; no wall clock is involved.
    void run(double seconds) { engine.run_for(seconds, 0.02f); }
    Input& input() { return Input::of(engine); }
    // Zero along +z and positive towards +x: a forward of (1, 0, 0) gives 90. The result wraps at
    // 180 degrees, so two headings can be subtracted only while the turn stays clear of that.
    float heading_deg() const {
        Vec3 f = truck->forward();
        return std::atan2(f.x, f.z) * k_rad2deg;
    }
};

}  // namespace

TEST_F(Drive, BuiltPickupIsTheActivePlayerVehicleAndRestsOnItsWheels) {
    EXPECT_EQ(VehicleKit::of(engine).active_player_vehicle(), car);
    EXPECT_TRUE(car->all_wheels_grounded());
    EXPECT_NEAR(car->forward_speed(), 0.0f, 0.05f);
    EXPECT_GT(truck->up().y, 0.999f);
}

TEST_F(Drive, AcceleratesOnFlatGroundThenTurnsBothWays) {
    input().feed_axis("Vertical", 1);
    run(4);
    const float v4 = car->forward_speed();
    EXPECT_GT(v4, 9.0f);    // brisk ...
    EXPECT_LT(v4, 20.0f);   // ... but a heavy truck, not a sports car
    EXPECT_GT(truck->position().z, 15.0f);
    EXPECT_NEAR(truck->position().x, 0.0f, 0.5f);
    input().feed_axis("Vertical", 0.5f);
    input().feed_axis("Horizontal", 1);
    // The truck has run straight along +z, so this is close to 0 and far from the wrap.
    const float before = heading_deg();
    run(2);
    EXPECT_GT(heading_deg() - before, 30.0f);  // turned right
    input().feed_axis("Horizontal", -1);
    run(4);
    // The left turn lasts twice as long as the right one, and must undo all but 10 of the 30 or
    // more degrees gained.
    EXPECT_LT(heading_deg(), before + 10.0f);  // and back left
    EXPECT_GT(truck->up().y, 0.9f);
}

TEST_F(Drive, BrakePedalStopsThenReverses) {
    input().feed_axis("Vertical", 1);
    run(3);
    ASSERT_GT(car->forward_speed(), 7.0f);
    input().feed_axis("Vertical", -1);
    // Only an upper bound is checked after this, since the truck may already be rolling backwards
    // on the same pedal.
    run(2.5);
    EXPECT_LT(car->forward_speed(), 0.5f);
    run(3);
    EXPECT_LT(car->forward_speed(), -2.0f);            // backing up
    // reverse_speed is a positive magnitude while backing up reads negative, hence the sign; 0.5
    // is slack.
    EXPECT_GE(car->forward_speed(), -car->tuning.reverse_speed - 0.5f);
}

TEST_F(Drive, SharpTurnsAtSpeedNeitherRollNorSpinIt) {
    input().feed_axis("Vertical", 1);
    run(5);
    ASSERT_GT(car->forward_speed(), 12.0f);
    float lowest_up = 1, fastest_yaw = 0;
    input().feed_axis("Horizontal", 1);  // full lock at speed
    // 200 steps make 4 s, sampled at every step so that a brief lean or yaw peak is not missed.
    for (int i = 0; i < 200; ++i) {
        run(0.02);
        lowest_up = std::min(lowest_up, truck->up().y);
        const float yaw = std::fabs(dot(truck->get_component<Rigidbody>()->angular_velocity(), truck->up()));
        // Yaw rate as a share of what the tightest circle gives, speed / radius, plus 0.6 rad/s of
        // slack that also keeps the divisor above zero at a standstill. At 12 m/s and a radius of
        // 6 the limit would be 12 / 6 + 0.6 = 2.6 rad/s.
        fastest_yaw = std::max(fastest_yaw, yaw / (std::fabs(car->forward_speed()) / car->tuning.min_turn_radius + 0.6f));
    }
    EXPECT_GT(lowest_up, 0.8f);      // never near tipping
    EXPECT_LE(fastest_yaw, 1.01f);   // within what the turning circle allows
    EXPECT_TRUE(car->all_wheels_grounded());
}

TEST_F(Drive, TorqueGoesOnlyToWheelsOnTheGround) {
    // Lift the truck: no wheel touches, so no wheel gets torque however hard the pedal.
    input().feed_axis("Vertical", 1);
    // Torque must be present before the lift, or the zeros checked afterwards would prove nothing.
    run(0.2);
    for (WheelCollider* w : car->wheels()) EXPECT_GT(w->motor_torque, 0.0f);
    truck->get_component<Rigidbody>()->move_to({0, 30, 0}, {});
    run(0.1);
    for (WheelCollider* w : car->wheels()) {
        EXPECT_FALSE(w->is_grounded());
        EXPECT_EQ(w->motor_torque, 0.0f);
    }
}

TEST_F(Drive, SuspensionDistanceChangesRideHeight) {
    const float base = truck->position().y;
    auto* kit = &VehicleKit::of(engine);
    VehicleKit::set_front_suspension_distance(kit->active_player_vehicle(), 0.6f);
    VehicleKit::set_rear_suspension_distance(kit->active_player_vehicle(), 0.6f);
    EXPECT_FLOAT_EQ(car->front_suspension_distance(), 0.6f);
    EXPECT_FLOAT_EQ(car->rear_suspension_distance(), 0.6f);
    // The springs need time to reach their new rest before the height is read.
    run(2);
    EXPECT_NEAR(truck->position().y - base, 0.25f, 0.04f);
    EXPECT_GT(truck->up().y, 0.999f);
    // Front only: the nose rises, the tail stays.
    VehicleKit::set_front_suspension_distance(car, 0.9f);
    run(2);
    // A forward y of 0.03 is a nose raised by about 1.7 degrees.
    EXPECT_GT(truck->forward().y, 0.03f);
    VehicleKit::set_rear_suspension_distance(nullptr, 1.0f);  // no vehicle: nothing happens
    // Still the 0.6 set earlier, so the null call did not fall back to the active vehicle.
    EXPECT_FLOAT_EQ(car->rear_suspension_distance(), 0.6f);
}

TEST_F(Drive, AutopilotReachesATarget150MetresAwayRoundOneCorner) {
    Object* corner = engine.create_object("Corner");
    corner->set_position({0, 0, 75});
    corner->set_rotation(Quat::look_rotation(Vec3::right()));
    Object* goal = engine.create_object("Goal");
    goal->set_position({75, 0, 75});
    auto* ap = engine.create_object("Driver")->add_component<Autopilot>();
    ap->route = {corner->ref(), goal->ref()};
    std::vector<double> times;
    ap->on_reached = [&](int, double t) { times.push_back(t); };
    const double start = engine.time().time;
    while (!ap->finished() && engine.time().time - start < 60) run(0.1);
    ASSERT_TRUE(ap->finished());
    ASSERT_EQ(times.size(), 2u);
    const double took = times[1] - start;
    EXPECT_LT(took, 25.0);  // about 150 m at truck pace with braking for the corner
    // 150 m in 8 s would be an average of almost 19 m/s; the 25 s limit above asks for only 6.
    EXPECT_GT(took, 8.0);   // and not faster than the top speed allows
    EXPECT_LT(distance(truck->position(), goal->position()), ap->arrive_radius + 1.0f);
    run(5);
    EXPECT_LT(car->speed(), 0.5f);  // stops at the end of the route
}

// Levels take checkpoints away as they are touched; a route target that goes before the car
// gets there is passed over, and the car drives on to the next.
TEST_F(Drive, AutopilotGoesOnWhenARouteTargetIsDestroyed) {
    Object* first = engine.create_object("First");
    first->set_position({0, 0, 40});
    Object* second = engine.create_object("Second");
    second->set_position({0, 0, 70});
    auto* ap = engine.create_object("Driver")->add_component<Autopilot>();
    ap->route = {first->ref(), second->ref()};
    std::vector<int> reached;
    ap->on_reached = [&](int i, double) { reached.push_back(i); };
    // Long enough to set off for the first target, far too short to cover the 40 units to it.
    run(0.5);
    engine.destroy(first);
    const double start = engine.time().time;
    while (!ap->finished() && engine.time().time - start < 30) run(0.1);
    ASSERT_TRUE(ap->finished());
    // The callback reports the index in the route as given: the second target stays 1 after the
    // first is gone.
    EXPECT_EQ(reached, (std::vector<int>{1})) << "only the second was driven to";
    EXPECT_LT(distance(truck->position(), second->position()), ap->arrive_radius + 1.0f);
}
