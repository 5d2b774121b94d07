/*
 * Hands the component types of the level scenes to the engine's registry, so that the scene loader
 * can create them. The calls give neither names nor fields; those come from the static reflect
 * function that a component declares. A new component needs its header included here and its type
 * put in one of the lists, or the loader will not know it.
 */
#include "game/missions/register.h"

#include "engine/scenes/registry.h"
#include "game/missions/button_keys.h"
#include "game/missions/car_active.h"
#include "game/missions/truck_controls.h"
#include "game/missions/drivable_area.h"
#include "game/missions/effects_manager.h"
#include "game/missions/finish_points.h"
#include "game/missions/game_play.h"
#include "game/missions/game_play1.h"
#include "game/missions/ghost.h"
#include "game/missions/level_autopilot.h"
#include "game/missions/level_records.h"
#include "game/missions/lever_props.h"
#include "game/missions/on_foot.h"
#include "game/missions/parking.h"
#include "game/missions/passengers.h"
#include "game/missions/pause_game.h"
#include "game/missions/run_result.h"
#include "game/missions/slider_props.h"
#include "game/missions/terrain_swap.h"
#include "game/missions/towing.h"
#include "game/missions/turntables.h"
#include "game/missions/view_cameras.h"
#include "game/missions/wheel_visuals.h"
#include "game/missions/zone_events.h"

// The split into several calls has no effect on the result, as each one adds to the same registry.
void register_mission_types(engine::Registry& registry) {
    registry.add<GamePlay, GamePlay1, PauseGame, LevelInfo, LevelTable, DrivableArea, LevelAutopilot>();
    registry.add<LevelComplete, ParkedSwitch, ThirdScript, CharacterControl, MobileControl, TouchPadsSwitch>();
    registry.add<Passanger, Boarding, TowHitch, TowBar, KeyClick, LateTaps, CarActive>();
    registry.add<TractorUpDown, AnimControl, CarMovenment, SteeringWheelRotation, SteeringWheelFollow, WheelRotation>();
    registry.add<Rotate, RotateCar, Rotation, CheckWheel, OrbitCam, check, EffectsManager>();
    registry.add<ParkingBay, ParkedEnds, RouteHint, LeverControl, LiftPlatform, SuspensionLever, ShowWhileActive, TriggerEvents>();
    registry.add<RunResult, GhostTruck, TruckControls>();
}
