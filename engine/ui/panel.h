// UiPanel: marks a screen or pop-up whose buttons the keyboard and gamepad walk. The topmost
// active panel (drawn last) is the one walked; "back" (Escape, pad B) clicks its back button,
// or runs `on_back` when it has none. Without an active panel, keys do nothing to the UI, so
// arrows steer the truck in a level while its HUD is up.
#pragma once
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"

namespace engine {

class UiPanel : public Component {
public:
    static void reflect(TypeBuilder<UiPanel> t);

    Ref<Button> back;                 // clicked by "back"
    Event on_back;                    // run by "back" when there is no back button
    Ref<Selectable> first_selected;   // focused when the panel is first walked

    // The element that last had the focus here, so coming back to the panel resumes there.
    Ref<Selectable> last_focus;
};

}  // namespace engine
