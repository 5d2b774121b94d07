/*
 * Hands the scene registry the concrete UI component types; the shared bases Graphic and
 * Selectable are not listed, as they only lend their fields to derived types.
 */
#include "engine/ui/register.h"

#include "engine/scenes/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/frame_counter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll.h"
#include "engine/ui/widgets.h"

namespace engine {

void register_ui_types(Registry& registry) {
    registry.add<Canvas, RectTransform, Image, Text, Backdrop, Button, Slider, Toggle, UiPanel, RectMask, ScrollRect>();
    registry.add<FrameCounterToggle>();
}

}  // namespace engine
