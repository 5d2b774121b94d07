/*
 * Makes InputScript, the one component added here, known to the scene registry.
 */
#include "engine/input/register.h"

#include "engine/input/input_script.h"
#include "engine/scenes/registry.h"

namespace engine {

void register_input_types(Registry& registry) {
    registry.add<InputScript>();
}

}  // namespace engine
