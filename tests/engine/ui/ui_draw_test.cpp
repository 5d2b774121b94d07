/*
 * Checks the list of draw commands the UI system produces for small element trees built by the
 * fixture. A test places elements, sets their image, text or widget state, runs layout and then
 * inspects the corners, colours and sizes in the list. Commands come in drawing order, parents
 * before children, so a position in the list identifies an element. Coordinates are screen pixels
 * with y growing upwards, and at the fixture's 1280 by 720 the canvas centre is (640, 360). State
 * and colour changes show in the next list without another layout.
 */
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/panel.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using Draw = UiFixture;

// Area of a quad command (shoelace), in square pixels.
float area(const UiDrawCommand& c) {
    // Sums the cross products of neighbouring corners, with the modulo closing the loop from the
    // last corner to the first. The sign depends on the winding direction, so the absolute value
    // is taken before halving.
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = c.corners[static_cast<std::size_t>(i)], q = c.corners[static_cast<std::size_t>((i + 1) % 4)];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// A fill may be drawn as several quads, so their areas are added. Overlapping quads would count
// twice and push the sum above the expected value.
float total_area(const std::vector<UiDrawCommand>& list) {
    float a = 0;
    for (auto& c : list) a += area(c);
    return a;
}

TEST_F(Draw, FillAmountCutsTheImageByMethodAndOrigin) {
    Object* bar = element("Speed_Bdry", {0, 0}, {200, 100});
    auto* img = bar->get_component<Image>();
    img->type = Image::Type::filled;
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        float fill;
        float area;
        float min_x;  // leftmost corner
    };
    // The bar spans x 540 to 740 and has an area of 20000. A quarter from the right is 50 pixels
    // wide, so it starts at 690 and covers 50 * 100 = 5000. The radial quarter has that same area
    // but reaches the left edge at 540.
    const Case cases[] = {
        {"horizontal from left", Image::FillMethod::horizontal, 0, 0.25f, 5000, 540},
        {"horizontal from right", Image::FillMethod::horizontal, 1, 0.25f, 5000, 690},
        {"vertical", Image::FillMethod::vertical, 0, 0.5f, 10000, 540},
        {"radial quarter", Image::FillMethod::radial_360, 0, 0.25f, 5000, 540},
        {"radial full", Image::FillMethod::radial_360, 2, 1.0f, 20000, 540},
        {"above one draws whole", Image::FillMethod::horizontal, 0, 1.7f, 20000, 540},
        {"zero draws nothing", Image::FillMethod::horizontal, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img->fill_method = c.method;
        img->fill_origin = c.origin;
        img->fill_amount = c.fill;
        ui.layout();
        auto list = ui.draw_list();
        EXPECT_NEAR(total_area(list), c.area, 1.0f);
        // With no corners to visit, min_x would keep its starting value of 1e9 and fail the
        // comparison below.
        if (list.empty()) continue;
        float min_x = 1e9f;
        for (auto& cmd : list)
            for (auto p : cmd.corners) min_x = std::min(min_x, p.x);
        EXPECT_NEAR(min_x, c.min_x, 1e-3f);
    }
    // The setter limits the stored value itself. The 1.7 case above wrote the field directly, so
    // there the limit had to come from drawing.
    img->set_fill_amount(3);
    EXPECT_FLOAT_EQ(img->fill_amount, 1.0f);
}

// The area is the same in either sweep direction, so this test looks at where the corners lie: a
// counter-clockwise quarter from the bottom would cross to the right of x 640.
TEST_F(Draw, RadialFillSweepsClockwiseFromTheBottom) {
    Object* o = element("Timer", {0, 0}, {100, 100});
    auto* img = o->get_component<Image>();
    img->type = Image::Type::filled;
    img->fill_method = Image::FillMethod::radial_360;
    img->fill_amount = 0.25f;
    ui.layout();
    auto list = ui.draw_list();
    // A quarter clockwise from the bottom covers the lower-left quadrant.
    for (auto& cmd : list)
        for (auto p : cmd.corners) {
            EXPECT_LE(p.x, 640 + 1e-3f);
            EXPECT_LE(p.y, 360 + 1e-3f);
        }
}

TEST_F(Draw, OrderColourTintAndTextSizeFollowTheTreeAndTheCanvasScale) {
    Object* panel = element("Panel", {0, 0}, {400, 300});
    panel->get_component<Image>()->color = {0, 0, 0, 0.5f};
    Object* button = element("Buy2", {0, 0}, {100, 50}, panel);
    auto* b = button->add_component<Button>();
    Object* label = engine.create_object("Label", button);
    auto* lr = label->add_component<RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the label over its whole parent,
    // so its text box takes the button's width of 100.
    lr->anchor_min = {0, 0};
    lr->anchor_max = {1, 1};
    lr->size_delta = {0, 0};
    auto* text = label->add_component<Text>();
    text->text = "800";
    text->font_size = 20;

    // Twice the fixture's width and height, so the canvas scale is 2: font size 20 becomes 40
    // pixels and the 100 wide label box becomes 200.
    ui.set_screen_size({2560, 1440});
    ui.layout();
    auto list = ui.draw_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].kind, UiDrawCommand::Kind::quad);
    EXPECT_FLOAT_EQ(list[0].color.a, 0.5f);
    EXPECT_EQ(list[2].kind, UiDrawCommand::Kind::text);
    EXPECT_EQ(list[2].text, "800");
    EXPECT_FLOAT_EQ(list[2].font_px, 40) << "text grows with the canvas";
    EXPECT_NEAR(list[2].box_max.x - list[2].box_min.x, 200, 1e-3f);
    EXPECT_FLOAT_EQ(list[1].color.r, 1.0f);

    b->interactable = false;
    list = ui.draw_list();
    EXPECT_FLOAT_EQ(list[1].color.a, b->disabled_color.a) << "a disabled button looks disabled";

    // Switching off the parent removes the button and the label from the list as well.
    panel->set_active(false);
    EXPECT_TRUE(ui.draw_list().empty());
}

