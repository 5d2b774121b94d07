// Input: keys, mouse, touches, gamepad and tilt, read by game code through named axes and raw
// state; written by whoever owns the devices: the desktop front end (SDL events), tests and the
// autopilot (scripted values). Nothing here reads a device itself, so headless runs are exact.
//
// Frame rule: what is fed between two frames is seen by the next frame; "down"/"up" flags, touch
// deltas and mouse movement last one frame and are cleared at the frame's end.
//
// Named axes: "Horizontal" (A/D, Left/Right, gamepad left stick X), "Vertical" (W/S, Up/Down,
// left stick Y), "Mouse X", "Mouse Y" (mouse movement, 0.1 per pixel). feed_axis() adds a
// scripted source; of all sources the one with the largest magnitude wins.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key : int {
    none = 0,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    alpha0, alpha1, alpha2, alpha3, alpha4, alpha5, alpha6, alpha7, alpha8, alpha9,
    left_arrow, right_arrow, up_arrow, down_arrow,
    space, enter, escape, tab, backspace,
    left_shift, right_shift, left_control, right_control, left_alt, right_alt,
    count
};

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
    int finger_id = 0;
    Vec2 position;        // screen pixels, origin bottom-left
    Vec2 delta_position;  // movement since the last frame
    TouchPhase phase = TouchPhase::began;
    bool began_over_ui = false;
};

enum class GamepadAxis { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };
enum class GamepadButton { a, b, x, y, back, start, left_shoulder, right_shoulder, dpad_up, dpad_down, dpad_left, dpad_right, count };

// Where pointer events go: the UI answers whether a point is over one of its elements and
// receives the touches' down, drag and up.
class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual bool is_over_ui(Vec2 screen) = 0;
    virtual void pointer_down(int pointer_id, Vec2 screen) = 0;
    virtual void pointer_move(int pointer_id, Vec2 screen) = 0;
    virtual void pointer_up(int pointer_id, Vec2 screen) = 0;
    // A mouse wheel turned over `screen`; `delta` in notches, y > 0 away from the user.
    virtual void scroll(Vec2 /*screen*/, Vec2 /*delta*/) {}
    // The mouse moved to `screen` with no button held (hover looks).
    virtual void hover(Vec2 /*screen*/) {}
};

// A touch screen's own finger numbers (a device id and a finger id, any 64-bit values) to the
// engine's finger ids: 1 and up (0 is the mouse), given at a finger's first touch and free again
// once it ends, so ids stay small and two devices never share one.
class FingerIds {
public:
    // The id of a finger on screen; a new one when `began` and the finger is unknown, else -1
    // (its touch began before the app had the screen).
    int find(std::int64_t device, std::int64_t finger, bool began);
    void release(int id);
    void clear() { live_.clear(); }

private:
    struct Live {
        std::int64_t device, finger;
        int id;
    };
    std::vector<Live> live_;
};

class Input : public System {
public:
    // The system of `engine`, added on first use.
    static Input& of(Engine& engine);

    // ---- reading
    float get_axis(std::string_view name) const;      // smoothed for keys, like a thumb on a stick
    float get_axis_raw(std::string_view name) const;  // -1 .. 1 without smoothing
    bool get_key(Key k) const;
    bool get_key_down(Key k) const;  // pressed during this frame
    bool get_key_up(Key k) const;
    bool get_mouse_button(int button) const;  // 0 left, 1 right, 2 middle
    bool get_mouse_button_down(int button) const;
    Vec2 mouse_position() const { return mouse_position_; }
    bool get_gamepad_button(GamepadButton b) const;
    bool get_gamepad_button_down(GamepadButton b) const;  // pressed during this frame
    float gamepad_axis(GamepadAxis a) const;

    int touch_count() const { return int(touches_.size()); }
    const Touch& get_touch(int index) const { return touches_.at(size_t(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    // Whether a point lies over a UI element (false without a UI).
    bool is_over_ui(Vec2 screen) const;
    // Whether the touch with this finger is over a UI element now.
    bool is_touch_over_ui(int finger_id) const;

    // Tilt: gravity in device units (g), x to the right, y up the screen, z out of it.
    Vec3 acceleration() const { return acceleration_; }
    bool has_tilt_sensor() const { return has_tilt_; }

    // Cursor lock request (a first-person look); the front end grabs the mouse when set.
    void set_cursor_locked(bool locked) { cursor_locked_ = locked; }
    bool cursor_locked() const { return cursor_locked_; }

    // ---- feeding
    void feed_key(Key k, bool down);
    void feed_mouse_button(int button, bool down, Vec2 screen);
    void feed_mouse_motion(Vec2 screen, Vec2 delta);
    // The wheel turned (notches; y > 0 away from the user) with the mouse at its last position.
    void feed_mouse_wheel(Vec2 delta);
    // Touch events of one finger: began, moved, ended or canceled. A canceled touch is let go
    // over `nowhere`, so it clicks nothing.
    void feed_touch(int finger_id, TouchPhase phase, Vec2 screen);
    // Lets go of everything held, as when the app leaves the screen (no "up" comes for a finger
    // lifted or a key let go while it is away): touches cancel, mouse and pad buttons and keys
    // are let go, the sticks rest. Scripted axes stay.
    void release_all();
    void feed_gamepad_axis(GamepadAxis a, float value);
    void feed_gamepad_button(GamepadButton b, bool down);
    void feed_acceleration(Vec3 g);
    // A scripted value for a named axis, held until fed again (0 releases it).
    void feed_axis(std::string_view name, float value);
    // The mouse's left button acts as finger 0 (desktop); on by default.
    void set_mouse_as_touch(bool on) { mouse_as_touch_ = on; }
    void set_pointer_sink(PointerSink* sink) { sink_ = sink; }
    PointerSink* pointer_sink() const { return sink_; }

    void frame_begin(Engine& engine) override;
    void frame_end(Engine& engine) override;

    static constexpr int mouse_finger = 0;
    static constexpr Vec2 nowhere{-1e6f, -1e6f};
    static constexpr float dead_zone = 0.19f;
    static constexpr float axis_speed = 3.0f;  // units per second for smoothed key axes

private:
    enum class PointerKind { down, move, up, scroll, hover };
    struct PendingPointer {
        PointerKind kind;
        int id;
        Vec2 position;
        Vec2 delta;  // scroll only
    };
    float raw_source(std::string_view name) const;
    // `keys` joined by the axis's stick (Horizontal, Vertical) and its scripted value.
    float with_stick_and_script(std::string_view name, float keys) const;
    Touch* find_touch(int finger);

    std::array<bool, size_t(Key::count)> keys_{};
    std::array<bool, size_t(Key::count)> down_{};
    std::array<bool, size_t(Key::count)> up_{};
    std::array<bool, 3> mouse_{}, mouse_down_{};
    std::array<float, size_t(GamepadAxis::count)> pad_axes_{};
    std::array<bool, size_t(GamepadButton::count)> pad_buttons_{}, pad_down_{};
    Vec2 mouse_position_, mouse_delta_;
    std::vector<Touch> touches_;
    std::vector<PendingPointer> pending_;
    std::map<std::string, float, std::less<>> scripted_;
    std::map<std::string, float, std::less<>> smoothed_;
    Vec3 acceleration_{0, -1, 0};
    bool has_tilt_ = false;
    bool cursor_locked_ = false;
    bool mouse_as_touch_ = true;
    PointerSink* sink_ = nullptr;
};

}  // namespace engine
