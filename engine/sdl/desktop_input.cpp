/*
 * Each SDL event enters through handle, which converts window positions to the engine's pixels,
 * offers pointers to the Overlay and feeds Input whatever the Overlay does not take. The small
 * mapping functions translate SDL's codes and reject those without a counterpart, so unmapped
 * keys, buttons and axes never reach Input. begin_frame does the one-time set-up, then keeps SDL's
 * mouse mode in step with the cursor lock. Pads and sensors are held as raw SDL handles, opened
 * here and released by close_devices or, for a pad, when it is unplugged.
 */
#include "engine/sdl/desktop_input.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/overlay.h"
#include "engine/input/app_focus.h"
#include "engine/input/input.h"
#include "engine/input/ui_bridge.h"

namespace engine {

Key key_of(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::a) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::alpha1) + (s - SDL_SCANCODE_1));
    // Zero needs its own case: SDL places it after 9, outside the range handled above.
    switch (s) {
        case SDL_SCANCODE_0: return Key::alpha0;
        case SDL_SCANCODE_LEFT: return Key::left_arrow;
        case SDL_SCANCODE_RIGHT: return Key::right_arrow;
        case SDL_SCANCODE_UP: return Key::up_arrow;
        case SDL_SCANCODE_DOWN: return Key::down_arrow;
        case SDL_SCANCODE_SPACE: return Key::space;
        case SDL_SCANCODE_RETURN: return Key::enter;
        case SDL_SCANCODE_ESCAPE: return Key::escape;
        case SDL_SCANCODE_TAB: return Key::tab;
        case SDL_SCANCODE_BACKSPACE: return Key::backspace;
        case SDL_SCANCODE_LSHIFT: return Key::left_shift;
        case SDL_SCANCODE_RSHIFT: return Key::right_shift;
        case SDL_SCANCODE_LCTRL: return Key::left_control;
        case SDL_SCANCODE_RCTRL: return Key::right_control;
        case SDL_SCANCODE_LALT: return Key::left_alt;
        case SDL_SCANCODE_RALT: return Key::right_alt;
        default: return Key::none;
    }
}

namespace {

// Returns false and leaves `out` unset for an axis without a counterpart, so the caller must test
// the result before reading it.
bool pad_axis(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::left_x; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::left_y; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::right_x; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::right_y; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::left_trigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::right_trigger; return true;
        default: return false;
    }
}

// Follows the same contract as pad_axis: `out` is written only when the result is true. Buttons
// not listed, such as the guide button and the stick clicks, are ignored.
bool pad_button(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::a; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::b; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::x; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::left_shoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::right_shoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::dpad_up; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::dpad_down; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::dpad_left; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::dpad_right; return true;
        default: return false;
    }
}

// Window events that do not concern focus or minimizing, such as a move or a resize, give nullopt,
// and handle then skips them.
std::optional<AppEvent> app_event(Uint8 window_event) {
    switch (window_event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return AppEvent::focus_lost;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return AppEvent::focus_gained;
        case SDL_WINDOWEVENT_MINIMIZED: return AppEvent::minimized;
        case SDL_WINDOWEVENT_RESTORED: return AppEvent::restored;
        default: return std::nullopt;
    }
}

// SDL numbers left, middle, right as 1, 2, 3 while Input takes left, right, middle as 0, 1, 2, so
// a subtraction would swap two of them. Extra side buttons give -1, which the caller drops.
int mouse_button(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; }

}  // namespace

// Emptying both containers makes a second call harmless: the destructor runs this again after an
// explicit call made ahead of SDL's shutdown.
void DesktopInput::close_devices() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    for (SDL_Sensor* s : accelerometers_) SDL_SensorClose(s);
    pads_.clear();
    accelerometers_.clear();
}

void DesktopInput::begin_frame(Engine& engine) {
    // Sensors are looked for on the first call only, so SDL's sensor subsystem must be up before
    // the first frame for the tilt to work.
    if (!connected_) {
        connect_input_to_ui(engine);
        connected_ = true;
        // SDL sends updates only for sensors that are open, so every update is an accelerometer's.
        if (SDL_WasInit(SDL_INIT_SENSOR))
            for (int i = 0; i < SDL_NumSensors(); ++i)
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
                    if (SDL_Sensor* s = SDL_SensorOpen(i)) accelerometers_.push_back(s);
    }
    bool want = Input::of(engine).cursor_locked();
    // SDL is told only when the wish changes; `relative_` remembers the last mode asked for.
    if (want != relative_) {
        SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
        relative_ = want;
    }
}

void DesktopInput::key_event(Engine& engine, SDL_Scancode scancode, bool down) {
    // A modal box (a shown ad, a consent form) takes presses; Escape and Enter answer it. A key
    // held from before is still let go, so nothing stays pressed once the box goes.
    if (Overlay& overlay = Overlay::of(engine); down && overlay.modal()) {
        // Keypad Enter answers the box too, although key_of has no key for it.
        if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)
            overlay.dismiss();
        // Other keys pressed under a modal box end here as well, so the game never sees them.
        return;
    }
    if (Key k = key_of(scancode); k != Key::none) Input::of(engine).feed_key(k, down);
}