TEST_F(Draw, SkinnedImagesDrawTheirShadowFirstAndScaleTheSkinWithTheCanvas) {
    Object* o = element("Play", {0, 0}, {200, 80});
    auto* img = o->get_component<Image>();
    img->color = {1, 0.5f, 0, 1};
    img->corner_radius = 20;
    img->border_color = Color::white();
    img->border_width = 2;
    img->shadow_color = {0, 0, 0, 0.5f};
    img->shadow_offset = {0, -4};
    img->shadow_softness = 8;
    img->gradient = 0.2f;
    ui.set_screen_size({1920, 1080});  // canvas scale 1.5
    ui.layout();
    auto list = ui.draw_list();
    ASSERT_EQ(list.size(), 2u);
    // These refer to elements inside list, so they must not be used once list is assigned again
    // further down.
    const UiDrawCommand &shadow = list[0], &body = list[1];
    // Skin lengths are multiplied by 1.5 like the rectangle: radius 20 to 30, border 2 to 3,
    // softness 8 to 12, and the shadow offset of -4 to 6 pixels downwards.
    EXPECT_FLOAT_EQ(body.radius, 30);
    EXPECT_FLOAT_EQ(body.border_px, 3);
    EXPECT_FLOAT_EQ(shadow.feather, 12);
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre. Corners 0 and 1 share
    // an edge along x, which gives the width.
    auto centre_y = [](const UiDrawCommand& c) { return (c.corners[0].y + c.corners[2].y) / 2; };
    EXPECT_FLOAT_EQ(centre_y(shadow), centre_y(body) - 6);
    EXPECT_LT(shadow.corners[1].x - shadow.corners[0].x, body.corners[1].x - body.corners[0].x)
        << "pulled in, so its blur does not ring the body";
    EXPECT_FLOAT_EQ(shadow.color.a, 0.5f);
    EXPECT_TRUE(shadow.hollow) << "its middle lies under the opaque body: not filled twice";
    ASSERT_TRUE(body.top_color);
    EXPECT_GT(body.top_color->g, 0.5f) << "lighter at the top";
    EXPECT_LT(body.color.g, 0.5f) << "darker at the bottom";

    img->color.a = 0.8f;
    EXPECT_FALSE(ui.draw_list()[0].hollow) << "a see-through body shows the shadow's middle";
    img->color.a = 1;

    // A rounded bar's fill is a shorter rounded bar (its ends stay round), the radius never past
    // half its height.
    img->type = Image::Type::filled;
    img->fill_amount = 0.5f;
    // A fully clear shadow adds no command, leaving the body as the single entry at index 0.
    img->shadow_color = Color::clear();
    img->corner_radius = 100;
    list = ui.draw_list();
    ASSERT_EQ(list.size(), 1u);
    // The full bar is 200 * 1.5 = 300 pixels wide, so half of it is 150. The radius would scale to
    // 150 too, but the height is 80 * 1.5 = 120, which caps it at 60.
    EXPECT_NEAR(list[0].corners[1].x - list[0].corners[0].x, 150, 1e-3f);
    EXPECT_FLOAT_EQ(list[0].radius, 60);
}

