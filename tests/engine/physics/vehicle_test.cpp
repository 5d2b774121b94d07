/*
 * Drives a four-wheeled vehicle on flat ground and checks settling, acceleration, braking,
 * steering, ride height and ground contact. A shared rig builds the world, chassis and wheels;
 * tests let it settle for a second or more, apply torques or angles, step the world, and read the
 * vehicle or the chassis.
 */
#include "engine/physics/vehicle.h"
#include "tests/engine/physics/fixtures.h"

#include <gtest/gtest.h>

using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// The world owns the vehicle; car is only a borrowed pointer, obtained through the id, and must
// not be used once the chassis is destroyed.
struct Rig {
    World world;
    BodyId chassis;
    VehicleId id;
    Vehicle* car = nullptr;

    explicit Rig(float suspension = 0.3f) {
        BodyDef g;
        g.type = BodyType::static_body;
        ShapeDef gs;
        gs.half_extents = btVector3(500, 0.5f, 500);
        // The offset lowers the shape by its half height, which puts the ground's surface at y =
        // 0.
        gs.offset = btVector3(0, -0.5f, 0);
        g.shapes = {gs};
        world.create_body(g);
        BodyDef c;
        c.mass = 1500;
        c.position = btVector3(0, 1.2f, 0);
        c.center_of_mass = btVector3(0, -0.3f, 0);
        ShapeDef cs;
        cs.half_extents = btVector3(0.9f, 0.4f, 2.2f);
        c.shapes = {cs};
        chassis = world.create_body(c);
        VehicleDef v;
        // Wheels are added front pair first, so indices 0 and 1 are at z = 1.4 and 2 and 3 at the
        // rear. drive() relies on this order to steer only the front.
        for (float z : {1.4f, -1.4f})
            for (float x : {-0.85f, 0.85f}) {
                WheelDef w;
                w.connection = btVector3(x, -0.3f, z);
                w.suspension_distance = suspension;
                v.wheels.push_back(w);
            }
        id = world.create_vehicle(chassis, v);
        car = world.vehicle(id);
    }
    // The qualified name is required, because a plain run would find this member instead of the
    // shared helper.
    void run(float seconds) { engine::physics::testing::run(world, seconds); }
    btVector3 pos() { return world.transform(chassis).getOrigin(); }
    // Replaces all earlier inputs: leaving out steer or brake sets them back to zero.
    void drive(float torque, float steer = 0, float brake = 0) {
        for (int i = 0; i < 4; ++i) {
            car->set_motor_torque(i, torque);
            car->set_brake_torque(i, brake);
            if (i < 2) car->set_steer_angle(i, steer);
        }
    }
};

}  // namespace

TEST(WheelColliders, SettleGroundedAndAccelerateForward) {
    Rig r;
    ASSERT_NE(r.car, nullptr);
    r.run(1.5f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(r.car->grounded(i)) << i;
    EXPECT_NEAR(r.car->forward_speed(), 0.0f, 0.05f);
    r.drive(600);
    r.run(3);
    EXPECT_GT(r.car->forward_speed(), 6.0f);
    EXPECT_GT(r.pos().z(), 8.0f);
    EXPECT_NEAR(r.pos().x(), 0.0f, 0.3f);  // straight ahead
    EXPECT_GT(r.car->rpm(0), 50.0f);
}

TEST(WheelColliders, BrakesStopTheVehicle) {
    Rig r;
    r.run(1);
    r.drive(600);
    r.run(3);
    // Confirms real speed first, so that the final standstill is due to the brakes.
    ASSERT_GT(r.car->forward_speed(), 6.0f);
    r.drive(600, 0, 3000);  // the brake wins over the throttle
    r.run(3);
    EXPECT_NEAR(r.car->forward_speed(), 0.0f, 0.2f);
}

TEST(WheelColliders, PositiveSteerTurnsRight) {
    Rig r;
    r.run(1);
    r.drive(500, 0.35f);
    r.run(2.4f);
    // Column 2 of the rotation is the chassis' own z axis in world space, its forward direction.
    // An x part above 0.7 means it has turned by about 45 degrees or more.
    btVector3 fwd = r.world.transform(r.chassis).getBasis().getColumn(2);
    EXPECT_GT(r.pos().x(), 2.0f);
    EXPECT_GT(fwd.x(), 0.7f);  // a quarter turn towards +X
    EXPECT_GT(r.world.angular_velocity(r.chassis).y(), 0.5f);
    // Opposite steering must reverse a turn that is already under way, not just start one from
    // rest.
    r.drive(500, -0.35f);
    r.run(2.4f);
    EXPECT_LT(r.world.angular_velocity(r.chassis).y(), -0.5f);
}

TEST(WheelColliders, SuspensionDistanceChangesRideHeightAtRunTime) {
    // Starts at 0.2 and goes to 0.5 below, hence the expected rise of 0.3.
    Rig r(0.2f);
    r.run(2);
    const float low = r.pos().y();
    for (int i = 0; i < 4; ++i) r.car->set_suspension_distance(i, 0.5f);
    EXPECT_FLOAT_EQ(r.car->suspension_distance(2), 0.5f);
    r.run(2);
    const float high = r.pos().y();
    // Same load, same spring: the chassis rises by the change of rest length.
    EXPECT_NEAR(high - low, 0.3f, 0.03f);
    r.car->set_suspension_distance(0, -1.0f);  // refused
    EXPECT_FLOAT_EQ(r.car->suspension_distance(0), 0.5f);
}

TEST(WheelColliders, AirborneWheelsAreNotGrounded) {
    Rig r;
    r.run(1);
    // The move lifts the chassis 20 m, and a single step must be enough to clear the contacts left
    // from standing.
    r.world.set_transform(r.chassis, btVector3(0, 20, 0), btQuaternion::getIdentity());
    r.world.step(dt);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(r.car->grounded(i));
    EXPECT_FALSE(r.car->state(0).ground.valid());
}

TEST(WheelColliders, WheelsIgnoreTriggersAndDieWithTheirChassis) {
    Rig r;
    BodyDef t;
    t.type = BodyType::static_body;
    t.is_trigger = true;
    t.position = btVector3(0, 0.3f, 0);
    ShapeDef ts;
    ts.half_extents = btVector3(5, 0.3f, 5);
    t.shapes = {ts};
    r.world.create_body(t);
    // The trigger's top is at y = 0.6, so wheels resting on it would report a contact well above
    // the limit.
    r.run(1.5f);
    EXPECT_LT(r.car->state(0).contact_point.y(), 0.01f);  // stands on the ground, not the trigger top
    r.world.destroy_body(r.chassis);
    // Looking up the old id must give null instead of a stale pointer, and the world must still
    // step without the vehicle.
    EXPECT_EQ(r.world.vehicle(r.id), nullptr);
    r.world.step(dt);
}
