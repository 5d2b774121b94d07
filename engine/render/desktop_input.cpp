/*
 * Turns SDL mouse and finger events into pointer calls on the UI and keeps the connected game
 * controllers open. `handle` sorts each event, converts its position to pixels from the
 * bottom-left and passes it through `pointer`, while `mouse_down_` carries the left button's state
 * from one event to the next.
 */
#include "engine/render/desktop_input.h"

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

enum { phase_down, phase_move, phase_up };

}  // namespace

DesktopInput::~DesktopInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void DesktopInput::begin_frame(Engine&) {}

void DesktopInput::pointer(Engine&, UiSystem& ui, int id, int phase, Vec2 p) {
    if (phase == phase_down) ui.pointer_down(id, p);
    else if (phase == phase_move) ui.pointer_move(id, p);
    else ui.pointer_up(id, p);
}

void DesktopInput::handle(Engine& engine, UiSystem& ui, const SDL_Event& e, Vec2 screen, float ppp) {
    // Mouse positions arrive in window points from the top-left: with ppp 2 and a screen 1200
    // pixels high, y = 100 becomes 1200 - 200 = 1000.
    auto from_window = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * ppp, screen.y - static_cast<float>(y) * ppp};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; letting them in would press
            // twice, as pointer 0 and as the finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_down_ = true;
            pointer(engine, ui, 0, phase_down, from_window(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
            pointer(engine, ui, 0, phase_move, from_window(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_down_ = false;
            pointer(engine, ui, 0, phase_up, from_window(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the window.
            Vec2 p{e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};
            // The added 1 keeps fingers off the mouse's id 0.
            int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            int phase = e.type == SDL_FINGERDOWN ? phase_down : e.type == SDL_FINGERUP ? phase_up : phase_move;
            pointer(engine, ui, id, phase, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but on removal it is an instance id, so the map is
            // keyed by instance id.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        default: break;
    }
}

}  // namespace engine
