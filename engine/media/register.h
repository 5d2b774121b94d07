// Registers the media components with the scene registry.
#pragma once

namespace engine {
class Registry;
void register_media_types(Registry& registry);
}  // namespace engine
