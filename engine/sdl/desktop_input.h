// SDL events to the engine's Input: keys, the mouse (its left button is touch finger 0),
// real fingers (1 and up, each its own touch), gamepads; and the window's focus and the app's
// background events to AppFocus, which pauses and resumes the app. Pointer events meet the engine's Overlay first (a press on
// an overlay box, or any while a modal one is up, stays there; so do key and pad-button presses
// while a modal box is up); Input then hands pointers to the UI,
// so a press that lands on a UI element stays with the UI. Positions are drawable pixels from the
// bottom-left, the engine's convention. A locked cursor (first-person look) switches SDL to
// relative mouse mode. A device accelerometer, when there is one, feeds the tilt.
#pragma once
#include <SDL.h>

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class Engine;

// The engine's key for an SDL scancode; none for a key the engine does not read.
Key key_of(SDL_Scancode scancode);

class DesktopInput {
public:
    // A key pressed or let go, as the keyboard's events deliver it (scripted keys take this
    // path too): while a modal box is up it takes presses, but a key held from before is still
    // let go, so nothing stays pressed once the box goes.
    static void key_event(Engine& engine, SDL_Scancode scancode, bool down);
    ~DesktopInput() { close_devices(); }
    // Closes the pads and sensors it opened; before SDL's subsystems are shut down.
    void close_devices();
    // Connects Input to the UI once and applies the cursor lock request.
    void begin_frame(Engine& engine);
    void handle(Engine& engine, const SDL_Event& e, Vec2 screen, float pixels_per_point);

private:
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    FingerIds fingers_;
    std::vector<SDL_Sensor*> accelerometers_;  // the device's own, where it has one (phones, tablets)
    bool connected_ = false;
    bool relative_ = false;
};

}  // namespace engine