// `screen` is the drawable size in pixels and `ppp` the pixels per window point; they differ on
// high-density displays, where SDL reports the mouse in points.
void DesktopInput::handle(Engine& engine, const SDL_Event& e, Vec2 screen, float ppp) {
    Input& in = Input::of(engine);
    // Pointers meet the overlay (ads and the like, drawn above the UI) before the UI and the game.
    Overlay& overlay = Overlay::of(engine);
    // Scales to pixels and flips y. With a 2560x1440 drawable and ppp 2, the window point (100,
    // 50) becomes (200, 1340).
    auto from_window = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * ppp, screen.y - static_cast<float>(y) * ppp};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system's auto-repeat is dropped, so holding a key feeds one press and later one
            // release.
            if (!e.key.repeat) key_event(engine, e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = mouse_button(e.button.button);
            // Touch screens also send mouse events; the finger events below carry those.
            if (e.button.which == SDL_TOUCH_MOUSEID || b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = from_window(e.button.x, e.button.y);
            PointerRoute route = PointerRoute::below;
            // Only the left button acts as a pointer for the overlay. The release has to be
            // offered to it as well as the press, since the overlay's answer decides where the
            // release goes.
            if (b == 0) route = down ? overlay.pointer_down(Input::mouse_finger, p) : overlay.pointer_up(Input::mouse_finger, p);
            else if (down && overlay.modal()) route = PointerRoute::taken;  // other buttons: blocked by a modal box only
            if (route == PointerRoute::taken) break;
            // With end_below the release is still fed, so the button does not stay down in Input,
            // but it is placed at Input::nowhere instead of at the cursor.
            in.feed_mouse_button(b, down, route == PointerRoute::end_below ? Input::nowhere : p);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (overlay.pointer_move(Input::mouse_finger, from_window(e.motion.x, e.motion.y)) == PointerRoute::taken) break;
            // The relative motion is scaled like the position and its y negated: 3 points down at
            // ppp 2 gives -6. It is passed separately because a locked cursor moves without a
            // changing position.
            in.feed_mouse_motion(from_window(e.motion.x, e.motion.y),
                                 {static_cast<float>(e.motion.xrel) * ppp, -static_cast<float>(e.motion.yrel) * ppp});
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || overlay.modal()) break;
            // With flipped ("natural") scrolling SDL reports both axes reversed; the factor turns
            // them back, so Input sees one direction convention.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.feed_mouse_wheel(Vec2{e.wheel.preciseX, e.wheel.preciseY} * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL measures y from the top. On a 1280x720 screen, (0.25, 0.25) becomes (320, 540).
            Vec2 p{e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};  // 0..1 of the window
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::began
                               : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                        : TouchPhase::moved;
            // Only a finger going down passes true here. A negative id means the finger is not
            // tracked, and the event is dropped.
            const int id = fingers_.find(e.tfinger.touchId, e.tfinger.fingerId, phase == TouchPhase::began);
            if (id < 0) break;
            // The id is given back before the overlay is asked, because the break on `taken` would
            // otherwise skip it and keep the id in use. The local copy still serves the rest of
            // this event.
            if (phase == TouchPhase::ended) fingers_.release(id);
            PointerRoute route = phase == TouchPhase::began ? overlay.pointer_down(id, p)
                                 : phase == TouchPhase::ended ? overlay.pointer_up(id, p)
                                                              : overlay.pointer_move(id, p);
            if (route == PointerRoute::taken) break;
            // With end_below, the touch reaches Input as canceled in place of its real phase, so
            // it finishes there without an ordinary release.
            in.feed_touch(id, route == PointerRoute::end_below ? TouchPhase::canceled : phase, p);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis a;
            if (!pad_axis(e.caxis.axis, a)) break;
            // SDL's range is -32768..32767, so a full negative push gives slightly less than -1
            // and needs the clamp. Triggers run from 0 to 32767 and so give 0..1.
            float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // SDL's sticks grow downwards; the engine's "Vertical" grows upwards.
            if (a == GamepadAxis::left_y || a == GamepadAxis::right_y) v = -v;
            in.feed_gamepad_axis(a, v);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            // Only presses are held back. Releases go on to Input, so a button held when the box
            // appeared does not stick.
            if (e.type == SDL_CONTROLLERBUTTONDOWN && overlay.modal()) {  // as keys: B and A answer the box
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_A) overlay.dismiss();
                break;
            }
            if (pad_button(e.cbutton.button, b)) in.feed_gamepad_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_SENSORUPDATE: {
            // SDL gives m/s^2 pushing away from the earth (+y when upright); Input's tilt is in g
            // along gravity, (0, -1, 0) upright.
            const float* d = e.sensor.data;
            // The negative factor both converts to g and reverses the direction: an upright device
            // at rest reads about (0, 9.81, 0) and feeds (0, -1, 0).
            in.feed_acceleration(Vec3{d[0], d[1], d[2]} * (-1.0f / SDL_STANDARD_GRAVITY));
            break;
        }
        case SDL_WINDOWEVENT:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            // The event type is tested first because the two app events carry no window data;
            // e.window.event is read only for a window event.
            const std::optional<AppEvent> a = e.type == SDL_APP_WILLENTERBACKGROUND   ? AppEvent::entered_background
                                              : e.type == SDL_APP_DIDENTERFOREGROUND ? AppEvent::entered_foreground
                                                                                     : app_event(e.window.event);
            if (!a) break;
            AppFocus& focus = AppFocus::of(engine);
            focus.event(engine, *a);
            if (focus.away()) fingers_.clear();  // their ends may never come
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival `which` is a device index, while on removal it is an instance id. The map
            // is therefore keyed by the instance id asked of the opened pad, which lets the
            // removal case find it.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // An id without an entry, such as a pad that failed to open, is ignored.
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        default: break;
    }
}

}  // namespace engine
