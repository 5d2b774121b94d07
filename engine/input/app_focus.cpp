#include "engine/input/app_focus.h"

#include "engine/input/input.h"

namespace engine {

AppFocus& AppFocus::of(Engine& engine) {
    if (auto* s = engine.system<AppFocus>()) return *s;
    return *engine.add_system(std::make_unique<AppFocus>());
}

void AppFocus::event(Engine& engine, AppEvent e) {
    const bool was_away = away();
    switch (e) {
        case AppEvent::focus_lost: unfocused_ = true; break;
        // A window with the focus is on screen, whatever came before.
        case AppEvent::focus_gained: unfocused_ = minimized_ = false; break;
        case AppEvent::minimized: minimized_ = true; break;
        case AppEvent::restored: minimized_ = false; break;
        case AppEvent::entered_background: background_ = true; break;
        // The system says so: back on screen, even if a window event went missing.
        case AppEvent::entered_foreground: unfocused_ = minimized_ = background_ = false; break;
    }
    if (away() == was_away) return;
    if (away()) Input::of(engine).release_all();
    engine.set_application_paused(away(), PauseCause::background);
}

}  // namespace engine
