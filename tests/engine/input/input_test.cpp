/*
 * Feeds raw key, mouse, stick and touch events into the engine's input and checks what game code
 * reads back frame by frame. The pattern is to feed first and then tick. Down and up edges, mouse
 * movement and touch phases last for one frame, so those reads are made from a component's update
 * during the tick. The later tests connect input to the UI and follow the same events on to
 * pointer handlers, focus and button clicks. Scripted steps are played through the same path, to
 * show that they arrive as real devices' events do.
 */
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/ui_bridge.h"
#include "engine/core/log.h"
#include "engine/ui/panel.h"
#include "tests/engine/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include "engine/core/overlay.h"

#include <functional>

using namespace engine;

namespace {

// Runs a check inside the frame's update, where game code reads input.
struct Probe : Component {
    std::function<void()> check;
    // Clears the check once it has run, so a later tick made without frame() cannot repeat it.
    void update() override {
        if (check) check();
        check = nullptr;
    }
};

// Members are initialised in the order they are declared, and both in and probe are made from
// engine, so engine has to stay first.
struct InputTest : ::testing::Test {
    Engine engine;
    Input& in = Input::of(engine);
    Probe* probe = engine.create_object("Probe")->add_component<Probe>();
    void SetUp() override { engine.tick(0); }  // the engine's first frame has no length
    // The check runs inside the tick, before this returns, so a lambda may safely capture the
    // test's locals by reference. Without a check it just moves time on.
    void frame(float dt = 0.02f, std::function<void()> check = nullptr) {
        probe->check = std::move(check);
        engine.tick(dt);
    }
};

}  // namespace

// Opposite keys add up to 0, and then the source with the larger magnitude wins whole: A gives -1
// against the stick's 0.6, so the result is -1 and not -0.4. A stick past the dead zone keeps its
// own value, 0.5 staying 0.5. The raw reads need no tick after the feed.
TEST_F(InputTest, NamedAxesCombineKeysStickAndScriptByLargestMagnitude) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        float stick_x, stick_y, scripted_h;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 0, 0},
        {"D", {Key::d}, 0, 0, 0, 1, 0},
        {"left arrow", {Key::left_arrow}, 0, 0, 0, -1, 0},
        {"A and D cancel", {Key::a, Key::d}, 0, 0, 0, 0, 0},
        {"W and down arrow cancel", {Key::w, Key::down_arrow}, 0, 0, 0, 0, 0},
        {"S", {Key::s}, 0, 0, 0, 0, -1},
        {"stick inside dead zone", {}, 0.15f, -0.1f, 0, 0, 0},
        {"stick past dead zone", {}, 0.5f, -0.8f, 0, 0.5f, -0.8f},
        {"key beats weaker stick", {Key::a}, 0.6f, 0, 0, -1, 0},
        {"script beats weaker stick", {}, 0.4f, 0, -0.7f, -0.7f, 0},
    };
    // Every row gets its own engine, since keys and axes stay as they were fed and would leak into
    // the next row.
    for (const Case& c : cases) {
        Engine e;
        Input& i = Input::of(e);
        for (Key k : c.keys) i.feed_key(k, true);
        i.feed_gamepad_axis(GamepadAxis::left_x, c.stick_x);
        i.feed_gamepad_axis(GamepadAxis::left_y, c.stick_y);
        if (c.scripted_h != 0) i.feed_axis("Horizontal", c.scripted_h);
        EXPECT_FLOAT_EQ(i.get_axis_raw("Horizontal"), c.horizontal) << c.name;
        EXPECT_FLOAT_EQ(i.get_axis_raw("Vertical"), c.vertical) << c.name;
    }
}

