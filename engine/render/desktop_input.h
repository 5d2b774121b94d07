// SDL events to the engine: the mouse acts as touch pointer 0 and real fingers as pointers
// 1 and up, both first offered to the UI (a press that lands on a UI element stays with the
// UI); keys and gamepads go to the engine's input. Screen positions are drawable pixels
// from the bottom-left, the engine's convention.
#pragma once
#include <SDL.h>

#include <map>

#include "engine/core/math.h"

namespace engine {

class Engine;
class UiSystem;

class DesktopInput {
public:
    ~DesktopInput();
    void begin_frame(Engine& engine);
    void handle(Engine& engine, UiSystem& ui, const SDL_Event& e, Vec2 screen, float pixels_per_point);

private:
    void pointer(Engine& engine, UiSystem& ui, int id, int phase, Vec2 p);

    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool mouse_down_ = false;
};

}  // namespace engine
