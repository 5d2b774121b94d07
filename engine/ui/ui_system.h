// UiSystem: lays out every active canvas, finds the element under a pointer, delivers
// pointer down / drag / up to UI components and clicks to buttons, and lists what to draw.
// Front ends (or tests) feed it pointer positions in screen pixels, origin bottom-left.
//
// Delivery follows the usual event-system rule: the topmost raycast-target graphic under
// the pointer is hit; the event goes to the nearest object from there up to its canvas
// that has a component taking pointer events. Drag and up go to the object that took the
// down, wherever the pointer is by then; a click needs the up over that same object.
#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine {

class UiSystem : public System {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}
    // The system of `engine`, added on first use.
    static UiSystem& of(Engine& engine);

    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 s) { screen_ = s; }

    // Canvases of active objects, bottom first (sort order, then hierarchy order).
    std::vector<Canvas*> canvases() const;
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

    void frame_begin(Engine&) override { layout(); }

private:
    struct Press {
        Ref<Object> target;  // took the down; may be empty when nothing handles pointers
        Vec2 press_position, last_position;
        bool over_ui = false;
    };
    Object* handler_for(Object* hit) const;
    void deliver(Object* target, int kind, const PointerEvent& e);

    Engine& engine_;
    Vec2 screen_{1280, 720};
    std::unordered_map<int, Press> presses_;
};

// True when one of the object's enabled components takes pointer events.
bool takes_pointer_events(const Object& o);

}  // namespace engine
