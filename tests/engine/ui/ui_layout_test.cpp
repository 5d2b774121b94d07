/*
 * Places rectangles on a canvas and compares them with screen coordinates worked out by hand. The
 * canvas has a reference size of 1280x720, so at scale 1 a unit is a pixel, with y growing upward
 * and the centre at (640, 360). Anchors, pivot, size or insets are set first, and ui.layout() then
 * turns them into a new rectangle. Later tests go the other way, from a moved object to its
 * anchored position and from a screen point to a local one.
 */
#include <cmath>

#include "engine/core/object.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using Layout = UiFixture;

// Corner 0 is the lower left and corner 2 the upper right; two opposite corners settle an upright
// rectangle.
void expect_rect(const RectTransform& r, float x0, float y0, float x1, float y1) {
    auto c = r.world_corners();
    EXPECT_NEAR(c[0].x, x0, 1e-3f);
    EXPECT_NEAR(c[0].y, y0, 1e-3f);
    EXPECT_NEAR(c[2].x, x1, 1e-3f);
    EXPECT_NEAR(c[2].y, y1, 1e-3f);
}

TEST_F(Layout, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 amin, amax, pivot, pos, size;
        float x0, y0, x1, y1;  // expected screen corners
    };
    // The size is added to the span between the anchors. With both anchors on one point it is the
    // full size: "offset" is centred on 640 + 100, 360 - 50 and reaches 100 by 50 to either side.
    // Stretched over 1280 with -40 it is 1240 wide, from 20 to 1260.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 540, 310, 740, 410},
        {"offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, 640, 260, 840, 360},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 40}, 10, 670, 110, 710},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0, 0, 1280, 720},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, 20, 10, 1260, 710},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, 0, 0, 1280, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* o = element(c.what, c.pos, c.size);
        auto* r = o->get_component<RectTransform>();
        r->anchor_min = c.amin;
        r->anchor_max = c.amax;
        r->pivot = c.pivot;
        ui.layout();
        expect_rect(*r, c.x0, c.y0, c.x1, c.y1);
    }
}

