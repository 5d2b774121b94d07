// Hands the UI's draw commands to ImGui's foreground draw list (inside an ImGui frame):
// plain quads as textured quads, skinned ones (rounded, bordered, shaded, soft-edged) as
// anti-aliased polygons, texts in their face and size with shadow and outline. UI
// coordinates are screen pixels from the bottom-left; ImGui's are window points from the
// top-left.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/ui_fonts.h"
#include "engine/ui/ui_draw.h"

namespace engine {

// `screen` is the drawable size in pixels; `pixels_per_point` the drawable / window ratio.
// `fonts` has been prepared for these commands (null: ImGui's current font).
void draw_ui_with_imgui(const std::vector<UiDrawCommand>& commands, Vec2 screen, float pixels_per_point,
                        GlRenderer& renderer, const UiFonts* fonts);

}  // namespace engine
