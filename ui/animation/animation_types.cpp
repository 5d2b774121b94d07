/*
 * Adds both UI animation components to the caller's registry in one add call.
 */
#include "ui/animation/animation_types.h"

#include "engine/scenes/registry.h"
#include "ui/animation/mrs_manager.h"
#include "ui/animation/ui_animations_manager.h"

void register_animation_types(engine::Registry& registry) { registry.add<MRS_Manager, UIAnimationsManager>(); }
