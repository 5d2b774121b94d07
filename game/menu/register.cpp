/*
 * Hands the six menu component types to the registry in one call, giving no names or fields here.
 */
#include "game/menu/register.h"

#include "engine/scenes/registry.h"
#include "game/menu/change_wheels.h"
#include "game/menu/level_selection.h"
#include "game/menu/menu_links.h"
#include "game/menu/mian_menu.h"

void register_menu_types(engine::Registry& registry) {
    registry.add<ChangeWheels, MianMenu, levelSelection, LevelSets, SceneLink, ShowroomVehicle>();
}
