/*
 * Checks sliders and toggles through direct calls and through the pointer, then follows a scene's
 * bindings into handler methods. A new slider value is clamped, rounded if asked, shown by the
 * moving parts and sent to listeners if it differs from the old one; a press or drag ends in the
 * same kind of change. Tests collect the notifications in lists, so that order and number are
 * checked as well as values. In the last test the listeners come from JSON, which names a target,
 * a method and sometimes an argument.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/register.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/register.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using Widgets = UiFixture;

// A slider laid out the usual way: background, fill area with fill, handle slide area with handle.
struct SliderParts {
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
};

SliderParts make_slider(UiFixture& f) {
    Object* s = f.element("Slider", {0, 0}, {400, 40});
    auto* slider = s->add_component<Slider>();
    Object* fill = f.element("Fill", {0, 0}, {0, 0}, s);
    Object* area = f.element("Handle Slide Area", {0, 0}, {0, 0}, s);
    auto* ar = area->get_component<RectTransform>();
    // With a size of zero and these anchors the area covers the whole slider, so the handle can
    // travel the full 400 units; the area takes no presses itself.
    ar->anchor_min = {0, 0};
    ar->anchor_max = {1, 1};
    area->get_component<Image>()->raycast_target = false;
    Object* handle = f.element("Handle", {0, 0}, {20, 40}, area);
    slider->fill_rect = fill->get_component<RectTransform>();
    slider->handle_rect = handle->get_component<RectTransform>();
    return {slider, slider->fill_rect.get(), slider->handle_rect.get()};
}

TEST_F(Widgets, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    auto parts = make_slider(*this);
    Slider& s = *parts.slider;
    s.min_value = 0.5f;
    s.max_value = 2.5f;
    std::vector<float> seen;
    s.on_value_changed.add_listener([&](float v) { seen.push_back(v); });

    struct Case {
        float set;
        bool whole;
        float stored;
    };
    // The cases build on each other: 9 is cut to 2.5, -3 is raised to 0.5, 1.6 rounds to 2, and
    // the last sets the 2 that is already there, so five calls leave four notifications.
    const Case cases[] = {{1.25f, false, 1.25f}, {9, false, 2.5f}, {-3, false, 0.5f}, {1.6f, true, 2.0f},
                          {2.0f, true, 2.0f}};
    for (const Case& c : cases) {
        s.whole_numbers = c.whole;
        s.set_value(c.set);
        EXPECT_FLOAT_EQ(s.value, c.stored) << "set " << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 2.5f, 0.5f, 2.0f})) << "setting the same value again is silent";

    // Ordering comparisons with not-a-number are false, so clamping by comparison alone may not
    // catch it; the value stays and the count below is still 4.
    s.set_value(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s.value, 2.0f) << "not-a-number is ignored";
    s.set_value_without_notify(1.0f);
    EXPECT_FLOAT_EQ(s.value, 1.0f);
    EXPECT_EQ(seen.size(), 4u);
    // The parts move even without a notification: (1 - 0.5) / (2.5 - 0.5) = 0.25.
    EXPECT_FLOAT_EQ(parts.fill->anchor_max.x, 0.25f);
    EXPECT_FLOAT_EQ(parts.handle->anchor_min.x, 0.25f);

    s.min_value = s.max_value = 1.0f;
    EXPECT_FLOAT_EQ(s.normalized_value(), 0.0f) << "an empty range does not divide by zero";
}

TEST_F(Widgets, DraggingASliderFollowsThePointerAlongItsArea) {
    auto parts = make_slider(*this);
    Slider& s = *parts.slider;
    s.min_value = 0;
    s.max_value = 10;
    std::vector<float> seen;
    s.on_value_changed.add_listener([&](float v) { seen.push_back(v); });
    ui.layout();

    ui.pointer_down(0, at({-100, 0}));  // a quarter of the way along 400 units
    // The slider spans -200 to 200, so (-100 + 200) / 400 of the range 0 to 10 is 2.5. The press
    // alone sets the value, with no move needed.
    EXPECT_NEAR(s.value, 2.5f, 1e-4f);
    ui.pointer_move(0, at({100, 5}));
    EXPECT_NEAR(s.value, 7.5f, 1e-4f);
    ui.pointer_move(0, at({900, 0}));  // beyond the end
    EXPECT_FLOAT_EQ(s.value, 10.0f);
    ui.pointer_up(0, at({900, 0}));
    EXPECT_EQ(seen.size(), 3u);

    s.direction = Slider::Direction::right_to_left;
    ui.pointer_down(0, at({-100, 0}));
    EXPECT_NEAR(s.value, 7.5f, 1e-4f);
    ui.pointer_up(0, at({-100, 0}));

    s.interactable = false;
    // With the direction still reversed, a press at the right end would mean 0 if it were taken.
    ui.pointer_down(0, at({200, 0}));
    EXPECT_NEAR(s.value, 7.5f, 1e-4f) << "a slider that is not interactable ignores the pointer";
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Object* t = element("Sound", {0, 0}, {60, 60});
    auto* toggle = t->add_component<Toggle>();
    Object* check = element("Check", {0, 0}, {40, 40}, t);
    check->get_component<Image>()->raycast_target = false;
    toggle->graphic = check->get_component<Image>();
    std::vector<bool> seen;
    toggle->on_value_changed.add_listener([&](bool v) { seen.push_back(v); });

    ui.pointer_down(0, at({0, 0}));
    ui.pointer_up(0, at({0, 0}));
    // The toggle starts switched on, so the first click turns it off; the mark is hidden by
    // disabling its image, not its object.
    EXPECT_FALSE(toggle->is_on);
    EXPECT_FALSE(check->get_component<Image>()->enabled());
    toggle->set_is_on(true);
    toggle->set_is_on(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(check->get_component<Image>()->enabled());
}

// A component with handlers that scene data binds UI events to.
struct Handlers : Component {
    std::vector<std::string> calls;
    void Select_Level(int n) { calls.push_back("level " + std::to_string(n)); }
    void SoundSet(float v) { calls.push_back("sound " + std::to_string(v)); }
    void OpenUrl(std::string url) { calls.push_back("url " + url); }
    void Pick(Object* o) { calls.push_back(std::string("pick ") + (o ? o->name() : "none")); }
};

TEST_F(Widgets, SceneDataBindsClicksAndSliderChangesToHandlersWithTheirArguments) {
    Registry registry;
    register_ui_types(registry);
    register_media_types(registry);
    // Scene data finds the methods by these names, and the parameter type decides how "arg" is
    // read: "UI/Volume" reaches Pick as the object at that path, while OpenUrl gets its text
    // unchanged.
    registry.add<Handlers>("Handlers")
        .method("Select_Level", &Handlers::Select_Level)
        .method("SoundSet", &Handlers::SoundSet)
        .method("OpenUrl", &Handlers::OpenUrl)
        .method("Pick", &Handlers::Pick);
    JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    // The button's three bindings run in the order listed. The SoundSet binding has no "arg" and
    // passes on the slider's new value. This slider is given no fill or handle and still follows
    // the pointer.
    const std::string scene = R"({"name": "T", "objects": [
      {"name": "Menu", "components": [{"type": "Handlers"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Level3", "components": [
          {"type": "RectTransform", "anchored_position": [-200, 0], "size_delta": [100, 100]},
          {"type": "Image", "color": [0.2, 0.4, 0.8, 1]},
          {"type": "Button", "on_click": [
            {"target": "Menu#Handlers", "method": "Select_Level", "arg": 3},
            {"target": "Menu#Handlers", "method": "OpenUrl", "arg": "https://example.com/app?id=1"},
            {"target": "Menu#Handlers", "method": "Pick", "arg": "UI/Volume"}]}]},
        {"name": "Volume", "components": [
          {"type": "RectTransform", "anchored_position": [200, 0], "size_delta": [400, 40]},
          {"type": "Image"},
          {"type": "Slider", "min_value": 0, "max_value": 1, "value": 0.5,
           "on_value_changed": [{"target": "Menu#Handlers", "method": "SoundSet"}]}]}]}]})";
    std::string error;
    ASSERT_TRUE(loader.load_text(engine, scene, "t.json", error)) << error;
    auto* handlers = engine.find("Menu")->get_component<Handlers>();
    auto* slider = engine.find("UI/Volume")->get_component<Slider>();
    EXPECT_FLOAT_EQ(slider->value, 0.5f);

    ui.pointer_down(0, at({-200, 0}));
    ui.pointer_up(0, at({-200, 0}));
    ui.pointer_down(1, at({300, 0}));  // three quarters along the slider
    ui.pointer_move(1, at({400, 0}));
    ui.pointer_up(1, at({400, 0}));
    // The slider covers 0 to 400, so 300 gives 0.75 and 400 gives 1, printed by std::to_string
    // with six decimals. Loading the value 0.5 called no handler.
    EXPECT_EQ(handlers->calls, (std::vector<std::string>{"level 3", "url https://example.com/app?id=1",
                                                         "pick Volume", "sound 0.750000", "sound 1.000000"}));
}

}  // namespace
}  // namespace engine::test
