// Registers the physics components with the scene registry.
#pragma once

namespace engine {
class Registry;
void register_physics_types(Registry& registry);
}  // namespace engine
