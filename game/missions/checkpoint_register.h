// Registers the checkpoint missions' components (controller, finish points, on-foot segment,
// passengers, vehicle switch, level records and the level autopilot) with the scene registry.
#pragma once

namespace engine {
class Registry;
}

void register_checkpoint_types(engine::Registry& registry);
