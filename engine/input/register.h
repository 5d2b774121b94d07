// Registers the input components with the scene registry.
#pragma once

namespace engine {
class Registry;
void register_input_types(Registry& registry);
}  // namespace engine
