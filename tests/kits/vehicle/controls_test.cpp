/*
 * Feeds fingers, mouse, tilt and axes into the engine's Input and checks the throttle, brake and
 * steer that the vehicle kit makes of them. The Controls fixture builds a canvas with two mirrored
 * button sets, and its tests touch the objects of whichever set is active at their measured
 * positions. Touches and mouse moves reach the controls at the next tick, so the order is feed,
 * tick, then read player(). A tick also follows each change of input mode, to let the buttons
 * switch before they are touched. Two tests need no canvas and build a bare Engine for each case.
 */
#include "engine/input/input.h"
#include "engine/input/ui_bridge.h"
#include "engine/prefs/prefs.h"
#include "kits/vehicle/driving_buttons.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace kits::vehicle;

namespace {

// Both control sets on a canvas: five touch elements per side.
struct Controls : test::UiFixture {
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    MobileDrivingButtons* buttons = nullptr;
    Object* left_panel = nullptr;
    Object* right_panel = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        engine.set_prefs(prefs.get());
        connect_input_to_ui(engine);
    }
    // Multiplies only the x positions by side, so gas at 500 moves to -500 in the mirrored set
    // while heights stay the same. The wheel spans x from -560 to -340 and so overlaps both
    // steering buttons, which works because the input mode never leaves the wheel and those
    // buttons active together.
    MobileDrivingButtons::Set make_set(Object* panel, float side) {
        auto button = [&](const char* name, Vec2 at) {
            Object* o = element(name, {side * at.x, at.y}, {120, 120}, panel);
            o->add_component<DrivingButton>();
            return o->ref();
        };
        MobileDrivingButtons::Set s;
        s.gas = button("Gas", {500, -200});
        s.brake = button("Brake", {350, -200});
        s.steer_left = button("Left", {-520, -200});
        s.steer_right = button("Right", {-380, -200});
        Object* wheel = element("Wheel", {side * -450, -150}, {220, 220}, panel);
        wheel->add_component<SteeringWheelControl>();
        s.steering_wheel = wheel->ref();
        return s;
    }
    void build(int drive_side) {
        // Set before the buttons exist, so that the side is already known when they choose a
        // panel.
        VehicleKit::of(engine).drive_side = [drive_side] { return drive_side; };
        left_panel = engine.create_object("LeftPanel", canvas_object);
        left_panel->add_component<RectTransform>()->anchor_max = {1, 1};
        right_panel = engine.create_object("RightPanel", canvas_object);
        right_panel->add_component<RectTransform>()->anchor_max = {1, 1};
        Object* holder = engine.create_object("DrivingButtons");
        buttons = holder->add_component<MobileDrivingButtons>();
        buttons->left_panel = left_panel->ref();
        buttons->right_panel = right_panel->ref();
        // The panels and sets are filled in after the component was added, so they must be
        // complete before the first tick, when the component picks its side and copies that set to
        // active.
        buttons->left = make_set(left_panel, 1);
        buttons->right = make_set(right_panel, -1);  // mirrored
        engine.tick(0);
        engine.tick(0.02f);
    }
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre. The result is fed
    // straight back as a touch position, so canvas and screen coordinates have to agree in this
    // fixture.
    Vec2 centre_of(const Ref<Object>& o) {
        auto c = o->get_component<RectTransform>()->world_corners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    DriveInput player() { return VehicleKit::of(engine).player_input(engine); }
};

}  // namespace

TEST_F(Controls, SideOnePicksTheRightPanelAnyOtherValueTheLeft) {
    struct Case {
        int drive_side;
        bool right;
    };
    // The value 7 separates "anything but 1" from "0 only": it has to choose the left panel and be
    // reported by side() as 0.
    for (Case c : {Case{0, false}, Case{1, true}, Case{7, false}}) {
        Engine e;
        VehicleKit::of(e).drive_side = [side = c.drive_side] { return side; };
        // Plain objects are enough here, because the test compares only which references were
        // chosen and which panel is active.
        auto part = [&](const char* n) { return e.create_object(n)->ref(); };
        auto* b = e.create_object("Buttons")->add_component<MobileDrivingButtons>();
        Ref<Object> lp = part("L"), rp = part("R");
        b->left_panel = lp;
        b->right_panel = rp;
        b->left = {part("lg"), part("lb"), part("ll"), part("lr"), part("lw")};
        b->right = {part("rg"), part("rb"), part("rl"), part("rr"), part("rw")};
        e.tick(0);
        const auto& want = c.right ? b->right : b->left;
        EXPECT_EQ(b->side(), c.right ? 1 : 0) << c.drive_side;
        EXPECT_EQ(rp->active_self(), c.right) << c.drive_side;
        EXPECT_EQ(lp->active_self(), !c.right) << c.drive_side;
        EXPECT_EQ(b->active.gas, want.gas) << c.drive_side;
        EXPECT_EQ(b->active.brake, want.brake) << c.drive_side;
        EXPECT_EQ(b->active.steer_left, want.steer_left) << c.drive_side;
        EXPECT_EQ(b->active.steer_right, want.steer_right) << c.drive_side;
        EXPECT_EQ(b->active.steering_wheel, want.steering_wheel) << c.drive_side;
    }
}