TEST_F(InputTest, KeyAxesEaseInOutAndSnapThroughZeroOnReversal) {
    in.feed_key(Key::d, true);
    frame(0.1f);
    EXPECT_NEAR(in.get_axis("Horizontal"), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(in.get_axis_raw("Horizontal"), 1.0f);
    frame(0.1f);
    // D has now been held for 0.4 s, which at 3 per second would be 1.2, so this checks the stop
    // at 1.
    frame(0.2f);
    EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), 1.0f);
    in.feed_key(Key::d, false);
    in.feed_key(Key::a, true);
    frame(0.1f);
    EXPECT_NEAR(in.get_axis("Horizontal"), -0.3f, 1e-4f);  // from 0, not from +1
    in.feed_key(Key::a, false);
    frame(0.05f);
    EXPECT_NEAR(in.get_axis("Horizontal"), -0.15f, 1e-4f);  // eases back
    // A step of 3 with 0.15 left to go must end at 0, not swing over to the other side.
    frame(1.0f);
    EXPECT_FLOAT_EQ(in.get_axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, KeyDownAndUpLastOneFrame) {
    // Counts the checks that really ran. A lambda that was never called would otherwise let the
    // test pass with nothing tested.
    int seen = 0;
    in.feed_key(Key::left_shift, true);
    frame(0.02f, [&] {
        ++seen;
        EXPECT_TRUE(in.get_key(Key::left_shift));
        EXPECT_TRUE(in.get_key_down(Key::left_shift));
    });
    frame(0.02f, [&] {
        ++seen;
        EXPECT_TRUE(in.get_key(Key::left_shift));
        EXPECT_FALSE(in.get_key_down(Key::left_shift));
    });
    in.feed_key(Key::left_shift, false);
    frame(0.02f, [&] {
        ++seen;
        EXPECT_FALSE(in.get_key(Key::left_shift));
        EXPECT_TRUE(in.get_key_up(Key::left_shift));
    });
    in.feed_key(Key::left_shift, false);  // a repeat release is no new edge
    frame(0.02f, [&] {
        ++seen;
        EXPECT_FALSE(in.get_key_up(Key::left_shift));
    });
    EXPECT_EQ(seen, 4);
    // Key::none is what key_from_name returns for an unknown name, so it has to read as not held.
    EXPECT_FALSE(in.get_key(Key::none));
}

// Movements fed before one tick add up: 10 and 5 make 15, read as 1.5 at a scale of 0.1. A frame
// without movement reads 0 and does not keep the last value.
TEST_F(InputTest, MouseAxesAreThisFramesMovement) {
    in.feed_mouse_motion({100, 100}, {10, -4});
    in.feed_mouse_motion({105, 100}, {5, 0});
    frame(0.02f, [&] {
        EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse X"), 1.5f);
        EXPECT_FLOAT_EQ(in.get_axis("Mouse Y"), -0.4f);
    });
    frame(0.02f, [&] { EXPECT_FLOAT_EQ(in.get_axis_raw("Mouse X"), 0.0f); });
    LogCapture log;
    // An unknown axis name reads as 0 and leaves a log line, so a misspelt name does not stop the
    // game.
    EXPECT_FLOAT_EQ(in.get_axis("Jump"), 0.0f);
    EXPECT_TRUE(log.contains("no axis named \"Jump\""));
}

// Several moves in one frame become one touch whose delta runs from the last frame's position:
// from (100, 100) through (104, 100) to (110, 97) is (10, -3). A finger without news turns
// stationary, and an ended one is reported for one frame before it leaves the list.
TEST_F(InputTest, TouchesCarryPhaseAndMovementSinceTheLastFrame) {
    auto expect_touch = [&](TouchPhase phase, Vec2 delta) {
        // phase and delta are copied because expect_touch has returned by the time the frame runs
        // this check, and references to its parameters would dangle.
        return [&, phase, delta] {
            ASSERT_EQ(in.touch_count(), 1);
            EXPECT_EQ(in.get_touch(0).finger_id, 3);
            EXPECT_EQ(in.get_touch(0).phase, phase);
            EXPECT_EQ(in.get_touch(0).delta_position, delta);
        };
    };
    in.feed_touch(3, TouchPhase::began, {100, 100});
    frame(0.02f, expect_touch(TouchPhase::began, {0, 0}));
    frame(0.02f, expect_touch(TouchPhase::stationary, {0, 0}));
    in.feed_touch(3, TouchPhase::moved, {104, 100});
    in.feed_touch(3, TouchPhase::moved, {110, 97});
    frame(0.02f, expect_touch(TouchPhase::moved, {10, -3}));
    frame(0.02f, expect_touch(TouchPhase::stationary, {0, 0}));
    in.feed_touch(3, TouchPhase::ended, {111, 97});
    frame(0.02f, expect_touch(TouchPhase::ended, {1, 0}));
    frame(0.02f, [&] { EXPECT_EQ(in.touch_count(), 0); });
    in.feed_touch(9, TouchPhase::moved, {1, 1});  // no such finger: ignored
    frame(0.02f, [&] { EXPECT_EQ(in.touch_count(), 0); });
}

