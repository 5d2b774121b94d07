// Gathers the world's own drawables (Terrain, Road, Water, Weather) into a frame's WorldList,
// and lets the weather grey or whiten the frame's light. Pure data, like build_render_list.
#pragma once
#include "engine/core/component.h"
#include "engine/render/gl_renderer.h"

namespace engine {

// Adds `comp` to `out.world` when it is one of the world's components; false otherwise.
bool collect_world(Component& comp, Object& object, RenderList& out);

// Applies the gathered weather to the frame's sky, light and fog.
void apply_world_look(RenderList& out);

}  // namespace engine
