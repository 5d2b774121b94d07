// Selectable: the base of interactive widgets (Button, Slider, Toggle). It keeps the
// interactable flag and tints its target graphic for the normal, highlighted (hovered or
// focused), pressed and disabled looks; the UI system also scales the widget a little while
// highlighted or pressed and greys it while not interactable (unless told not to). A widget
// ignores pointers while it is not interactable, disabled or inactive.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/graphic.h"

namespace engine {

class Selectable : public Component {
public:
    // The fields every selectable widget has; a widget's reflect adds them.
    template <class T>
    static void reflect_fields(TypeBuilder<T> t) {
        t.field("interactable", &Selectable::interactable)
            .field("target_graphic", &Selectable::target_graphic)
            .field("normal_color", &Selectable::normal_color)
            .field("highlighted_color", &Selectable::highlighted_color)
            .field("pressed_color", &Selectable::pressed_color)
            .field("disabled_color", &Selectable::disabled_color)
            .field("highlighted_scale", &Selectable::highlighted_scale)
            .field("pressed_scale", &Selectable::pressed_scale)
            .field("grey_when_not_interactable", &Selectable::grey_when_not_interactable);
    }

    bool interactable = true;
    Ref<Graphic> target_graphic;  // tinted; defaults to the object's own Graphic
    Color normal_color = Color::white();
    Color highlighted_color{1.1f, 1.1f, 1.1f, 1};  // above 1 brightens
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    float highlighted_scale = 1.04f;  // times its size, drawn about its centre
    float pressed_scale = 0.94f;      // times its size while pressed
    // Off for a widget whose non-interactable state means "chosen" (a settings option): it then
    // shows its disabled colour as it is, without the grey.
    bool grey_when_not_interactable = true;

    // Interactable, enabled and on an active object.
    bool is_interactable() const;
    bool pressed() const { return pressed_; }
    // Under the mouse or holding the keyboard focus; the UI system sets it each frame.
    bool highlighted() const { return highlighted_; }
    void set_highlighted(bool on) { highlighted_ = on; }
    // The scale it is drawn at now.
    float visual_scale() const;

    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    // The pointer went up over the element it went down on.
    virtual void on_pointer_click(const PointerEvent&) {}

    // Applies the tint for the current state; the UI system calls it before drawing.
    void refresh_tint();

private:
    bool pressed_ = false;
    bool highlighted_ = false;
};

}  // namespace engine