// A press at (50, 60) and a move to (58, 60) before the same tick read as one touch with a delta
// of (8, 0). The mouse button reads stay available beside it.
TEST_F(InputTest, LeftMouseButtonIsTheFirstTouch) {
    in.feed_mouse_button(0, true, {50, 60});
    in.feed_mouse_motion({58, 60}, {8, 0});
    frame(0.02f, [&] {
        ASSERT_EQ(in.touch_count(), 1);
        EXPECT_EQ(in.get_touch(0).finger_id, Input::mouse_finger);
        EXPECT_EQ(in.get_touch(0).delta_position, (Vec2{8, 0}));
        EXPECT_TRUE(in.get_mouse_button_down(0));
    });
    in.feed_mouse_button(0, false, {58, 60});
    // Uses up the frame in which the touch is reported as ended, so that the next count of 0 is
    // about hovering alone.
    frame();
    in.feed_mouse_motion({70, 60}, {12, 0});  // hovering is no touch
    frame(0.02f, [&] { EXPECT_EQ(in.touch_count(), 0); });
}

// The runs stop at about 0.3, 0.6 and 1.1 s, well away from the steps at 0, 0.5 and 1 s, so frame
// rounding cannot decide the result. At 0.3 s an eased key axis would read 0.9, so the 1.0 here
// also shows that a scripted axis is taken without easing.
TEST_F(InputTest, ScriptPlaysItsStepsOnTime) {
    Object* o = engine.create_object("Script");
    auto* s = o->add_component<InputScript>();
    s->steps = {{0.0f, "Vertical", "", 1.0f}, {0.5f, "", "left shift", 1.0f}, {1.0f, "Vertical", "", 0.0f}};
    engine.run_for(0.3, 0.02f);
    EXPECT_FLOAT_EQ(in.get_axis("Vertical"), 1.0f);
    EXPECT_FALSE(in.get_key(Key::left_shift));
    engine.run_for(0.3, 0.02f);
    EXPECT_TRUE(in.get_key(Key::left_shift));
    engine.run_for(0.5, 0.02f);
    EXPECT_FLOAT_EQ(in.get_axis("Vertical"), 0.0f);
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(key_from_name("q"), Key::q);
    EXPECT_EQ(key_from_name("7"), Key::alpha7);
    EXPECT_EQ(key_from_name("hyper"), Key::none);
}

namespace {

// Puts all three handlers' events in one list, so a test checks their order as well as their
// number.
struct PadRecorder : Component {
    std::vector<std::string> events;
    void on_pointer_down(const PointerEvent&) override { events.push_back("down"); }
    void on_pointer_drag(const PointerEvent&) override { events.push_back("drag"); }
    void on_pointer_up(const PointerEvent&) override { events.push_back("up"); }
};

using InputToUi = test::UiFixture;

}  // namespace

