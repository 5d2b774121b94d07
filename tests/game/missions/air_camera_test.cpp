#include <gtest/gtest.h>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/missions/view_cameras.h"
#include "tests/kits/vehicle/pickup_numbers.h"

using namespace engine;

// The air camera follows the front wheels: both off the ground above the set height shows it,
// one wheel down changes nothing, both down hides it.
TEST(AirCamera, ShowsInTheAirStaysOnOneWheelAndHidesOnBoth) {
    Engine e;
    Object* ground = e.create_object("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<BoxCollider>()->size = {400, 1, 400};
    Object* truck = kits::vehicle::build_pickup(e, "Pickup", {0, 1.0f, 0}, {}, mid_size_pickup());
    Object* cam = e.create_object("AirCamera");
    auto* check = truck->add_component<CheckWheel>();
    check->WheelLF = truck->find_child("WheelFL")->get_component<WheelCollider>();
    check->WheelRf = truck->find_child("WheelFR")->get_component<WheelCollider>();
    check->Camera = cam;
    check->pos = 2;
    e.run_for(1.5, 0.02f);
    EXPECT_FALSE(cam->active_self()) << "standing on both wheels";

    auto* body = truck->get_component<Rigidbody>();
    body->set_kinematic(true);
    body->move_to({0, 8, 0}, Quat::identity());
    e.run_for(0.1, 0.02f);
    EXPECT_TRUE(cam->active_self()) << "both front wheels in the air";

    // A block under the left front wheel only: that wheel touches, the right one hangs.
    const Vec3 fl = truck->find_child("WheelFL")->position();
    Object* block = e.create_object("Block");
    block->set_position({fl.x, 3, fl.z});
    block->add_component<BoxCollider>()->size = {0.6f, 10, 0.6f};
    body->move_to({0, 8.3f, 0}, Quat::identity());
    e.run_for(0.1, 0.02f);
    ASSERT_TRUE(check->isGroundedLF);
    ASSERT_FALSE(check->isGroundedRF);
    EXPECT_TRUE(cam->active_self()) << "one wheel down keeps the camera";

    e.destroy(block);
    body->set_kinematic(false);
    e.run_for(3, 0.02f);  // falls and lands on both
    EXPECT_TRUE(check->isGroundedLF && check->isGroundedRF);
    EXPECT_FALSE(cam->active_self());
}
