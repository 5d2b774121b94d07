// The overlay without a window: which pointer events it keeps from the UI and the game, when a
// box's action runs, and the draw commands the front end hands to ImGui.
#include <gtest/gtest.h>

#include "engine/core/overlay.h"
#include "engine/input/input.h"
#include "engine/sdl/desktop_input.h"
#include "engine/render/overlay_draw.h"

namespace engine {
namespace {

OverlayItem box(std::string id, Vec2 anchor, Vec2 size, std::function<void()> on_click = nullptr) {
    OverlayItem i;
    i.id = std::move(id);
    i.place = OverlayPlacement::at(anchor, size);
    i.fill = Color::white();
    i.on_click = std::move(on_click);
    return i;
}

TEST(OverlayPointers, ABoxKeepsItsPressesAndClicksOnlyWhenReleasedOnItself) {
    Overlay o;
    int a = 0, b = 0;
    std::vector<OverlayItem> items;
    items.push_back(box("a", {0, 0}, {100, 100}, [&] { ++a; }));
    items.push_back(box("b", {1, 0}, {100, 100}, [&] { ++b; }));
    o.set_layer("l", std::move(items));

    EXPECT_EQ(o.pointer_down(0, {640, 360}), PointerRoute::below) << "nothing there: the UI's";
    EXPECT_EQ(o.pointer_move(0, {650, 360}), PointerRoute::below);
    EXPECT_EQ(o.pointer_up(0, {650, 360}), PointerRoute::below);

    EXPECT_EQ(o.pointer_down(0, {50, 50}), PointerRoute::taken);
    EXPECT_EQ(o.pointer_move(0, {640, 360}), PointerRoute::taken) << "a drag stays with the box that took it";
    EXPECT_EQ(o.pointer_up(0, {1230, 50}), PointerRoute::taken);
    EXPECT_EQ(a + b, 0) << "down on one box, up on another: no click";

    EXPECT_EQ(o.pointer_down(3, {1230, 50}), PointerRoute::taken);
    EXPECT_EQ(o.pointer_up(3, {1230, 50}), PointerRoute::taken);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
}

TEST(OverlayPointers, AModalBoxTakesEveryPressAndEndsOnesThatBeganBelowWithoutAClick) {
    Overlay o;
    EXPECT_EQ(o.pointer_down(0, {10, 10}), PointerRoute::below);  // the game holds this press
    EXPECT_EQ(o.pointer_down(1, {20, 20}), PointerRoute::below);

    int closes = 0;
    OverlayItem card = box("card", {0.5f, 0.5f}, {400, 300});
    card.modal = true;
    card.children.push_back(box("close", {1, 1}, {40, 40}, [&] { ++closes; }));
    o.set_layer("ads", {card});
    EXPECT_TRUE(o.modal());

    EXPECT_EQ(o.pointer_move(0, {15, 15}), PointerRoute::taken) << "no drags under the card";
    EXPECT_EQ(o.pointer_up(0, {15, 15}), PointerRoute::end_below);
    EXPECT_EQ(o.pointer_down(2, {5, 700}), PointerRoute::taken) << "outside the card, yet modal";
    EXPECT_EQ(o.pointer_up(2, {5, 700}), PointerRoute::taken);

    Vec2 close = o.find("close")->rect.centre();
    EXPECT_NEAR(close.x, 840 - 20, 0.01f);
    EXPECT_NEAR(close.y, 510 - 20, 0.01f);
    EXPECT_TRUE(o.click(close));
    EXPECT_EQ(closes, 1);

    o.set_layer("ads", {});
    EXPECT_EQ(o.pointer_up(1, {20, 20}), PointerRoute::below) << "the card is gone: the game ends its own press";
}

TEST(OverlayPointers, AnActionMayReplaceTheLayerThatHoldsIt) {
    Overlay o;
    int runs = 0;
    o.set_layer("l", {box("once", {0.5f, 0.5f}, {200, 200}, [&] {
                    ++runs;
                    o.set_layer("l", {box("next", {0, 0}, {10, 10})});
                })});
    EXPECT_TRUE(o.click({640, 360}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(o.find("once"), nullptr);
    EXPECT_NE(o.find("next"), nullptr);
}

TEST(OverlayDraw, ABoxIsItsFillItsBorderItsTextThenItsChildrenScaledToTheWindow) {
    Overlay o;
    o.set_screen_size({2560, 1440});
    OverlayItem frame = box("frame", {0, 0}, {100, 50});
    frame.fill = Color::clear();
    frame.border = Color::black();
    frame.border_width = 2;
    OverlayItem card = box("card", {0.5f, 0.5f}, {400, 200});
    card.fill = {0.1f, 0.1f, 0.1f, 1};
    card.text = "Test Ad";
    card.font_size = 30;
    card.children.push_back(box("child", {1, 1}, {40, 40}));
    o.set_layer("l", {frame, card});

    std::vector<UiDrawCommand> out;
    append_overlay_commands(o, out);
    using K = UiDrawCommand::Kind;
    ASSERT_EQ(out.size(), 4u + 1 + 1 + 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].kind, K::quad);
        EXPECT_EQ(out[i].color, Color::black()) << "an empty frame draws only its border";
        EXPECT_FALSE(out[i].texture);
    }
    // Border strips are 2 reference units, 4 pixels at twice the reference size.
    EXPECT_EQ(out[0].corners[0], (Vec2{0, 0}));
    EXPECT_EQ(out[0].corners[2], (Vec2{200, 4}));
    EXPECT_EQ(out[4].kind, K::quad);
    EXPECT_EQ(out[4].corners[0], (Vec2{880, 520}));
    EXPECT_EQ(out[4].corners[2], (Vec2{1680, 920}));
    EXPECT_EQ(out[5].kind, K::text);
    EXPECT_EQ(out[5].text, "Test Ad");
    EXPECT_FLOAT_EQ(out[5].font_px, 60);
    EXPECT_EQ(out[5].box_min, (Vec2{880, 520}));
    EXPECT_EQ(out[6].kind, K::quad);
    EXPECT_EQ(out[6].corners[2], (Vec2{1680, 920})) << "the child at its parent's top-right corner";
}

// A safe-area item keeps clear of the device's notch and rounded corners, in its parent's part of
// the safe area; the others, a full-screen card, still cover everything.
TEST(OverlayPlacement, SafeAreaItemsKeepClearOfTheDevicesInsetsAndScaleWithIt) {
    Overlay o;
    o.set_screen_size({2340, 1140});
    OverlayItem card = box("card", {0.5f, 0.5f}, {});
    card.place = OverlayPlacement::fill();
    OverlayItem close = box("close", {1, 1}, {40, 40});
    close.safe_area = true;
    card.children.push_back(close);
    OverlayItem corner = box("corner", {1, 0}, {300, 250});
    corner.safe_area = true;
    o.set_layer("l", {card, corner});
    EXPECT_EQ(o.find("corner")->rect.max.x, 2340) << "no insets: the screen's corner";
    EXPECT_EQ(o.find("corner")->rect.min.y, 0);
    o.set_safe_area_insets({132, 100, 0, 60});  // the safe area is 2108x1080: 1.5 pixels per unit
    EXPECT_FLOAT_EQ(o.scale(), 1.5f);
    EXPECT_EQ(o.find("card")->rect.min, (Vec2{0, 0}));
    EXPECT_EQ(o.find("card")->rect.max, (Vec2{2340, 1140}));
    EXPECT_EQ(o.find("close")->rect.max, (Vec2{2240, 1140}));
    EXPECT_EQ(o.find("corner")->rect.min, (Vec2{2240 - 450, 60}));
    EXPECT_EQ(o.find("corner")->rect.max, (Vec2{2240, 60 + 375}));
}

// Keys and pad buttons pressed while a modal box is up stay with it; one held from before is
// still let go, so nothing is left pressed under the box.
TEST(OverlayKeys, AModalBoxTakesKeyPressesButNotTheReleaseOfAHeldKey) {
    Engine engine;
    engine.tick(0);
    Input& in = Input::of(engine);
    DesktopInput desktop;
    auto key = [&](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        desktop.handle(engine, e, Overlay::reference_resolution, 1);
        engine.tick(0.02f);
    };
    key(SDL_SCANCODE_W, true);
    ASSERT_TRUE(in.get_key(Key::w));

    OverlayItem card = box("card", {0.5f, 0.5f}, {400, 300});
    card.modal = true;
    Overlay::of(engine).set_layer("ads", {card});
    key(SDL_SCANCODE_A, true);
    EXPECT_FALSE(in.get_key(Key::a)) << "a press under the box";
    key(SDL_SCANCODE_W, false);
    EXPECT_FALSE(in.get_key(Key::w)) << "the held key is let go";

    Overlay::of(engine).set_layer("ads", {});
    key(SDL_SCANCODE_A, true);
    EXPECT_TRUE(in.get_key(Key::a));
}

// Escape, Enter and the pad's B or A answer the topmost modal box that has an answer (a shown
// ad closes), and reach neither the UI nor the game; other keys do nothing to it.
TEST(OverlayKeys, EscapeEnterAndThePadsBOrAAnswerTheTopmostModalBox) {
    Engine engine;
    engine.tick(0);
    Input& in = Input::of(engine);
    DesktopInput desktop;
    std::vector<std::string> answered;
    auto modal = [&](const char* id) {
        OverlayItem i = box(id, {0.5f, 0.5f}, {400, 300});
        i.modal = true;
        i.on_dismiss = [&answered, id] { answered.push_back(id); };
        return i;
    };
    Overlay::of(engine).set_layer("ads", {modal("card")}, 1000);
    Overlay::of(engine).set_layer("forms", {modal("form")}, 2000);
    auto send = [&](SDL_Event e) {
        desktop.handle(engine, e, Overlay::reference_resolution, 1);
        engine.tick(0.02f);
    };
    auto key = [&](SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        send(e);
    };
    auto pad = [&](Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        send(e);
    };
    key(SDL_SCANCODE_SPACE);
    pad(SDL_CONTROLLER_BUTTON_X);
    EXPECT_TRUE(answered.empty());
    key(SDL_SCANCODE_ESCAPE);
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_KP_ENTER);
    pad(SDL_CONTROLLER_BUTTON_B);
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(answered, std::vector<std::string>(5, "form")) << "the box on top answers";
    EXPECT_FALSE(in.get_key(Key::escape) || in.get_key(Key::enter) || in.get_gamepad_button(GamepadButton::b));

    Overlay::of(engine).clear_layer("forms");
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(answered.back(), "card");
    Overlay::of(engine).clear_layer("ads");
    EXPECT_FALSE(Overlay::of(engine).dismiss()) << "no box up";
}

// A device accelerometer's reading (m/s^2, pushing away from the earth) becomes the tilt, in g
// along gravity.
TEST(DesktopSensors, AnAccelerometerUpdateFeedsTheTilt) {
    Engine engine;
    engine.tick(0);
    DesktopInput desktop;
    SDL_Event e{};
    e.type = SDL_SENSORUPDATE;
    e.sensor.data[0] = 0;
    e.sensor.data[1] = 0;
    e.sensor.data[2] = SDL_STANDARD_GRAVITY;  // lying face up
    desktop.handle(engine, e, Overlay::reference_resolution, 1);
    const Input& in = Input::of(engine);
    EXPECT_TRUE(in.has_tilt_sensor());
    EXPECT_TRUE(near(in.acceleration(), Vec3{0, 0, -1}));
}

}  // namespace
}  // namespace engine