TEST(ControlsScene, TheSceneSetsTheStartingInputModeOrLeavesIt) {
    struct Case {
        int input_mode;
        MobileInputMode expected;
    };
    for (Case c : {Case{-1, MobileInputMode::gyro}, Case{0, MobileInputMode::touch_screen},
                   Case{2, MobileInputMode::steering_wheel}, Case{5, MobileInputMode::gyro}}) {
        Engine e;
        // Gyro is in place beforehand, so a case that leaves the mode alone shows up as gyro. That
        // is what -1 and 5 must do, while 0 and 2 replace it.
        VehicleKit::of(e).set_mobile_input_mode(MobileInputMode::gyro);  // as an earlier scene left it
        Object* o = e.create_object("Buttons");
        // Switched off while the component is added, so input_mode can be filled in before the
        // component wakes. Switching it on then applies the mode at once, with no tick; added to
        // an active object, it would wake with its default value.
        o->set_active(false);
        o->add_component<MobileDrivingButtons>()->input_mode = c.input_mode;
        o->set_active(true);
        EXPECT_EQ(VehicleKit::of(e).mobile_input_mode(), c.expected) << c.input_mode;
    }
}

TEST_F(Controls, TouchButtonsDriveAndSteerInTouchMode) {
    build(0);
    Input& in = Input::of(engine);
    VehicleKit::of(engine).set_mobile_input_mode(MobileInputMode::touch_screen);
    // Gives the buttons a tick to swap: in touch mode the wheel goes and the steering buttons
    // stay.
    engine.tick(0.02f);
    EXPECT_FALSE(buttons->active.steering_wheel->active_self());
    EXPECT_TRUE(buttons->active.steer_right->active_self());
    in.feed_touch(1, TouchPhase::began, centre_of(buttons->active.gas));
    in.feed_touch(2, TouchPhase::began, centre_of(buttons->active.steer_right));
    engine.tick(0.02f);
    DriveInput d = player();
    EXPECT_EQ(d.throttle, 1.0f);
    EXPECT_EQ(d.steer, 1.0f);
    // One finger leaves the right button and another lands on the left within the same tick. Both
    // have to be taken in, giving -1; if the release were missed, the two buttons would be held at
    // once.
    in.feed_touch(2, TouchPhase::ended, centre_of(buttons->active.steer_right));
    in.feed_touch(3, TouchPhase::began, centre_of(buttons->active.steer_left));
    engine.tick(0.02f);
    EXPECT_EQ(player().steer, -1.0f);
    // Only the gas finger lifts; the finger on the left button stays down, so releasing one
    // control must not depend on the others.
    in.feed_touch(1, TouchPhase::ended, centre_of(buttons->active.gas));
    engine.tick(0.02f);
    EXPECT_EQ(player().throttle, 0.0f);
}

