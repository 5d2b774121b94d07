/*
 * Passes the registry on to each animation component's own registration function.
 */
#include "ui/animation/animation_types.h"

#include "ui/animation/mrs_manager.h"
#include "ui/animation/ui_animations_manager.h"

void register_animation_types(engine::Registry& registry) {
    register_mrs_manager(registry);
    register_ui_animations_manager(registry);
}
