// UiSystem: lays out every active canvas, finds the element under a pointer, delivers
// pointer down / drag / up to UI components and clicks to buttons, and lists what to draw.
// Front ends (or tests) feed it pointer positions in screen pixels, origin bottom-left.
//
// Delivery follows the usual event-system rule: the topmost raycast-target graphic under
// the pointer is hit; the event goes to the nearest object from there up to its canvas
// that has a component taking pointer events. Drag and up go to the object that took the
// down, wherever the pointer is by then; a click needs the up over that same object.
//
// Keyboard and gamepad walk the topmost active UiPanel: navigate() moves a focus between its
// interactable widgets by direction, submit() presses the focused one, cancel() is the
// panel's "back". The focused widget is drawn highlighted with a ring; a widget under the
// mouse is drawn highlighted.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_sight.h"

namespace engine {


class UiSystem : public System {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}
    // The system of `engine`, added on first use.
    static UiSystem& of(Engine& engine);

    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) { screen_ = s; }

    // Safe-area insets, by source ("ads" for the shown banners' strips, a phone's notch): every
    // canvas lays out in the screen less the widest inset along each edge, as it would in a
    // window of that size. Zero insets withdraw a source.
    void set_safe_area_insets(const std::string& source, EdgeInsets insets);
    EdgeInsets safe_area_insets() const;
    // The part of the screen the canvases lay out in (screen pixels, origin bottom-left).
    Rect safe_area() const;

    // Canvases of active objects (or of all objects), bottom first (sort order, then hierarchy order).
    std::vector<Canvas*> canvases(bool include_inactive = false) const;
    // Fits canvases to the screen and lays out their rectangles top-down.
    void layout();
    // Raycast-target graphics under the point, topmost first.
    std::vector<Graphic*> raycast(Vec2 screen);

    void pointer_down(int pointer_id, Vec2 screen);
    void pointer_move(int pointer_id, Vec2 screen);
    void pointer_up(int pointer_id, Vec2 screen);
    // A mouse wheel over `screen` (notches, y > 0 away from the user) scrolls the ScrollRect
    // the topmost element there lies in.
    void scroll(Vec2 screen, Vec2 delta);
    // Moved this far (screen pixels) from where it went down, a press on an entry of a scrolling
    // list becomes a drag of the list, and clicks nothing.
    static constexpr float drag_threshold = 10;
    // The pointer went down on a UI element and is still held: the game should ignore it.
    bool pointer_captured(int pointer_id) const;
    // Some UI element lies under the point (for a new touch).
    bool is_over_ui(Vec2 screen) { return !raycast(screen).empty(); }

    // Draw commands of every active canvas, back to front; call after layout().
    std::vector<UiDrawCommand> draw_list();

    // Where the mouse is while no button is held (nullopt: not over the window). Hovering a
    // widget of the active panel also moves the focus there, without showing the ring.
    void pointer_hover(std::optional<Vec2> screen);

    enum class NavDirection { left, right, up, down };
    // Moves the focus to the nearest widget of the active panel that way; a slider takes
    // the moves along its own axis as value steps. With no focus yet, the first move focuses
    // the panel's first widget. False when there is no panel or nothing lies that way.
    bool navigate(NavDirection d);
    // Presses the focused widget (a button clicks, a toggle flips); false when there is none.
    bool submit();
    // The active panel's "back": its back button's click, else its on_back. False when there
    // is no panel or it has neither.
    bool cancel();
    // The topmost active panel (null when none).
    UiPanel* active_panel() const;
    // Interactable widgets of the active panel, in hierarchy order.
    std::vector<Selectable*> focus_candidates() const;
    Selectable* focused() const { return focus_.get(); }
    // The focus ring shows after keyboard or pad use, not after the mouse.
    bool focus_visible() const { return focus_visible_; }
    // Width of the focus ring, canvas units, and its colour.
    static constexpr float focus_ring_width = 4;
    static constexpr Color focus_ring_color{1.0f, 0.93f, 0.45f, 1};

    void frame_begin(Engine&) override { layout(); }

private:
    struct Press {
        Ref<Object> target;  // took the down; may be empty when nothing handles pointers
        Vec2 press_position, last_position;
        bool over_ui = false;
    };
    Object* handler_for(Object* hit) const;
    void deliver(Object* target, int kind, const PointerEvent& e);
    // `clip`: the screen rectangle the RectMasks above `o` clip it to.
    void append_object(Object* o, const std::optional<ScreenBox>& clip, std::vector<UiDrawCommand>& out);
    // Focuses `s` and remembers it in its panel.
    void set_focus(Selectable* s, UiPanel* panel);

    Engine& engine_;
    Vec2 screen_{1280, 720};
    std::map<std::string, EdgeInsets, std::less<>> insets_;
    std::unordered_map<int, Press> presses_;
    std::optional<Vec2> hover_;
    Ref<Selectable> focus_;
    bool focus_visible_ = false;
    Selectable* ring_for_ = nullptr;  // during draw_list: the focused widget, when its ring shows
};

// The device's safe area (a phone's notch and rounded corners, pixels from each edge): one more
// source of the UI's insets, and the part of the screen the overlay keeps its banners and corner
// buttons in.
void set_device_safe_area(Engine& engine, EdgeInsets insets);

// Depth first over the active part of a tree, parents before children.
void walk_active(Object* o, const std::function<void(Object*)>& fn);

// An object's graphics in the order they are drawn: its backdrop first, then the others.
std::vector<Graphic*> graphics_in_draw_order(const Object& o);

// True when one of the object's enabled components takes pointer events.
bool takes_pointer_events(const Object& o);

}  // namespace engine
