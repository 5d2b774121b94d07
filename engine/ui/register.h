// Registers the UI components with the scene registry.
#pragma once

namespace engine {
class Registry;
void register_ui_types(Registry& registry);
}  // namespace engine
