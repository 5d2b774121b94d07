// The shipped UI templates: each makes a working widget from a copy line and an override or
// two, and a panel made of them is walked by the keys.
#include <string>

#include "engine/core/object.h"
#include "engine/media/register.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/panel.h"
#include "engine/ui/register.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Gives the test a loader over the shipped assets, with the UI, media and Counter types known by
// name before any scene text is read.
struct Templates : UiFixture {
    Registry registry;
    std::unique_ptr<JsonSceneLoader> loader;
    int plays = 0;

    // Plays the part of a game component that a button calls by name. Play() writes through n
    // without a check, so n has to be set after loading and before the button is used.
    struct Counter : Component {
        int* n = nullptr;
        void Play() { ++*n; }
    };

    void SetUp() override {
        UiFixture::SetUp();
        register_ui_types(registry);
        register_media_types(registry);
        registry.add<Counter>("Counter").method("Play", &Counter::Play);
        // The scene text names templates and a texture by relative path, so engine and loader get
        // the same root folder.
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
        loader = std::make_unique<JsonSceneLoader>(registry, PICKUP_ASSETS_DIR);
    }
};

TEST_F(Templates, EachTemplateMakesAWorkingWidgetAndAPanelOfThemIsWalked) {
    std::string error;
    // In "set", the text before # is a path below the template's root, empty for the root itself,
    // followed by the component and the field: "Header/Title#Text.text" is the text of Title under
    // Header. A reference such as "UI/Pause/Close#Button" starts at the scene root instead, and
    // this one is written ahead of the Close entry, so it can be resolved only once the children
    // exist.
    ASSERT_TRUE(loader->load_text(engine, R"({"objects": [
      {"name": "Game", "components": [{"type": "Counter"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"template": "ui/title", "name": "Title", "set": {"#Text.text": "PICKUP"}},
        {"template": "ui/coin_counter", "name": "Coins", "set": {"Amount#Text.text": "500"}},
        {"template": "ui/panel", "name": "Pause", "set": {"Header/Title#Text.text": "PAUSED", "#UiPanel.back": "UI/Pause/Close#Button"},
         "children": [
          {"template": "ui/close_button", "name": "Close"},
          {"template": "ui/button", "name": "Resume", "set": {"Label#Text.text": "RESUME"},
           "components": [{"type": "RectTransform", "anchored_position": [0, 100]},
                          {"type": "Button", "on_click": [{"target": "Game#Counter", "method": "Play"}]}]},
          {"template": "ui/button_secondary", "name": "Quit", "components": [{"type": "RectTransform", "anchored_position": [0, 0]}]},
          {"template": "ui/icon_button", "name": "Home", "set": {"Icon#Image.sprite": "textures/ui/home.png"},
           "components": [{"type": "RectTransform", "anchored_position": [0, -100]}]},
          {"template": "ui/toggle", "name": "Sound", "components": [{"type": "RectTransform", "anchored_position": [-250, -180]}]},
          {"template": "ui/slider", "name": "Volume", "set": {"#Slider.value": 0.25},
           "components": [{"type": "RectTransform", "anchored_position": [200, -180]}]},
          {"template": "ui/bar", "name": "Speed", "set": {"Fill#Image.fill_amount": 0.75}},
          {"template": "ui/label", "name": "Hint", "set": {"#Text.text": "Paused"}}]}]}]})",
                                  "templates.json", error))
        << error;
    engine.find("Game")->get_component<Counter>()->n = &plays;
    // Navigation goes by where the widgets are, so a frame and a layout come before it.
    engine.tick(0.02f);
    ui.layout();

    Object* pause = engine.find("UI/Pause");
    EXPECT_EQ(pause->find_child("Header/Title")->get_component<Text>()->text, "PAUSED");
    EXPECT_EQ(engine.find("UI/Coins/Amount")->get_component<Text>()->text, "500");
    EXPECT_TRUE(pause->find_child("Home/Icon")->get_component<Image>()->sprite) << "the icon is loaded";
    auto* toggle = pause->find_child("Sound")->get_component<Toggle>();
    // The scene text sets no graphic, so this link has to come from the template.
    ASSERT_TRUE(toggle->graphic);
    auto* slider = pause->find_child("Volume")->get_component<Slider>();
    EXPECT_FLOAT_EQ(slider->fill_rect->anchor_max.x, 0.25f) << "the fill shows the value";
    EXPECT_FLOAT_EQ(pause->find_child("Speed/Fill")->get_component<Image>()->fill_amount, 0.75f);

    // The first move focuses the topmost widget: the close button on the panel's corner.
    EXPECT_EQ(ui.active_panel(), pause->get_component<UiPanel>());
    ASSERT_TRUE(ui.navigate(UiSystem::NavDirection::down));
    EXPECT_EQ(ui.focused()->object().name(), "Close");
    ui.navigate(UiSystem::NavDirection::left);
    EXPECT_EQ(ui.focused()->object().name(), "Resume");
    ui.submit();
    EXPECT_EQ(plays, 1);
    ui.navigate(UiSystem::NavDirection::down);
    EXPECT_EQ(ui.focused()->object().name(), "Quit");
    ui.navigate(UiSystem::NavDirection::down);
    EXPECT_EQ(ui.focused()->object().name(), "Home");
    // Home is at (0, -100); Sound and Volume both sit 80 lower, at x = -250 and x = 200, so Volume
    // is closer by 50.
    ui.navigate(UiSystem::NavDirection::down);
    EXPECT_EQ(ui.focused()->object().name(), "Volume") << "the nearer of the two below, as both are off its column";
    // On a focused slider, left lowers the value: 0.25 - 0.1 = 0.15.
    ui.navigate(UiSystem::NavDirection::left);
    EXPECT_FLOAT_EQ(slider->value, 0.15f);

    // Back closes through the close button's own binding.
    bool closed = false;
    pause->find_child("Close")->get_component<Button>()->on_click.add_listener([&] { closed = true; });
    // The panel's "back" field was pointed at the Close button, so cancelling clicks that button
    // and with it runs the listener just added.
    EXPECT_TRUE(ui.cancel());
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace engine::test
