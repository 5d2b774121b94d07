// The overlay as UI draw commands (plain-colour quads and centred texts in screen pixels), so
// the front end draws it with the UI's own ImGui path, on top of the UI, and tests can read it
// without a display.
#pragma once
#include <vector>

#include "engine/core/overlay.h"
#include "engine/ui/ui_draw.h"

namespace engine {

// Appends every item of `overlay`, bottom first; a box's fill, then its border, then its text,
// then its children.
void append_overlay_commands(const Overlay& overlay, std::vector<UiDrawCommand>& out);

}  // namespace engine
