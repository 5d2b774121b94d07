// Hands the UI's draw commands to ImGui's foreground draw list (inside an ImGui frame):
// quads as textured quads, texts with their size and alignment. UI coordinates are screen
// pixels from the bottom-left; ImGui's are window points from the top-left.
#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_draw.h"

struct ImFont;

namespace engine {

// `screen` is the drawable size in pixels; `pixels_per_point` the drawable / window ratio.
void draw_ui_with_imgui(const std::vector<UiDrawCommand>& commands, Vec2 screen, float pixels_per_point,
                        GlRenderer& renderer, ImFont* font);

}  // namespace engine
