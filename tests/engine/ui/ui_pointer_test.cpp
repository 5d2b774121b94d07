/*
 * Presses, moves and releases pointers on a canvas and checks which element reacts. A press goes
 * to the topmost raycast target under it and from there up the parents to a component that handles
 * it. That receiver then gets the drags and the release of the same pointer id, wherever they
 * happen, while a button counts a click only if the release is over it too. Positions are screen
 * pixels; at() turns an offset from the centre of the canvas into one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Records the pointer events it receives, like a touch pad would.
struct PadRecorder : Component {
    // The two lists grow together, so index i in both belongs to the same event.
    std::vector<std::string> events;
    std::vector<Vec2> positions;
    void on_pointer_down(const PointerEvent& e) override { record("down", e); }
    void on_pointer_drag(const PointerEvent& e) override { record("drag", e); }
    void on_pointer_up(const PointerEvent& e) override { record("up", e); }
    void record(const char* what, const PointerEvent& e) {
        events.push_back(what);
        positions.push_back(e.position);
    }
};

using Pointer = UiFixture;

// A panel's backdrop dims its whole canvas under the panel and takes the presses that miss the
// panel: the button below it shows through but cannot be pressed; the panel's own still can.
TEST_F(Pointer, ABackdropTakesThePressesThatMissItsPanel) {
    int below = 0, inside = 0;
    Object* under = element("Below", {-500, 0}, {160, 80});
    under->add_component<Button>()->on_click.add_listener([&] { ++below; });
    Object* panel = element("Panel", {0, 0}, {400, 300});
    auto* dim = panel->add_component<Backdrop>();
    dim->color = {0, 0, 0, 0.5f};
    Object* ok = element("Ok", {0, 0}, {160, 80}, panel);
    ok->add_component<Button>()->on_click.add_listener([&] { ++inside; });
    // Taps the centre of the element as last laid out, so it still hits when insets have shrunk
    // and shifted the canvas. A layout has to come first.
    auto tap = [&](Object* o) {
        const auto c = o->get_component<RectTransform>()->world_corners();
        const Vec2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        ui.pointer_down(0, p);
        ui.pointer_up(0, p);
    };
    ui.set_safe_area_insets("ads", {0, 0, 90, 0});
    ui.layout();
    // With 90 off the top the scale is 630 / 720 = 0.875. The button's centre is then at x = 640 -
    // 500 * 0.875 = 202.5, well left of the panel, which covers 465 to 815, so the backdrop gets
    // this tap.
    tap(under);
    tap(ok);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(inside, 1);
    EXPECT_TRUE(ui.is_over_ui({20, 20})) << "a touch there is not the game's";

    const auto commands = ui.draw_list();
    // The dimming quad is recognised by the alpha of 0.5 given to it above.
    auto quad = std::find_if(commands.begin(), commands.end(), [](const UiDrawCommand& c) { return c.color.a == 0.5f; });
    ASSERT_NE(quad, commands.end());
    EXPECT_EQ(quad->corners[0], (Vec2{0, 0}));
    EXPECT_EQ(quad->corners[2], (Vec2{1280, 630})) << "the canvas's area, under the banner's strip";
    // An index below size - 2 means that at least two commands are drawn after the quad.
    EXPECT_LT(quad - commands.begin(), std::ptrdiff_t(commands.size()) - 2) << "under the panel and its button";

    dim->set_enabled(false);
    tap(under);
    EXPECT_EQ(below, 1);
}

TEST_F(Pointer, ClickNeedsDownAndUpOverTheSameInteractableButton) {
    Object* o = element("Play", {0, 0}, {200, 80});
    auto* button = o->add_component<Button>();
    int clicks = 0;
    button->on_click.add_listener([&] { ++clicks; });

    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable, enabled;
        int clicks;
    };
    // The button is 200x80 around the centre, so (100, 40) is exactly its upper-right corner: the
    // border belongs to the button.
    const Case cases[] = {
        {"tap inside", at({0, 0}), at({10, 5}), true, true, 1},
        {"released outside", at({0, 0}), at({300, 0}), true, true, 0},
        {"pressed outside, released inside", at({300, 0}), at({0, 0}), true, true, 0},
        {"not interactable", at({0, 0}), at({0, 0}), false, true, 0},
        {"component disabled", at({0, 0}), at({0, 0}), true, false, 0},
        {"on the edge", at({100, 40}), at({100, 40}), true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one button, so the count and both flags are set anew and no case
        // inherits from the one before.
        clicks = 0;
        button->interactable = c.interactable;
        button->set_enabled(c.enabled);
        ui.pointer_down(0, c.down);
        ui.pointer_up(0, c.up);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(Pointer, TopmostElementTakesTheTapAndHiddenOnesDoNot) {
    Object* back = element("Back", {0, 0}, {400, 400});
    // Made after "Back" under the same parent, so it is drawn over it and is asked first.
    Object* front = element("Front", {0, 0}, {100, 100});
    int back_clicks = 0, front_clicks = 0;
    back->add_component<Button>()->on_click.add_listener([&] { ++back_clicks; });
    front->add_component<Button>()->on_click.add_listener([&] { ++front_clicks; });

    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(front_clicks, 1);
    EXPECT_EQ(back_clicks, 0);

    front->set_active(false);
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(back_clicks, 1) << "an inactive element is not hit";

    front->set_active(true);
    front->get_component<Image>()->raycast_target = false;
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(back_clicks, 2) << "a graphic that is no raycast target lets the tap through";
    EXPECT_EQ(front_clicks, 1);
}

TEST_F(Pointer, EventsBubbleToTheHandlerAndDragFollowsThePressedElement) {
    // A touch area whose pad image is a child without handlers of its own.
    Object* area = element("TouchArea", {0, 0}, {1280, 720});
    auto* pad_handler = area->add_component<PadRecorder>();
    element("AnalogLeft", {-400, -200}, {200, 200}, area);

    // The press hits the pad image, which has no handler, and so climbs to the recorder on its
    // parent.
    ui.pointer_down(3, at({-400, -200}));
    ui.pointer_move(3, at({-350, -200}));
    ui.pointer_move(3, at({2000, 2000}));  // far outside: still the same receiver
    ui.pointer_up(3, at({2000, 2000}));
    EXPECT_EQ(pad_handler->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    // Entry 1 is the first drag, in screen pixels: 640 - 350 = 290.
    EXPECT_FLOAT_EQ(pad_handler->positions[1].x, 290);
    ui.pointer_move(3, at({0, 0}));
    EXPECT_EQ(pad_handler->events.size(), 4u) << "no drag after the pointer is up";
}

TEST_F(Pointer, TwoFingersAreTrackedApart) {
    Object* area = element("TouchArea", {0, 0}, {1280, 720});
    auto* rec = area->add_component<PadRecorder>();
    ui.pointer_down(1, at({-300, 0}));
    ui.pointer_down(2, at({300, 0}));
    // Lifting finger 1 ends only its own capture; finger 2 keeps its receiver and can still drag.
    ui.pointer_up(1, at({-300, 0}));
    EXPECT_TRUE(ui.pointer_captured(2));
    EXPECT_FALSE(ui.pointer_captured(1));
    ui.pointer_move(2, at({310, 0}));
    EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "down", "up", "drag"}));
}

TEST_F(Pointer, CaptureTellsTheGameWhichTouchesBelongToTheUi) {
    // No component here handles presses, yet the element's image is enough for the UI to claim the
    // touch.
    element("Menu", {0, 0}, {200, 200});
    ui.pointer_down(0, at({0, 0}));
    EXPECT_TRUE(ui.pointer_captured(0));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_FALSE(ui.pointer_captured(0));
    ui.pointer_down(0, at({500, 300}));  // empty part of the screen: the game's
    EXPECT_FALSE(ui.pointer_captured(0));
    EXPECT_TRUE(ui.is_over_ui(at({0, 0})));
    EXPECT_FALSE(ui.is_over_ui(at({500, 300})));
}

TEST_F(Pointer, AListenerRemovedAtRunTimeNoLongerRunsAndOnesAddedInAClickWaitForTheNext) {
    Object* o = element("Promo", {0, 0}, {100, 100});
    auto* button = o->add_component<Button>();
    std::vector<std::string> calls;
    int first = button->on_click.add_listener([&] { calls.push_back("first"); });
    // Each run adds one more listener, which must not join the click being handled. The first
    // click therefore records only "second"; the next one records "second" and then the "added" of
    // the first click. A third would record "added" twice.
    button->on_click.add_listener([&] {
        calls.push_back("second");
        button->on_click.add_listener([&] { calls.push_back("added"); });
    });
    button->on_click.remove_listener(first);
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second", "added"}));
}

TEST_F(Pointer, AButtonDestroyedByItsOwnClickIsSafe) {
    Object* o = element("Close", {0, 0}, {100, 100});
    auto* b = o->add_component<Button>();
    int clicks = 0;
    // The listener destroys the object whose button is calling it, so neither o nor b may be used
    // after the first tap. The tick gives the engine a frame to finish the removal before the same
    // spot is pressed again.
    b->on_click.add_listener([&] {
        ++clicks;
        engine.destroy(o);
    });
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    engine.tick(1.0f / 60);
    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test
