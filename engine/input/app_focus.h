// Whether the app is on screen, from the events a window system or a phone sends: focus lost and
// gained, minimised and restored, sent to the background and back. Leaving the screen pauses the
// app (Engine::set_application_paused, cause background) and lets go of every held input, since
// no "up" comes for a finger lifted while the app is away; coming back resumes it. Only changes
// count, so a window's first focus is no return.
#pragma once
#include "engine/core/engine.h"

namespace engine {

enum class AppEvent { focus_lost, focus_gained, minimized, restored, entered_background, entered_foreground };

class AppFocus : public System {
public:
    // The system of `engine`, added on first use.
    static AppFocus& of(Engine& engine);

    void event(Engine& engine, AppEvent e);
    // Out of focus, minimised or in the background.
    bool away() const { return unfocused_ || minimized_ || background_; }

private:
    bool unfocused_ = false, minimized_ = false, background_ = false;
};

}  // namespace engine
