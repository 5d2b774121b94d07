// Gathers the world's own drawables (Terrain, Road, Water, Weather) into a frame's WorldList.
// Pure data, like build_render_list. (The weather's tint of the light reaches the frame through
// the scene environment.)
#pragma once
#include "engine/core/component.h"
#include "engine/render/render_list.h"

namespace engine {

// Adds `comp` to `out.world` when it is one of the world's components; false otherwise.
bool collect_world(Component& comp, Object& object, RenderList& out);

}  // namespace engine