TEST_F(Controls, DraggingTheWheelSteersAndItSpringsBack) {
    build(1);  // the right-hand set this time
    Input& in = Input::of(engine);
    VehicleKit::of(engine).set_mobile_input_mode(MobileInputMode::steering_wheel);
    engine.tick(0.02f);
    ASSERT_TRUE(buttons->active.steering_wheel->active_in_hierarchy());
    EXPECT_FALSE(buttons->active.steer_left->active_self());
    const Vec2 c = centre_of(buttons->active.steering_wheel);
    // The mouse is the first touch: grab the rim at the top and drag it a quarter turn right.
    in.feed_mouse_button(0, true, c + Vec2{0, 100});
    engine.tick(0.02f);
    // Angles run clockwise from the top, hence sine for x and cosine for y: 0 degrees is (0, 100)
    // and 90 degrees is (100, 0). Moving in steps of ten makes the wheel add up nine small turns
    // instead of taking one jump.
    for (int deg = 10; deg <= 90; deg += 10) {
        const float r = float(deg) * k_deg2rad;
        in.feed_mouse_motion(c + Vec2{100 * std::sin(r), 100 * std::cos(r)}, {1, 0});
        engine.tick(0.02f);
    }
    auto* wheel = buttons->active.steering_wheel->get_component<SteeringWheelControl>();
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    // Steer is the wheel's angle as a share of its max_angle, so a quarter turn gives full steer
    // only if max_angle is 90.
    EXPECT_NEAR(player().steer, 90.0f / wheel->max_angle, 0.01f);
    in.feed_mouse_button(0, false, c + Vec2{100, 0});
    // Half a second has to be enough to spring back from 90 degrees. The check is for exactly
    // zero, so the wheel must stop at its rest position and not merely approach it.
    engine.run_for(0.5, 0.02f);
    EXPECT_EQ(wheel->angle(), 0.0f);
}

TEST_F(Controls, TiltSteersInGyroModeAndKeysDriveInEveryMode) {
    build(0);
    Input& in = Input::of(engine);
    VehicleKit& kit = VehicleKit::of(engine);
    kit.set_mobile_input_mode(MobileInputMode::gyro);
    engine.tick(0.02f);
    EXPECT_FALSE(buttons->active.steer_left->active_self());
    EXPECT_FALSE(buttons->active.steering_wheel->active_self());
    EXPECT_TRUE(buttons->active.gas->active_self());
    EXPECT_EQ(player().steer, 0.0f);  // no sensor fed: no tilt
    in.feed_acceleration({-0.2f, -0.98f, 0});
    // Steer is the sideways acceleration times the kit's sensitivity. No tick comes between
    // feeding and reading, since the tilt is read when player() is called.
    EXPECT_NEAR(player().steer, -0.2f * kit.tilt_sensitivity, 1e-5f);
    // Back to level, so that in the gyro round below the steer comes from the axis alone.
    in.feed_acceleration({0, -1, 0});
    for (MobileInputMode m : {MobileInputMode::touch_screen, MobileInputMode::gyro, MobileInputMode::steering_wheel}) {
        kit.set_mobile_input_mode(m);
        in.feed_axis("Horizontal", 0.6f);
        // One vertical axis serves both pedals: -1 becomes full brake with no throttle. The
        // horizontal 0.6 has to come through unchanged in each mode.
        in.feed_axis("Vertical", -1);
        engine.tick(0.02f);
        DriveInput d = player();
        EXPECT_FLOAT_EQ(d.steer, 0.6f) << int(m);
        EXPECT_FLOAT_EQ(d.brake, 1.0f) << int(m);
        EXPECT_FLOAT_EQ(d.throttle, 0.0f) << int(m);
    }
}

// Gas under one finger and the wheel under another at once; a third finger that lands on the
// wheel while it is held turns nothing, and lifting it leaves the wheel with its own finger.
TEST_F(Controls, TwoFingersDriveAndSteerAndTheWheelFollowsOnlyItsOwn) {
    build(0);
    Input& in = Input::of(engine);
    VehicleKit::of(engine).set_mobile_input_mode(MobileInputMode::steering_wheel);
    engine.tick(0.02f);
    auto* wheel = buttons->active.steering_wheel->get_component<SteeringWheelControl>();
    const Vec2 c = centre_of(buttons->active.steering_wheel);
    // Gives a point on the wheel by its clockwise angle from the top. At 100 px from the centre it
    // stays inside the wheel's radius of 110.
    auto rim = [&](float deg) { return c + Vec2{100 * std::sin(deg * k_deg2rad), 100 * std::cos(deg * k_deg2rad)}; };
    in.feed_touch(1, TouchPhase::began, centre_of(buttons->active.gas));
    in.feed_touch(2, TouchPhase::began, rim(0));
    engine.tick(0.02f);
    for (int deg = 10; deg <= 60; deg += 10) {
        in.feed_touch(2, TouchPhase::moved, rim(float(deg)));
        engine.tick(0.02f);
    }
    // The third finger sweeps 60 degrees anticlockwise, from -30 to -90. Had the wheel followed
    // it, the angle would have dropped from 60 to about 0, so staying near 60 shows the sweep was
    // ignored.
    in.feed_touch(3, TouchPhase::began, rim(-30));
    in.feed_touch(3, TouchPhase::moved, rim(-90));
    engine.tick(0.02f);
    EXPECT_NEAR(wheel->angle(), 60.0f, 0.5f) << "the third finger turns nothing";
    in.feed_touch(3, TouchPhase::ended, rim(-90));
    // The first wheel finger moves on from 60 to 90 degrees after the extra finger has lifted, all
    // within one tick. The wheel has to add just those 30 degrees and still count as held.
    in.feed_touch(2, TouchPhase::moved, rim(90));
    engine.tick(0.02f);
    DriveInput d = player();
    EXPECT_EQ(d.throttle, 1.0f);
    EXPECT_NEAR(d.steer, 90.0f / wheel->max_angle, 0.01f);
    EXPECT_TRUE(wheel->held());
}

