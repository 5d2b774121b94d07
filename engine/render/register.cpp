/*
 * Adds the camera, light and sky components to the scene registry.
 */
#include "engine/render/camera.h"
#include "engine/scenes/registry.h"

namespace engine {

void register_render_types(Registry& registry) { registry.add<Camera, Light, Sky>(); }

}  // namespace engine
