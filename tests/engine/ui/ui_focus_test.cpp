// Keyboard and gamepad walking of the active panel: direction moves, presses and "back".
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/overlay.h"
#include "engine/ui/panel.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using D = UiSystem::NavDirection;

// A panel laid out as
//     A   B   C
//     D       E
//       [ F ]        (wide)
//     G              (not interactable)
struct Focus : UiFixture {
    Object* panel = nullptr;
    UiPanel* ui_panel = nullptr;
    std::vector<std::string> clicks;

    Button* button(const char* name, Vec2 pos, Vec2 size = {120, 60}, Object* parent = nullptr) {
        Object* o = element(name, pos, size, parent ? parent : panel);
        auto* b = o->add_component<Button>();
        b->on_click.add_listener([this, name] { clicks.push_back(name); });
        return b;
    }
    void SetUp() override {
        UiFixture::SetUp();
        panel = element("Panel", {0, 0}, {800, 600});
        ui_panel = panel->add_component<UiPanel>();
        button("A", {-200, 100});
        button("B", {0, 100});
        button("C", {200, 100});
        button("D", {-200, 0});
        button("E", {200, 0});
        button("F", {50, -100}, {500, 60});
        button("G", {-200, -200})->interactable = false;
        ui.layout();
    }
    // Puts the focus on an element the way the mouse does.
    void hover(const char* name) { ui.pointer_hover(at(panel->find_child(name)->get_component<RectTransform>()->anchored_position)); }
    std::string focused() const { return ui.focused() ? ui.focused()->object().name() : "none"; }
};

TEST_F(Focus, ADirectionMovesToTheNearestWidgetThatWayPreferringItsRowOrColumn) {
    struct Case {
        const char* from;
        D direction;
        const char* to;
        bool moved;
    };
    const Case cases[] = {
        {"A", D::right, "B", true},
        {"B", D::right, "C", true},
        {"C", D::right, "C", false},  // the edge: stays
        {"C", D::left, "B", true},
        {"A", D::down, "D", true},
        {"D", D::right, "E", true},  // its row-mate, not the nearer B up the diagonal
        {"B", D::down, "F", true},   // straight below, past D and E off to the sides
        {"E", D::up, "C", true},
        {"D", D::down, "F", true},
        {"F", D::down, "F", false},  // G cannot be pressed, so it cannot be walked to
        {"F", D::left, "D", true},   // nothing in its row: the nearest off it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        hover(c.from);
        ASSERT_EQ(focused(), c.from);
        EXPECT_EQ(ui.navigate(c.direction), c.moved);
        EXPECT_EQ(focused(), c.to);
    }
}

TEST_F(Focus, TheFirstMoveFocusesAStartAndAPanelResumesWhereItsFocusWas) {
    EXPECT_EQ(focused(), "none");
    EXPECT_FALSE(ui.focus_visible());
    EXPECT_TRUE(ui.navigate(D::down));
    EXPECT_EQ(focused(), "A") << "top-left first, without moving yet";
    EXPECT_TRUE(ui.focus_visible());
    ui.navigate(D::right);
    ASSERT_EQ(focused(), "B");

    // A pop-up over the panel is walked alone; closing it comes back to B.
    Object* popup = element("Popup", {0, 0}, {400, 300});
    auto* popup_panel = popup->add_component<UiPanel>();
    button("Yes", {-80, 0}, {120, 60}, popup);
    popup_panel->first_selected = Ref<Selectable>(button("No", {80, 0}, {120, 60}, popup));
    ui.navigate(D::left);
    EXPECT_EQ(focused(), "No") << "the pop-up's own first widget";
    ui.navigate(D::left);
    EXPECT_EQ(focused(), "Yes");
    EXPECT_FALSE(ui.navigate(D::down)) << "nothing of the panel beneath";
    popup->set_active(false);
    ui.navigate(D::down);
    EXPECT_EQ(focused(), "B");
}

TEST_F(Focus, EnterPressesTheFocusedWidgetAndBackUsesThePanelsBinding) {
    EXPECT_FALSE(ui.submit()) << "nothing focused";
    hover("C");
    EXPECT_TRUE(ui.submit());
    EXPECT_EQ(clicks, std::vector<std::string>{"C"});

    Object* t = element("Sound", {-200, -280}, {60, 60}, panel);
    auto* toggle = t->add_component<Toggle>();
    hover("Sound");
    ui.submit();
    EXPECT_FALSE(toggle->is_on);

    Object* s = element("Volume", {200, -280}, {200, 40}, panel);
    auto* slider = s->add_component<Slider>();
    slider->value = 0.5f;
    hover("Volume");
    EXPECT_TRUE(ui.navigate(D::right));
    EXPECT_FLOAT_EQ(slider->value, 0.6f) << "along its axis a slider steps a tenth";
    EXPECT_EQ(focused(), "Volume");
    ui.navigate(D::up);
    EXPECT_EQ(focused(), "F") << "across its axis the focus moves on";

    // Back: the panel's back button, only while it can be pressed; else its on_back.
    clicks.clear();
    EXPECT_FALSE(ui.cancel()) << "a panel with no back binding";
    ui_panel->back = Ref<Button>(panel->find_child("A")->get_component<Button>());
    EXPECT_TRUE(ui.cancel());
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    ui_panel->back->interactable = false;
    EXPECT_FALSE(ui.cancel());
    EXPECT_EQ(clicks.size(), 1u);
    int backs = 0;
    ui_panel->back.reset();
    ui_panel->on_back.add_listener([&] { ++backs; });
    EXPECT_TRUE(ui.cancel());
    EXPECT_EQ(backs, 1);

    panel->set_active(false);
    EXPECT_FALSE(ui.navigate(D::up)) << "no panel: the keys are the game's";
    EXPECT_FALSE(ui.submit());
    EXPECT_FALSE(ui.cancel());
}

// The focus goes only where a player can see: not to a widget under a card drawn above it, off
// the screen or under an overlay box (a banner), and a hidden focused widget takes no Enter.
TEST_F(Focus, TheKeysSkipWidgetsAPlayerCannotSee) {
    auto names = [&] {
        std::string out;
        for (Selectable* s : ui.focus_candidates()) out += s->object().name();
        return out;
    };
    EXPECT_EQ(names(), "ABCDEF");
    hover("C");
    element("Card", {200, 100}, {160, 100}, panel);  // drawn above C
    button("Gone", {900, 100});                       // off the screen's right edge
    ui.layout();
    EXPECT_EQ(names(), "ABDEF");
    EXPECT_FALSE(ui.submit()) << "C is under the card";
    EXPECT_TRUE(clicks.empty());

    OverlayItem banner;
    banner.id = "banner";
    banner.place = OverlayPlacement::at({0.5f, 0.5f}, {300, 100}, {-200, 0});  // over D
    Overlay::of(engine).set_layer("ads", {banner});
    EXPECT_EQ(names(), "ABEF");
    hover("B");
    EXPECT_TRUE(ui.navigate(D::down));
    EXPECT_EQ(focused(), "F") << "down from B, past D under the banner";
}

}  // namespace
}  // namespace engine::test
