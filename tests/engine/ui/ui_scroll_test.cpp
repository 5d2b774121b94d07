// A scrolling list: a 200-unit viewport over five 100-unit entries, each a button.
#include "engine/core/object.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

struct ScrollList : UiFixture {
    ScrollRect* list = nullptr;
    std::vector<Object*> entries;
    std::vector<int> clicks = std::vector<int>(5, 0);

    void SetUp() override {
        UiFixture::SetUp();
        Object* viewport = element("Viewport", {0, 0}, {300, 200});
        viewport->add_component<RectMask>();
        list = viewport->add_component<ScrollRect>();
        Object* content = engine.create_object("Content", viewport);
        auto* c = content->add_component<RectTransform>();
        c->anchor_min = {0, 1};
        c->anchor_max = {1, 1};
        c->pivot = {0.5f, 1};
        c->size_delta = {0, 0};
        list->content = Ref<RectTransform>(c);
        for (int i = 0; i < 5; ++i) {
            Object* e = element("Entry", {0, -100.0f * static_cast<float>(i)}, {0, 100}, content);
            auto* r = e->get_component<RectTransform>();
            r->anchor_min = {0, 1};
            r->anchor_max = {1, 1};
            r->pivot = {0.5f, 1};
            e->add_component<Button>()->on_click.add_listener([this, i] { ++clicks[size_t(i)]; });
            entries.push_back(e);
        }
        frame();
    }
    void frame() { engine.tick(1.0f / 60); }
    // The centre of entry i on screen now.
    Vec2 centre(int i) {
        ui.layout();
        auto c = entries[size_t(i)]->get_component<RectTransform>()->world_corners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    void tap(Vec2 p) {
        ui.pointer_down(0, p);
        ui.pointer_up(0, p);
    }
};

TEST_F(ScrollList, EntriesOutsideTheViewportAreClippedAndCannotBeHit) {
    EXPECT_FLOAT_EQ(list->max_offset(), 300);
    // Entry 3 lies below the viewport: drawn clipped, and a press there hits nothing of it.
    std::vector<UiDrawCommand> cmds = ui.draw_list();
    int clipped = 0;
    for (const UiDrawCommand& c : cmds)
        if (c.clipped) {
            ++clipped;
            EXPECT_EQ(c.clip_min, at({-150, -100}));
            EXPECT_EQ(c.clip_max, at({150, 100}));
        }
    EXPECT_EQ(clipped, 5) << "each entry's image, the viewport's own is not";
    tap(centre(3));
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 0, 0, 0}));
    tap(centre(1));
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 0, 0}));
}

TEST_F(ScrollList, TheWheelAndADragScrollWithinTheContentAndADragClicksNothing) {
    ui.scroll(at({0, 0}), {0, -2});  // two notches towards the user: 80 units on
    EXPECT_FLOAT_EQ(list->offset(), 80);
    ui.scroll(at({0, 0}), {0, -20});
    EXPECT_FLOAT_EQ(list->offset(), 300) << "no further than the last entry";
    frame();
    tap(centre(4));
    EXPECT_EQ(clicks[4], 1) << "the last entry is in view and clickable";

    // Dragging an entry down by 150 units scrolls back; its button is not clicked.
    Vec2 from = centre(4);
    ui.pointer_down(0, from);
    ui.pointer_move(0, from + Vec2{0, -5});  // under the threshold: still the button's
    EXPECT_FLOAT_EQ(list->offset(), 300);
    ui.pointer_move(0, from + Vec2{0, -150});
    ui.pointer_up(0, from + Vec2{0, -150});
    EXPECT_NEAR(list->offset(), 155, 1e-3f) << "the first 5 px went to the button";
    EXPECT_EQ(clicks[4], 1);

    ui.scroll(at({0, 300}), {0, 5});  // over nothing of the list
    EXPECT_NEAR(list->offset(), 155, 1e-3f);
}

TEST_F(ScrollList, RemovedEntriesPullTheOffsetBackIntoTheContent) {
    ui.scroll(at({0, 0}), {0, -20});
    ASSERT_FLOAT_EQ(list->offset(), 300);
    for (int i = 2; i < 5; ++i) engine.destroy(entries[size_t(i)]);
    frame();
    frame();
    EXPECT_FLOAT_EQ(list->offset(), 0) << "two entries fit the viewport";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Keys walking down the list bring each entry into view, and back up again.
TEST_F(ScrollList, TheKeysScrollTheFocusedEntryIntoView) {
    list->object().add_component<UiPanel>();
    auto in_view = [&](int i) {
        const Vec2 c = centre(i);
        return c.y > at({0, -100}).y && c.y < at({0, 100}).y;
    };
    ui.navigate(UiSystem::NavDirection::down);  // focuses entry 0
    for (int i = 1; i < 5; ++i) {
        ui.navigate(UiSystem::NavDirection::down);
        ASSERT_EQ(ui.focused()->object().name(), "Entry");
        EXPECT_TRUE(in_view(i)) << "entry " << i;
    }
    EXPECT_FLOAT_EQ(list->offset(), 300);
    for (int i = 0; i < 4; ++i) ui.navigate(UiSystem::NavDirection::up);
    EXPECT_TRUE(in_view(0));
    EXPECT_FLOAT_EQ(list->offset(), 0);
}

}  // namespace
}  // namespace engine::test