// A finger that slides off a pedal lets it go and presses it again on its way back; the wheel lets
// go of a finger that strays well past its rim and springs back until the finger returns. Two
// fingers on one pedal hold it until both lift, and leaving the screen lets go of everything.
TEST_F(Controls, AFingerThatLeavesAControlLetsItGo) {
    build(0);
    Input& in = Input::of(engine);
    VehicleKit::of(engine).set_mobile_input_mode(MobileInputMode::steering_wheel);
    engine.tick(0.02f);
    auto* wheel = buttons->active.steering_wheel->get_component<SteeringWheelControl>();
    const Vec2 gas = centre_of(buttons->active.gas), brake = centre_of(buttons->active.brake);
    const Vec2 c = centre_of(buttons->active.steering_wheel);
    in.feed_touch(1, TouchPhase::began, gas);
    in.feed_touch(2, TouchPhase::began, c + Vec2{0, 100});
    in.feed_touch(2, TouchPhase::moved, c + Vec2{100, 0});  // a quarter turn right
    engine.tick(0.02f);
    ASSERT_EQ(player().throttle, 1.0f);
    ASSERT_NEAR(wheel->angle(), 90.0f, 0.5f);

    in.feed_touch(1, TouchPhase::moved, brake);  // off the gas, onto the brake it never took
    in.feed_touch(2, TouchPhase::moved, c + Vec2{400, 0});  // 400 px out: past 1.5 radii of 110
    // Five ticks give the wheel time to turn back some way, though how far is left open; the check
    // asks only for less than 90.
    engine.run_for(0.1, 0.02f);
    DriveInput d = player();
    EXPECT_EQ(d.throttle, 0.0f);
    EXPECT_EQ(d.brake, 0.0f);
    EXPECT_FALSE(wheel->held());
    EXPECT_LT(wheel->angle(), 90.0f) << "springing back";

    in.feed_touch(1, TouchPhase::moved, gas);
    in.feed_touch(2, TouchPhase::moved, c + Vec2{0, -100});  // back within reach: takes it as it is
    engine.tick(0.02f);
    // The finger comes back at the bottom of the wheel, half a turn from where it first took hold.
    // The wheel must keep its present angle and count turning from there, so this value is the
    // start for the next check.
    const float taken_at = wheel->angle();
    in.feed_touch(2, TouchPhase::moved, c + Vec2{-100, 0});  // a quarter turn on, clockwise
    engine.tick(0.02f);
    EXPECT_EQ(player().throttle, 1.0f);
    // The turn is capped at max_angle. A wheel caught at 40 degrees, for example, should reach
    // 130, or max_angle if that is lower.
    EXPECT_NEAR(wheel->angle(), std::min(taken_at + 90.0f, wheel->max_angle), 1.0f);

    // The new finger lands before the old one lifts, so the pedal has a finger on it throughout
    // and the throttle must not drop.
    in.feed_touch(3, TouchPhase::began, gas);
    in.feed_touch(1, TouchPhase::ended, gas);
    engine.tick(0.02f);
    EXPECT_EQ(player().throttle, 1.0f) << "the second finger still holds it";
    // Two fingers are still down, one on the gas and one on the wheel. Neither gets an ended phase
    // of its own, so this call alone has to free both controls; the second that follows lets the
    // wheel return to exactly zero.
    in.release_all();
    engine.run_for(1, 0.02f);
    d = player();
    EXPECT_EQ(d.throttle, 0.0f);
    EXPECT_FALSE(wheel->held());
    EXPECT_EQ(wheel->angle(), 0.0f);
}
