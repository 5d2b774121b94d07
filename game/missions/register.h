#pragma once

namespace engine {
class Registry;
}

// Every component type of the level scenes, for the scene loader.
void register_mission_types(engine::Registry& registry);
