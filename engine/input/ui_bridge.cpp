/*
 * Joins Input and the UI in both directions of need: the sink forwards pointer events and hit
 * tests to the UI, and the navigation keys are polled from Input at each frame's start and become
 * focus moves, submit or cancel. A holder system owns both parts.
 */
#include "engine/input/ui_bridge.h"

#include "engine/ui/ui_system.h"

namespace engine {

bool UiPointerSink::is_over_ui(Vec2 screen) { return ui_.is_over_ui(screen); }
void UiPointerSink::pointer_down(int id, Vec2 screen) { ui_.pointer_down(id, screen); }
void UiPointerSink::pointer_move(int id, Vec2 screen) { ui_.pointer_move(id, screen); }
void UiPointerSink::pointer_up(int id, Vec2 screen) { ui_.pointer_up(id, screen); }
void UiPointerSink::scroll(Vec2 screen, Vec2 delta) { ui_.scroll(screen, delta); }
void UiPointerSink::hover(Vec2 screen) { ui_.pointer_hover(screen); }

void UiNavigationKeys::update(Input& in, UiSystem& ui) {
    using D = UiSystem::NavDirection;
    // The last test catches a key whose down flag was already cleared at a frame's end: it is held
    // now, but its slot in held_ is still false. Storing held afterwards stops a second firing.
    auto pressed = [&](int slot, Key k, GamepadButton b) {
        const bool held = in.get_key(k) || in.get_gamepad_button(b);
        const bool fired = in.get_key_down(k) || in.get_gamepad_button_down(b) || (held && !held_[slot]);
        held_[slot] = held;
        return fired;
    };
    // A stick going 0.7, 0.9, 0.3, 0.7 fires on the first and last values; falling back to 0.5 or
    // less re-arms it. A swing straight to -0.7 fires the other way.
    auto flick = [](float v, int& last) {
        const int now = v > 0.5f ? 1 : v < -0.5f ? -1 : 0;
        const int fired = now != 0 && now != last ? now : 0;
        last = now;
        return fired;
    };
    const int sx = flick(in.gamepad_axis(GamepadAxis::left_x), stick_x_);
    const int sy = flick(in.gamepad_axis(GamepadAxis::left_y), stick_y_);
    // pressed() stands left of the || so that held_ is updated even when the stick already fires.
    if (pressed(left, Key::left_arrow, GamepadButton::dpad_left) || sx < 0) ui.navigate(D::left);
    if (pressed(right, Key::right_arrow, GamepadButton::dpad_right) || sx > 0) ui.navigate(D::right);
    if (pressed(up, Key::up_arrow, GamepadButton::dpad_up) || sy > 0) ui.navigate(D::up);
    if (pressed(down, Key::down_arrow, GamepadButton::dpad_down) || sy < 0) ui.navigate(D::down);
    if (pressed(submit, Key::enter, GamepadButton::a)) ui.submit();
    if (pressed(back, Key::escape, GamepadButton::b)) ui.cancel();
}

namespace {
// Owns the sink for the engine's lifetime and feeds the keys to the UI each frame.
struct UiSinkHolder : System {
    UiSinkHolder(UiSystem& ui, Input& input) : sink(ui), ui(ui), input(input) {}
    void frame_begin(Engine&) override { keys.update(input, ui); }
    UiPointerSink sink;
    UiNavigationKeys keys;
    UiSystem& ui;
    Input& input;
};
}  // namespace

void connect_input_to_ui(Engine& engine) {
    UiSystem& ui = UiSystem::of(engine);
    Input& input = Input::of(engine);
    // A repeated call reuses the holder. Input keeps a plain pointer to its sink, so the holder
    // must outlive that use.
    auto* holder = engine.system<UiSinkHolder>();
    if (!holder) holder = engine.add_system(std::make_unique<UiSinkHolder>(ui, input));
    input.set_pointer_sink(&holder->sink);
}

}  // namespace engine
