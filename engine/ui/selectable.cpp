/*
 * Keeps the pressed state from pointer events and turns it, with the highlight, into a tint and a
 * scale. Pressed wins over highlighted in both.
 */
#include "engine/ui/selectable.h"

#include "engine/core/object.h"

namespace engine {

bool Selectable::is_interactable() const { return interactable && is_active_and_enabled(); }

void Selectable::on_pointer_down(const PointerEvent&) { pressed_ = is_interactable(); }

void Selectable::on_pointer_up(const PointerEvent&) { pressed_ = false; }

void Selectable::refresh_tint() {
    Graphic* g = target_graphic ? target_graphic.get() : get_component<Graphic>();
    if (!g) return;
    // Tests the flag alone, while visual_scale also asks whether the component is active and
    // enabled.
    if (!interactable) g->tint = disabled_color;
    else if (pressed_) g->tint = pressed_color;
    else if (highlighted_) g->tint = highlighted_color;
    else g->tint = normal_color;
}

float Selectable::visual_scale() const {
    if (!is_interactable()) return 1;
    return pressed_ ? pressed_scale : highlighted_ ? highlighted_scale : 1;
}

}  // namespace engine