TEST_F(Layout, CanvasScalesWithTheWindowAndChildrenFollowTheirParent) {
    Object* panel = element("Panel", {0, 0}, {400, 200});
    Object* button = element("Button", {100, 50}, {80, 40}, panel);
    auto* br = button->get_component<RectTransform>();
    // The panel covers 440 to 840 by 260 to 460, so this corner is (840, 460). With its pivot
    // there too, the 80x40 button reaches left and down to (760, 420).
    br->anchor_min = br->anchor_max = {1, 1};  // upper-right corner of the panel
    br->pivot = {1, 1};
    br->anchored_position = {0, 0};

    ui.layout();
    expect_rect(*br, 760, 420, 840, 460);

    ui.set_screen_size({2560, 1440});  // twice the reference size
    ui.layout();
    EXPECT_FLOAT_EQ(canvas->scale_factor(ui.screen_size()), 2.0f);
    expect_rect(*br, 1520, 840, 1680, 920);

    // By default the canvas expands: never narrower nor lower than 1280x720 units, whatever the
    // shape (a 20:9 phone, a 4:3 tablet, a tall window).
    struct Case {
        Vec2 screen;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720. 2340x1080 gives 1.83 and 1.5, so
    // 1.5 and 1560x720 units; 2048x1536 gives 1.6 and 2.13, so there the width decides.
    for (Case c : {Case{{2340, 1080}, 1.5f}, Case{{2400, 1080}, 1.5f}, Case{{2048, 1536}, 1.6f}, Case{{1280, 1440}, 1.0f}}) {
        ui.set_screen_size(c.screen);
        EXPECT_FLOAT_EQ(canvas->scale_factor(ui.screen_size()), c.scale) << c.screen.x << "x" << c.screen.y;
        const Vec2 units = canvas->size(c.screen);
        EXPECT_TRUE(units.x >= 1280 - 1e-3f && units.y >= 720 - 1e-3f) << c.screen.x << "x" << c.screen.y;
    }
    canvas->screen_match = Canvas::ScreenMatch::width_or_height;  // match 0.5 in log space: sqrt(1 * 2)
    EXPECT_NEAR(canvas->scale_factor({1280, 1440}), std::sqrt(2.0f), 1e-5f);
}

// Safe-area insets: the canvas lays out in the screen less the widest inset of each edge, as in
// a window of that size, and the strip it leaves takes no UI presses.
TEST_F(Layout, CanvasesLayOutInTheScreenLessTheWidestInsetOfEachSource) {
    Object* backdrop = element("Backdrop", {0, 0}, {0, 0});
    auto* br = backdrop->get_component<RectTransform>();
    br->apply_layout(*find_layout_preset("stretch"));
    Object* corner = element("Corner", {0, 0}, {100, 50});
    corner->get_component<RectTransform>()->apply_layout(*find_layout_preset("top_right"));
    auto* cr = corner->get_component<RectTransform>();

    // The first value is the left edge, the third the top. Insets of one edge do not add up: the
    // top loses 90, not 120, and 1240x630 pixels remain.
    ui.set_safe_area_insets("banner", {0, 0, 90, 0});
    ui.set_safe_area_insets("notch", {40, 0, 30, 0});
    ui.layout();
    // 1240 / 1280 is 0.97 and 630 / 720 is 0.875, so the height decides and the corner element
    // shrinks to 87.5x43.75 pixels.
    const float k = canvas->scale_factor({1240, 630});
    EXPECT_FLOAT_EQ(k, 630.0f / 720) << "lower than wide: it keeps its 720 units of height";
    expect_rect(*br, 40, 0, 1280, 630);
    expect_rect(*cr, 1280 - 100 * k, 630 - 50 * k, 1280, 630);
    EXPECT_FALSE(ui.is_over_ui({640, 700})) << "a press in the banner's strip";
    EXPECT_FALSE(ui.is_over_ui({20, 300})) << "a press beside the notch";
    EXPECT_TRUE(ui.is_over_ui({640, 600}));

    // Empty insets clear only the named source: the notch still takes 30 from the top, which
    // leaves 690.
    ui.set_safe_area_insets("banner", {});  // the banner is hidden
    ui.layout();
    expect_rect(*br, 40, 0, 1280, 690);
    ui.set_safe_area_insets("notch", {});
    ui.layout();
    expect_rect(*br, 0, 0, 1280, 720);
    expect_rect(*cr, 1180, 670, 1280, 720);
}

TEST_F(Layout, MovingTheObjectIsKeptAndANewAnchoredPositionWins) {
    Object* o = element("Knob", {0, 0}, {50, 50});
    auto* r = o->get_component<RectTransform>();
    ui.layout();
    // A tween moves the object itself: the next layout keeps the move.
    o->set_local_position(o->local_position() + Vec3{30, 20, 0});
    ui.layout();
    // The layout took the move over into the anchored position, so the two agree again.
    EXPECT_FLOAT_EQ(r->anchored_position.x, 30);
    EXPECT_FLOAT_EQ(r->anchored_position.y, 20);
    // Code sets the anchored position: it wins.
    r->anchored_position = {-10, 5};
    ui.layout();
    EXPECT_FLOAT_EQ(o->local_position().x, -10);
    EXPECT_FLOAT_EQ(o->local_position().y, 5);
}

TEST_F(Layout, ScreenPointToLocalPointAndItsFailures) {
    Object* pad = element("Pad", {-300, -100}, {200, 200});
    auto* r = pad->get_component<RectTransform>();
    ui.layout();

    // The pad is 200 wide around x = -300, so -200 lies 100 units right of its centre.
    auto right_edge = r->screen_to_local(at({-200, -100}));
    ASSERT_TRUE(right_edge);
    EXPECT_NEAR(right_edge->x, 100, 1e-3f);
    EXPECT_NEAR(right_edge->y, 0, 1e-3f);

    pad->set_local_scale({2, 2, 1});  // scale counts: the same point is nearer the centre
    auto scaled = r->screen_to_local(at({-200, -100}));
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->x, 50, 1e-3f);

    pad->set_local_scale({0, 1, 1});
    EXPECT_FALSE(r->screen_to_local(at({-300, -100}))) << "scaled to nothing";

    pad->set_local_scale({1, 1, 1});
    // The scale is back at 1 first, or the zero scale alone would explain the empty result.
    pad->set_local_euler_angles({0, 90, 0});
    EXPECT_FALSE(r->screen_to_local(at({-300, -100}))) << "edge-on to the screen";

    pad->set_local_euler_angles({0, 0, 90});
    auto turned = r->screen_to_local(at({-300, -50}));
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned->x, 50, 1e-3f) << "screen up is local +x after a quarter turn";

    Object* loose = engine.create_object("Loose");
    auto* lr = loose->add_component<RectTransform>();
    EXPECT_FALSE(lr->screen_to_local({0, 0})) << "not on a canvas";
}

TEST_F(Layout, InactiveCanvasesAreNotLaidOutAndSortOrderDecidesDrawing) {
    Object* second = engine.create_object("Overlay");
    auto* top = second->add_component<Canvas>();
    top->sort_order = 5;
    canvas->sort_order = 1;
    // The list ascends by sort order, so 5 comes after 1.
    auto list = ui.canvases();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], canvas);
    EXPECT_EQ(list[1], top);
    second->set_active(false);
    EXPECT_EQ(ui.canvases().size(), 1u);
}

}  // namespace
}  // namespace engine::test
