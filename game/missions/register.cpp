/*
 * Chains the four registration functions of the mission components over one registry, so that a
 * caller needs a single call.
 */
#include "game/missions/register.h"

#include "game/missions/game_play1.h"
#include "game/missions/checkpoint_register.h"
#include "game/missions/pause_game.h"
#include "game/missions/vehicle_props.h"

void register_mission_types(engine::Registry& registry) {
    register_prop_types(registry);
    register_pause_types(registry);
    register_game_play1_types(registry);
    register_checkpoint_types(registry);
}
