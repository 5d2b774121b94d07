/*
 * Checks small scene props by setting their fields, stepping the engine by hand and comparing the
 * resulting angles, positions and slider values. Step sizes are chosen on purpose, since some
 * props move per frame and others by elapsed time. References are assigned before the first tick,
 * which is when a component picks up its starting state. Tests that loop over cases build a new
 * engine for each, and the rest share the fixture's.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "game/missions/effects_manager.h"
#include "game/missions/slider_props.h"
#include "game/missions/turntables.h"
#include "game/missions/view_cameras.h"
#include "game/missions/wheel_visuals.h"

using namespace engine;

namespace {

// A lever with room on both sides, its return component started.
std::pair<Slider*, TractorUpDown*> make_lever(Engine& e) {
    auto* slider = e.create_object("Lever")->add_component<Slider>();
    // The range extends below zero so that a return which oversteps rest can be seen as a negative
    // value.
    slider->min_value = -100;
    slider->max_value = 100;
    auto* lever = e.create_object("Tractor")->add_component<TractorUpDown>();
    lever->SliderGame = slider;
    e.tick(0.01f);
    return {slider, lever};
}

struct Props : ::testing::Test {
    Engine engine;
    void run(float seconds, float dt = 0.02f) {
        // Adding dt repeatedly drifts a little, and without the small margin 0.15 s at 0.01 could
        // run a sixteenth tick instead of fifteen.
        for (float t = 0; t < seconds - 1e-5f; t += dt) engine.tick(dt);
    }
    // Measures heading from the forward vector, with 0 along +z and positive towards +x. The
    // result lies between -180 and 180, which is enough for the small turns tested here.
    static float yaw_degrees(const Object& o) {
        const Vec3 f = o.forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
};

TEST_F(Props, ALeverReturnsInStepsOfFiveAndStopsPastRest) {
    struct Case {
        float released_at;
        std::vector<float> after_each_tenth;  // values seen after 0.1 s, 0.2 s, ...
    };
    // Each step moves 5 towards rest and the lever stops once it has reached or crossed zero. From
    // 12 it goes 7, 2, then -3 and stays; from -8 it goes -3, then 2; from 0 it never moves.
    for (const Case& c : {Case{12, {7, 2, -3, -3}}, Case{-8, {-3, 2, 2}}, Case{0, {0, 0}}}) {
        Engine e;
        auto [slider, lever] = make_lever(e);
        slider->set_value(c.released_at);
        lever->DecIncSlider();
        for (size_t i = 0; i < c.after_each_tenth.size(); ++i) {
            // Ten ticks of 0.01 s make up the tenth of a second between steps.
            for (int f = 0; f < 10; ++f) e.tick(0.01f);
            EXPECT_FLOAT_EQ(slider->value, c.after_each_tenth[i]) << "released at " << c.released_at << ", step " << i;
        }
    }
}

TEST_F(Props, GrabbingTheLeverStopsItsReturn) {
    auto [slider, lever] = make_lever(engine);
    slider->set_value(40);
    lever->DecIncSlider();
    // Long enough for the first step at 0.1 s but not the second at 0.2 s, so the grab comes in
    // the middle of a return.
    run(0.15f, 0.01f);
    lever->Down();
    const float held = slider->value;
    // An unstopped return would have taken several more steps in this time. The last check, below
    // 40, proves that it had begun at all.
    run(0.5f, 0.01f);
    EXPECT_FLOAT_EQ(slider->value, held);
    EXPECT_LT(held, 40);
}

TEST_F(Props, TheTurntableTurnsOneDegreeAFrame) {
    // The turn is counted in frames, not seconds: half a second is 15 ticks and 15 degrees at 30
    // fps, but 30 of each at 60 fps.
    for (int fps : {30, 60}) {
        Engine e;
        Object* car = e.create_object("Car");
        // Placed away from the origin, so turning about the world's centre instead of its own
        // would show up as a changed position.
        car->set_position({3, 0, 0});
        car->add_component<RotateCar>();
        for (int f = 0; f < fps / 2; ++f) e.tick(1.0f / float(fps));  // half a second
        EXPECT_NEAR(yaw_degrees(*car), fps / 2.0f, 0.01f) << fps << " fps";
        EXPECT_NEAR(car->position().x, 3, 1e-4) << "turns in place";
    }
}

TEST_F(Props, TheSteeringWheelTurnsAgainstTheAmountAndTheFrontWheelsFollowDamped) {
    Object* wheel = engine.create_object("SteeringWheel");
    // Angles read back between 0 and 360, so this tilt of -25 is expected as 335 and the turn of
    // -40 as 320.
    wheel->set_euler_angles({-25, 0, 0});
    Object* fl = engine.create_object("FL");
    Object* fr = engine.create_object("FR");
    auto* s = wheel->add_component<SteeringWheelRotation>();
    s->frontLeftWheel = fl;
    s->frontRightWheel = fr;
    s->steeringWheelRotationAmount = 40;
    engine.tick(0.02f);
    EXPECT_NEAR(wheel->euler_angles().z, 320, 1e-3) << "-40 degrees";
    EXPECT_NEAR(wheel->euler_angles().x, 335, 1e-3) << "its tilt stays";
    // After a single frame the front wheels have reached 20 of the 40 asked for, and with a
    // positive sign, opposite to the steering wheel.
    for (Object* w : {fl, fr}) EXPECT_NEAR(w->euler_angles().y, 20, 1e-3) << w->name();
}

TEST_F(Props, OrbitCameraFollowsDragsWithinItsPitchLimits) {
    Object* target = engine.create_object("Truck");
    Object* cam = engine.create_object("Cam");
    // The orbit takes its starting pitch from the camera's own rotation, hence the 10 expected
    // after the first tick.
    cam->set_euler_angles({10, 0, 0});
    auto* orbit = cam->add_component<OrbitCam>();
    orbit->target = target;
    Input& in = Input::of(engine);
    engine.tick(0.02f);
    EXPECT_FLOAT_EQ(orbit->x, 0);
    EXPECT_NEAR(orbit->y, 10, 1e-3);
    EXPECT_NEAR((cam->position() - target->position()).length(), 10, 1e-3);

    in.feed_touch(0, TouchPhase::began, {100, 100});
    engine.tick(0.02f);
    in.feed_touch(0, TouchPhase::moved, {110, 100});  // 10 px right: 10 x 250 x 0.02 = 50 degrees
    engine.tick(0.02f);
    EXPECT_NEAR(orbit->x, 50, 1e-3);
    in.feed_touch(0, TouchPhase::moved, {110, 400});  // far up: pitch stops at its lower limit
    engine.tick(0.02f);
    EXPECT_FLOAT_EQ(orbit->y, -20);
    // The opposite drag, 800 px down, is large enough to run into the upper limit of 80.
    in.feed_touch(0, TouchPhase::moved, {110, -400});
    engine.tick(0.02f);
    EXPECT_FLOAT_EQ(orbit->y, 80);

    orbit->SetCameraBoolFalse();
    // 190 px to the right would swing the yaw far from 50 if drags were still read. The target
    // moves in the same frame to show that following does not depend on them.
    in.feed_touch(0, TouchPhase::moved, {300, -400});
    target->set_position({5, 0, 5});
    engine.tick(0.02f);
    EXPECT_NEAR(orbit->x, 50, 1e-3) << "drags do nothing";
    EXPECT_NEAR((cam->position() - target->position()).length(), 10, 1e-3) << "but the camera still follows";
}

TEST_F(Props, TheEffectPlayerMovesAndRestartsAnEffectAndRefusesAnUnknownOne) {
    Object* fx_object = engine.create_object("Confetti");
    auto* fx = fx_object->add_component<ParticleSystem>();
    auto* player = engine.create_object("Effects")->add_component<EffectsManager>();
    // Filled before the first tick, because starting the player stops the listed effects and
    // builds effectClips from them.
    player->effects = {fx};
    engine.tick(0.02f);
    // The player is looked up by engine, so each engine has its own.
    EXPECT_EQ(EffectsManager::Instance(engine), player);
    EXPECT_FALSE(fx->is_playing()) << "every effect stops at start";
    ASSERT_EQ(player->effectClips.size(), 1u);

    player->PlayEffect(0, {1, 2, 3});
    EXPECT_TRUE(fx->is_playing());
    EXPECT_EQ(fx_object->position(), (Vec3{1, 2, 3}));
    LogCapture logs;
    // The list holds one effect, so index 4 is out of range; the call has to log that and return
    // without playing anything.
    player->PlayEffect(4, {0, 0, 0});
    EXPECT_TRUE(logs.contains("no effect 4"));
}

}  // namespace
