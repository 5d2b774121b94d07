/*
 * Turns raw device events into the state game code reads each frame. The feed functions update
 * held state, one-frame flags and touches at once, but queue pointer events for the UI. The
 * frame's start eases the key axes and hands that queue to the sink in arrival order; its end
 * clears whatever lasts one frame and drops finished touches. The axis getters then join keys,
 * sticks and scripted values, so feeding comes before the frame's start and reading before its
 * end.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

Input& Input::of(Engine& engine) {
    if (auto* s = engine.system<Input>()) return *s;
    return *engine.add_system(std::make_unique<Input>());
}

namespace {

constexpr float k_mouse_axis_per_pixel = 0.1f;

// The value is cut, not rescaled: 0.18 gives 0, while 0.19 passes as 0.19, so a stick's first
// response is a small jump.
float dead(float v) { return std::fabs(v) < Input::dead_zone ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

}  // namespace

// The keys' and sticks' part of a named axis; scripted values are added by the callers.
float Input::raw_source(std::string_view name) const {
    // Two keys on the same side count once and opposite sides cancel: A with Left gives -1, A with
    // D gives 0.
    auto key = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0;
        if (get_key(pos1) || get_key(pos2)) v += 1;
        if (get_key(neg1) || get_key(neg2)) v -= 1;
        return v;
    };
    if (name == "Horizontal") return key(Key::a, Key::left_arrow, Key::d, Key::right_arrow);
    if (name == "Vertical") return key(Key::s, Key::down_arrow, Key::w, Key::up_arrow);
    // Mouse axes are not clamped: 25 pixels in one frame read as 2.5.
    if (name == "Mouse X") return mouse_delta_.x * k_mouse_axis_per_pixel;
    if (name == "Mouse Y") return mouse_delta_.y * k_mouse_axis_per_pixel;
    return 0;
}

// Both getters end here, one passing raw keys and the other eased ones, so the stick and scripted
// values skip the easing either way. The dead zone applies to the stick alone.
float Input::with_stick_and_script(std::string_view name, float keys) const {
    float v = keys;
    if (name == "Horizontal") v = larger_magnitude(v, dead(gamepad_axis(GamepadAxis::left_x)));
    else if (name == "Vertical") v = larger_magnitude(v, dead(gamepad_axis(GamepadAxis::left_y)));
    if (auto it = scripted_.find(name); it != scripted_.end()) v = larger_magnitude(v, it->second);
    return v;
}

float Input::get_axis_raw(std::string_view name) const {
    const bool known = name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y";
    // A scripted name counts as known from its first feed_axis() on, even while its value is 0,
    // because entries are never erased.
    if (!known && !scripted_.contains(name)) {
        log_error("Input: no axis named \"" + std::string(name) + "\"");
        return 0;
    }
    return with_stick_and_script(name, raw_source(name));
}

float Input::get_axis(std::string_view name) const {
    // Holds just the two key axes, and those only once frame_begin() has run; before that they
    // read raw too.
    auto it = smoothed_.find(name);
    if (it == smoothed_.end()) return get_axis_raw(name);  // mouse and scripted axes are not smoothed
    return with_stick_and_script(name, it->second);
}

bool Input::get_key(Key k) const { return k > Key::none && k < Key::count && keys_[size_t(k)]; }
bool Input::get_key_down(Key k) const { return k > Key::none && k < Key::count && down_[size_t(k)]; }
bool Input::get_key_up(Key k) const { return k > Key::none && k < Key::count && up_[size_t(k)]; }
bool Input::get_mouse_button(int b) const { return b >= 0 && b < 3 && mouse_[size_t(b)]; }
bool Input::get_mouse_button_down(int b) const { return b >= 0 && b < 3 && mouse_down_[size_t(b)]; }

bool Input::get_gamepad_button(GamepadButton b) const {
    return b < GamepadButton::count && pad_buttons_[size_t(b)];
}

bool Input::get_gamepad_button_down(GamepadButton b) const {
    return b < GamepadButton::count && pad_down_[size_t(b)];
}

float Input::gamepad_axis(GamepadAxis a) const { return a < GamepadAxis::count ? pad_axes_[size_t(a)] : 0.0f; }

bool Input::is_over_ui(Vec2 screen) const { return sink_ && sink_->is_over_ui(screen); }

bool Input::is_touch_over_ui(int finger) const {
    for (const Touch& t : touches_)
        if (t.finger_id == finger) return is_over_ui(t.position);
    return false;
}

// Flags are set only when the held state changes, so a repeated "down" is no new press. A key
// pressed and let go between two frames reads as not held, yet has both its down and up flags set,
// so a quick tap is not lost.
void Input::feed_key(Key k, bool down) {
    if (k <= Key::none || k >= Key::count) return;
    const size_t i = size_t(k);
    if (down && !keys_[i]) down_[i] = true;
    if (!down && keys_[i]) up_[i] = true;
    keys_[i] = down;
}

void Input::feed_mouse_button(int button, bool down, Vec2 screen) {
    if (button < 0 || button > 2) return;
    const size_t i = size_t(button);
    if (down && !mouse_[i]) mouse_down_[i] = true;
    // Taken before the overwrite: only a real change may begin or end the mouse's touch.
    const bool was = mouse_[i];
    mouse_[i] = down;
    mouse_position_ = screen;
    if (button == 0 && mouse_as_touch_ && was != down)
        feed_touch(mouse_finger, down ? TouchPhase::began : TouchPhase::ended, screen);
}

void Input::feed_mouse_wheel(Vec2 delta) {
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    pending_.push_back({PointerKind::scroll, mouse_finger, mouse_position_, delta});
}

void Input::feed_mouse_motion(Vec2 screen, Vec2 delta) {
    mouse_position_ = screen;
    // Summed, as several motion events can arrive within one frame.
    mouse_delta_ += delta;
    if (mouse_[0] && mouse_as_touch_) feed_touch(mouse_finger, TouchPhase::moved, screen);
    else if (!mouse_[0]) {
        // Only where the mouse ends up matters for a hover.
        if (!pending_.empty() && pending_.back().kind == PointerKind::hover) pending_.back().position = screen;
        else pending_.push_back({PointerKind::hover, mouse_finger, screen, {}});
    }
}

// Skips finished touches, which stay listed until the frame's end, so a finger lifted and set down
// again within one frame gets a new entry.
Touch* Input::find_touch(int finger) {
    for (Touch& t : touches_)
        if (t.finger_id == finger && t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled) return &t;
    return nullptr;
}

void Input::feed_touch(int finger, TouchPhase phase, Vec2 screen) {
    Touch* t = find_touch(finger);
    switch (phase) {
        case TouchPhase::began: {
            if (t) {  // a second "began" without an end: treat it as a move
                feed_touch(finger, TouchPhase::moved, screen);
                return;
            }
            Touch n;
            n.finger_id = finger;
            n.position = screen;
            n.phase = TouchPhase::began;
            // Fixed at the moment of contact; later moves on or off the UI don't change it.
            n.began_over_ui = is_over_ui(screen);
            touches_.push_back(n);
            pending_.push_back({PointerKind::down, finger, screen, {}});
            return;
        }
        case TouchPhase::moved:
        case TouchPhase::stationary:
            if (!t) return;
            // Adds up over the frame: x going 10, 14, 20 gives 4 + 6 = 10.
            t->delta_position += screen - t->position;
            t->position = screen;
            // A touch that began this frame keeps that phase even if it moves at once, or readers
            // would miss its start.
            if (t->phase != TouchPhase::began && !(t->delta_position == Vec2{})) t->phase = TouchPhase::moved;
            pending_.push_back({PointerKind::move, finger, screen, {}});
            return;
        case TouchPhase::ended:
            if (!t) return;
            t->delta_position += screen - t->position;
            t->position = screen;
            t->phase = phase;
            pending_.push_back({PointerKind::up, finger, screen, {}});
            return;
        case TouchPhase::canceled:
            if (!t) return;
            t->phase = phase;
            pending_.push_back({PointerKind::up, finger, nowhere, {}});
            return;
    }
}

void Input::release_all() {
    // Canceling changes phases but never adds or removes entries, so the loop may run over the
    // list it feeds.
    for (Touch& t : touches_)
        if (t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled) feed_touch(t.finger_id, TouchPhase::canceled, t.position);
    mouse_.fill(false);  // the mouse's touch was canceled with the others
    // Starts at 1 to pass over Key::none. Going through feed_key() gives each held key its up
    // flag.
    for (size_t k = 1; k < keys_.size(); ++k) feed_key(Key(k), false);
    for (size_t b = 0; b < pad_buttons_.size(); ++b) feed_gamepad_button(GamepadButton(b), false);
    pad_axes_.fill(0);
}

int FingerIds::find(std::int64_t device, std::int64_t finger, bool began) {
    for (const Live& l : live_)
        if (l.device == device && l.finger == finger) return l.id;
    if (!began) return -1;
    // The lowest free id is taken: with 1 and 3 in use, the next finger gets 2.
    int id = 1;
    while (std::any_of(live_.begin(), live_.end(), [id](const Live& l) { return l.id == id; })) ++id;
    live_.push_back({device, finger, id});
    return id;
}

void FingerIds::release(int id) {
    std::erase_if(live_, [id](const Live& l) { return l.id == id; });
}

// Stored without the dead zone, so gamepad_axis() also reports small drifts.
void Input::feed_gamepad_axis(GamepadAxis a, float value) {
    if (a < GamepadAxis::count) pad_axes_[size_t(a)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::feed_gamepad_button(GamepadButton b, bool down) {
    if (b >= GamepadButton::count) return;
    if (down && !pad_buttons_[size_t(b)]) pad_down_[size_t(b)] = true;
    pad_buttons_[size_t(b)] = down;
}

void Input::feed_acceleration(Vec3 g) {
    acceleration_ = g;
    has_tilt_ = true;
}

void Input::feed_axis(std::string_view name, float value) {
    // Clamping would let a NaN through, and it would then stay in the axis until fed again.
    if (!std::isfinite(value)) return;
    scripted_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::frame_begin(Engine& engine) {
    // Key axes ease towards their target and snap through zero on a reversal.
    const float step = axis_speed * engine.time().unscaled_delta_time;
    for (const char* name : {"Horizontal", "Vertical"}) {
        const float target = raw_source(name);
        float& v = smoothed_[name];
        // Going from D to A at full value drops 1 to 0 and takes the first step towards -1 in the
        // same frame. Letting go has target 0 and eases back instead.
        if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
        if (v < target) v = std::min(target, v + step);
        else if (v > target) v = std::max(target, v - step);
    }
    // Moved out first, so events fed from within a sink call wait for the next frame and can't
    // disturb the loop below. Without a sink the queue is still emptied and doesn't pile up.
    auto pending = std::move(pending_);
    pending_.clear();
    if (!sink_) return;
    for (const auto& p : pending) {
        switch (p.kind) {
            case PointerKind::down: sink_->pointer_down(p.id, p.position); break;
            case PointerKind::move: sink_->pointer_move(p.id, p.position); break;
            case PointerKind::up: sink_->pointer_up(p.id, p.position); break;
            case PointerKind::scroll: sink_->scroll(p.position, p.delta); break;
            case PointerKind::hover: sink_->hover(p.position); break;
        }
    }
}

void Input::frame_end(Engine&) {
    down_.fill(false);
    up_.fill(false);
    mouse_down_.fill(false);
    pad_down_.fill(false);
    mouse_delta_ = {};
    // Finished touches go only now, so game code had this frame to see their last phase.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta_position = {};
    }
}

}  // namespace engine
