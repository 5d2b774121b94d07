/*
 * Carries pointer events and navigation presses from Input to the UI. UiPointerSink passes pointer
 * calls straight on to UiSystem, while UiNavigationKeys turns held keys, pad buttons and the left
 * stick into single moves. connect_input_to_ui keeps both in one system of the engine, whose
 * frame_begin runs the key pass.
 */
#include "engine/input/ui_bridge.h"

#include "engine/core/overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool UiPointerSink::is_over_ui(Vec2 screen) { return ui_.is_over_ui(screen); }
void UiPointerSink::pointer_down(int id, Vec2 screen) { ui_.pointer_down(id, screen); }
void UiPointerSink::pointer_move(int id, Vec2 screen) { ui_.pointer_move(id, screen); }
void UiPointerSink::pointer_up(int id, Vec2 screen) { ui_.pointer_up(id, screen); }
void UiPointerSink::scroll(Vec2 screen, Vec2 delta) { ui_.scroll(screen, delta); }
void UiPointerSink::hover(Vec2 screen) { ui_.pointer_hover(screen); }

void UiNavigationKeys::update(Input& in, UiSystem& ui, Overlay& overlay) {
    using D = UiSystem::NavDirection;
    // Must run for each slot on every update, because it also stores the held state that the next
    // update compares with.
    auto pressed = [&](int slot, Key k, GamepadButton b) {
        const bool held = in.get_key(k) || in.get_gamepad_button(b);
        const bool fired = in.get_key_down(k) || in.get_gamepad_button_down(b) || (held && !held_[slot]);
        held_[slot] = held;
        return fired;
    };
    auto flick = [](float v, int& last) {
        // Exactly half-way still counts as centred. From rest, 0.7 fires 1, staying at 0.7 fires
        // 0, and swinging over to -0.8 fires -1 without a stop at the centre.
        const int now = v > 0.5f ? 1 : v < -0.5f ? -1 : 0;
        const int fired = now != 0 && now != last ? now : 0;
        last = now;
        return fired;
    };
    const int sx = flick(in.gamepad_axis(GamepadAxis::left_x), stick_x_);
    const int sy = flick(in.gamepad_axis(GamepadAxis::left_y), stick_y_);
    // pressed() stands to the left of || so that short-circuiting cannot skip its update of held_.
    const bool l = pressed(left, Key::left_arrow, GamepadButton::dpad_left) || sx < 0;
    const bool r = pressed(right, Key::right_arrow, GamepadButton::dpad_right) || sx > 0;
    const bool u = pressed(up, Key::up_arrow, GamepadButton::dpad_up) || sy > 0;
    const bool d = pressed(down, Key::down_arrow, GamepadButton::dpad_down) || sy < 0;
    const bool ok = pressed(submit, Key::enter, GamepadButton::a);
    const bool go_back = pressed(back, Key::escape, GamepadButton::b);
    // Checked after the reads above, so held_ and the stick state stay current while a box is up,
    // and a key still held when it closes is not taken for a new press.
    if (overlay.modal()) {
        if (ok || go_back) overlay.dismiss();
        return;
    }
    if (l) ui.navigate(D::left);
    if (r) ui.navigate(D::right);
    if (u) ui.navigate(D::up);
    if (d) ui.navigate(D::down);
    if (ok) ui.submit();
    if (go_back) ui.cancel();
}

namespace {
// Owns the sink for the engine's lifetime and feeds the keys to the UI each frame.
struct UiSinkHolder : System {
    UiSinkHolder(UiSystem& ui, Input& input) : sink(ui), ui(ui), input(input) {}
    void frame_begin(Engine& engine) override { keys.update(input, ui, Overlay::of(engine)); }
    UiPointerSink sink;
    UiNavigationKeys keys;
    UiSystem& ui;
    Input& input;
};
}  // namespace

void connect_input_to_ui(Engine& engine) {
    UiSystem& ui = UiSystem::of(engine);
    Input& input = Input::of(engine);
    // A repeated call reuses the holder, so the keys are not fed twice a frame.
    auto* holder = engine.system<UiSinkHolder>();
    if (!holder) holder = engine.add_system(std::make_unique<UiSinkHolder>(ui, input));
    input.set_pointer_sink(&holder->sink);
}

}  // namespace engine
