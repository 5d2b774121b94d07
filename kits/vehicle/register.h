// Registers the vehicle kit's components with the scene registry.
#pragma once

namespace engine {
class Registry;
}

namespace kits::vehicle {
void register_vehicle_types(engine::Registry& registry);
}  // namespace kits::vehicle
