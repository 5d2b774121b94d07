/*
 * Turns key presses into clicks on the button of the same object, and holds a newly enabled button
 * back for a moment. Both parts meet in the interactable flag: LateTaps clears it, and KeyClick
 * ignores its keys until it is set again.
 */
#include "game/missions/button_keys.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/scenes/registry.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"

using namespace engine;

// ------------------------------------------------------------------ KeyClick

void KeyClick::reflect(TypeBuilder<KeyClick> t) {
    t.name("KeyClick")
        .field("keys", &KeyClick::keys)
        .field("free_cursor", &KeyClick::free_cursor);
}

void KeyClick::on_enable() {
    if (free_cursor) Input::of(engine()).set_cursor_locked(false);
}

void KeyClick::update() {
    auto* button = get_component<Button>();
    if (!button || !button->is_interactable()) return;
    const Input& in = Input::of(engine());
    for (const std::string& name : keys)
        if (Key k = key_from_name(name); k != Key::none && in.get_key_down(k)) {
            // Returning after the first hit keeps two listed keys pressed in the same frame from
            // clicking twice.
            button->click();
            return;
        }
}

// ------------------------------------------------------------------ LateTaps

void LateTaps::reflect(TypeBuilder<LateTaps> t) { t.name("LateTaps").field("delay", &LateTaps::delay); }

void LateTaps::on_enable() {
    // Runs at each enable, so a button that is hidden and shown again waits anew.
    if (auto* s = get_component<Selectable>()) s->interactable = false;
    start_routine("Arm", Arm());
}

Routine LateTaps::Arm() {
    co_await wait_realtime(delay);
    if (auto* s = get_component<Selectable>()) s->interactable = true;
}