// Finger 1 starts on the pad and finger 2 beside it. Being over the UI follows where the finger is
// now, so it turns false once finger 1 is dragged off. The pad that took the press still gets the
// drag and the release, even 500 away.
TEST_F(InputToUi, TouchesReachTheElementUnderThemAndAnswerOverUi) {
    Input& in = Input::of(engine);
    connect_input_to_ui(engine);
    Object* pad = element("Pad", {-400, 0}, {300, 300});
    auto* rec = pad->add_component<PadRecorder>();
    engine.tick(0.02f);
    const Vec2 on_pad = at({-400, 0}), off_pad = at({400, 0});
    EXPECT_TRUE(in.is_over_ui(on_pad));
    EXPECT_FALSE(in.is_over_ui(off_pad));

    in.feed_touch(1, TouchPhase::began, on_pad);
    in.feed_touch(2, TouchPhase::began, off_pad);  // on the 3D view: the UI ignores it
    engine.tick(0.02f);
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_TRUE(in.get_touch(0).began_over_ui);
    EXPECT_FALSE(in.get_touch(1).began_over_ui);
    EXPECT_TRUE(in.is_touch_over_ui(1));
    EXPECT_FALSE(in.is_touch_over_ui(2));
    in.feed_touch(1, TouchPhase::moved, on_pad + Vec2{500, 0});  // drag leaves the pad
    engine.tick(0.02f);
    EXPECT_FALSE(in.is_touch_over_ui(1));
    in.feed_touch(1, TouchPhase::ended, on_pad + Vec2{500, 0});
    engine.tick(0.02f);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST_F(InputToUi, ScriptedTouchesReachTheUiAsAFingersWould) {
    connect_input_to_ui(engine);
    Object* pad = element("Pad", {-400, 0}, {300, 300});
    auto* rec = pad->add_component<PadRecorder>();
    // Fills in just the touch fields. The step's remaining fields, the finger among them, keep
    // their defaults, so the three valid steps belong to one finger.
    auto touch = [](float at, const char* phase, Vec2 p) {
        InputStep s;
        s.at = at;
        s.touch = phase;
        s.position = p;
        return s;
    };
    auto* script = engine.create_object("Script")->add_component<InputScript>();
    // The fourth step has a phase name that does not exist. It must leave a log line, add no event
    // and not keep the script from finishing.
    script->steps = {touch(0, "began", at({-400, 0})), touch(0.1f, "moved", at({-380, 0})),
                     touch(0.2f, "ended", at({-380, 0})), touch(0.3f, "lifted", at({0, 0}))};
    LogCapture log;
    engine.run_for(0.5, 0.02f);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_TRUE(log.contains("InputScript: unknown touch phase \"lifted\""));
    EXPECT_TRUE(script->finished());
}


// Keys, pad buttons and scripted keys walk the active panel, once per press however long held.
TEST_F(InputToUi, KeysAndPadButtonsWalkThePanelOncePerPress) {
    Input& in = Input::of(engine);
    connect_input_to_ui(engine);
    Object* panel = element("Panel", {0, 0}, {800, 400});
    auto* ui_panel = panel->add_component<UiPanel>();
    std::vector<std::string> clicks;
    // Stores the name pointer by value in the listener, so pass string literals, which outlive the
    // button. clicks is held by reference and must live as long as the buttons can be clicked.
    auto button = [&](const char* name, Vec2 pos) {
        auto* b = element(name, pos, {160, 80}, panel)->add_component<Button>();
        b->on_click.add_listener([&clicks, name] { clicks.push_back(name); });
        return b;
    };
    button("Left", {-200, 0});
    button("Right", {200, 0});
    ui_panel->back = Ref<Button>(button("Back", {0, -150}));
    auto focused = [&] { return ui.focused() ? ui.focused()->object().name() : std::string("none"); };
    // The release gets a tick of its own, so that a second tap of the same key counts as a new
    // press.
    auto tap = [&](Key k) {
        in.feed_key(k, true);
        engine.tick(0.02f);
        in.feed_key(k, false);
        engine.tick(0.02f);
    };
    engine.tick(0.02f);

    tap(Key::right_arrow);
    EXPECT_EQ(focused(), "Left") << "the first press shows the focus where it starts";
    in.feed_key(Key::right_arrow, true);
    for (int i = 0; i < 5; ++i) engine.tick(0.02f);
    EXPECT_EQ(focused(), "Right") << "held for five frames: one step";
    in.feed_key(Key::right_arrow, false);
    tap(Key::enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});

    in.feed_gamepad_button(GamepadButton::dpad_left, true);
    engine.tick(0.02f);
    in.feed_gamepad_button(GamepadButton::dpad_left, false);
    in.feed_gamepad_axis(GamepadAxis::left_x, 0.9f);  // the stick pushed right, then held
    engine.tick(0.02f);
    engine.tick(0.02f);
    EXPECT_EQ(focused(), "Right") << "D-pad left, then one stick push right";
    // Centres the stick, so that no direction is still held in the steps that follow.
    in.feed_gamepad_axis(GamepadAxis::left_x, 0);

    // A key a script presses during a frame's update counts at the next frame.
    InputStep esc;
    esc.key = "escape";
    esc.value = 1;
    engine.create_object("Script")->add_component<InputScript>()->steps = {esc};
    engine.tick(0.02f);
    engine.tick(0.02f);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Back"})) << "Escape is the panel's back button";

    // A modal overlay box (a shown ad) takes back and submit, and the panel under it stays put.
    in.feed_key(Key::escape, false);  // the script's key
    // The release has to be seen in a frame of its own, or the Escape tap below would be no new
    // press.
    engine.tick(0.02f);
    int dismissed = 0;
    OverlayItem card;
    card.id = "card";
    card.place = OverlayPlacement::fill();
    card.modal = true;
    // Just counts and leaves the card in place, so the next press meets the same modal card.
    card.on_dismiss = [&] { ++dismissed; };
    Overlay::of(engine).set_layer("ads", {card});
    clicks.clear();
    tap(Key::escape);
    tap(Key::enter);
    tap(Key::left_arrow);
    in.feed_gamepad_button(GamepadButton::b, true);
    engine.tick(0.02f);
    in.feed_gamepad_button(GamepadButton::b, false);
    // Escape, Enter and the pad's B dismiss once each. The left arrow does nothing, neither to the
    // card nor to the panel's focus.
    EXPECT_EQ(dismissed, 3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(focused(), "Right");
}