TEST_F(Draw, AWidgetsStateShowsOnAllItDrawsAndTheFocusRingFollowsIt) {
    Object* panel = element("Panel", {0, 0}, {600, 400});
    panel->add_component<UiPanel>();
    Object* button = element("Play", {0, 0}, {200, 80}, panel);
    auto* b = button->add_component<Button>();
    Object* label = element("Label", {0, 0}, {100, 40}, button);
    label->get_component<Image>()->color = {1, 0.5f, 0, 1};
    ui.layout();
    auto width_of = [](const UiDrawCommand& c) { return c.corners[1].x - c.corners[0].x; };

    // Presses the button's centre and holds, so the list is taken while the pressed state lasts.
    // The entries are panel, button and label, in that order.
    ui.pointer_down(0, at({0, 0}));
    auto list = ui.draw_list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NEAR(width_of(list[2]), 100 * b->pressed_scale, 1e-3f) << "the caption shrinks with its pressed button";
    // Released well outside the button, which reaches 100 pixels sideways and 40 up or down from
    // the centre.
    ui.pointer_up(0, at({300, 300}));

    ui.pointer_hover(at({0, 0}));
    list = ui.draw_list();
    EXPECT_NEAR(width_of(list[1]), 200 * b->highlighted_scale, 1e-3f);
    EXPECT_EQ(list.size(), 3u) << "hovered by the mouse: no focus ring";
    ui.pointer_hover(std::nullopt);

    // Focus given by a key press, unlike the hover above, adds the ring as a fourth command after
    // the widgets.
    ui.navigate(UiSystem::NavDirection::down);
    list = ui.draw_list();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].color.a, 0) << "the ring is a border only";
    EXPECT_GT(width_of(list[3]), width_of(list[1])) << "around the button";

    b->interactable = false;
    list = ui.draw_list();
    ASSERT_EQ(list.size(), 3u) << "no ring on what cannot be pressed";
    // The caption's own red and green differ by 0.5, so a difference within 0.15 means the
    // disabled look reached the child too.
    EXPECT_NEAR(list[2].color.r, list[2].color.g, 0.15f) << "its caption greyed too";
}

// A caption turned with its element (an animator spinning a button) keeps its own box and
// turns with it, even edge-on to the screen's axes.
TEST_F(Draw, TurnedTextKeepsItsBoxAndCarriesTheTurn) {
    // Built without the fixture's element helper, which would add an image and a second command.
    Object* o = engine.create_object("Caption", canvas_object);
    auto* r = o->add_component<RectTransform>();
    r->size_delta = {200, 40};
    o->add_component<Text>()->text = "Play";
    o->set_local_euler_angles({0, 0, 90});
    ui.layout();
    auto list = ui.draw_list();
    ASSERT_EQ(list.size(), 1u);
    // The bounds of the turned text on screen would be 40 by 200. The box stays 200 by 40 around
    // the same centre, and the quarter turn is carried in angle, whose sign is not tested here.
    EXPECT_NEAR(list[0].box_max.x - list[0].box_min.x, 200, 1e-3f);
    EXPECT_NEAR(list[0].box_max.y - list[0].box_min.y, 40, 1e-3f);
    EXPECT_NEAR((list[0].box_min + list[0].box_max).x * 0.5f, 640, 1e-3f);
    EXPECT_NEAR(std::fabs(list[0].angle), k_pi * 0.5f, 1e-4f);
}

TEST_F(Draw, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Object* o = element("Icon", {0, 0}, {200, 100});
    auto* img = o->get_component<Image>();
    // A square sprite in a 200 by 100 rectangle is limited by the height and becomes 100 by 100.
    // Centred at x 640, its left edge lies at 590 instead of 540.
    img->sprite = Texture::solid(10, 10, 255, 0, 0);
    img->preserve_aspect = true;
    ui.layout();
    auto list = ui.draw_list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(area(list[0]), 100 * 100, 1.0f);
    EXPECT_NEAR(list[0].corners[0].x, 590, 1e-3f);
    EXPECT_EQ(list[0].texture, img->sprite);
    EXPECT_FLOAT_EQ(list[0].uvs[0].y, 1.0f) << "lower-left corner samples the bottom row";
}

}  // namespace
}  // namespace engine::test
