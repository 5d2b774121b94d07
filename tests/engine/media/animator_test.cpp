/*
 * Checks that an animator keeps named parameters and that one of them can set the speed of its
 * clip. The clip's time in turn moves the object up and down, so the tests read both the clip time
 * and the object's height.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/animator.h"

namespace engine {
namespace {

TEST(Animator, ParametersAreReadBackAndUnsetOnesAreZero) {
    Engine engine;
    auto* a = engine.create_object("Passanger")->add_component<Animator>();
    EXPECT_FLOAT_EQ(a->get_float("pess"), 0);
    EXPECT_FALSE(a->has_parameter("pess"));
    a->set_float("pess", 1.5f);
    a->set_bool("Walk", true);
    EXPECT_FLOAT_EQ(a->get_float("pess"), 1.5f);
    EXPECT_TRUE(a->get_bool("Walk"));
    a->set_trigger("Jump");
    a->reset_trigger("Jump");
    // A trigger that is set and then reset reads as false.
    EXPECT_FALSE(a->get_bool("Jump"));
}

TEST(Animator, TheSpeedParameterDrivesTheClipAndDisablingFreezesIt) {
    Engine engine;
    Object* o = engine.create_object("Walker");
    auto* a = o->add_component<Animator>();
    a->speed_parameter = "pess";
    a->bob_height = 0.5f;
    a->bob_cycles_per_second = 1;
    engine.tick(0);
    engine.tick(0.1f);
    EXPECT_FLOAT_EQ(a->clip_time(), 0) << "speed parameter still 0";
    a->set_float("pess", 2);
    for (int i = 0; i < 5; ++i) engine.tick(0.025f);  // 0.125 s at speed 2: a quarter cycle
    EXPECT_NEAR(a->clip_time(), 0.25f, 1e-4f);
    // A quarter of a cycle is the top of the bob, so the height equals bob_height.
    EXPECT_NEAR(o->local_position().y, 0.5f, 1e-4f);

    // Another mover shifts the object: the bob adds on top instead of snapping back.
    o->set_local_position(o->local_position() + Vec3{3, 0, 0});
    a->set_enabled(false);
    engine.tick(0.1f);
    EXPECT_NEAR(a->clip_time(), 0.25f, 1e-4f) << "a disabled animator holds its pose";
    a->set_enabled(true);
    // Clip time goes on from the held 0.25 to 0.5, half a cycle, where the bob crosses its middle
    // again; the shift of 3 in x stays.
    for (int i = 0; i < 5; ++i) engine.tick(0.025f);  // another quarter: back to the middle
    EXPECT_NEAR(o->local_position().x, 3, 1e-4f);
    EXPECT_NEAR(o->local_position().y, 0, 1e-4f);
}

}  // namespace
}  // namespace engine
