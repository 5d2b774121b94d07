/*
 * Forwards level buttons to whichever controller is found at the moment of the press. Nothing is
 * cached, so a change of truck needs no rewiring. The checkpoint controller is looked for first;
 * starting and completing a level fall back to the timed controller, and with neither present a
 * press does nothing.
 */
#include "game/missions/truck_controls.h"

#include "engine/core/engine.h"
#include "engine/scenes/registry.h"
#include "game/missions/game_play.h"
#include "game/missions/game_play1.h"

using namespace engine;

void TruckControls::reflect(TypeBuilder<TruckControls> t) {
    t.name("TruckControls")
        .method("InstExit", &TruckControls::InstExit)
        .method("CameraChange", &TruckControls::CameraChange)
        .method("Steer", &TruckControls::Steer)
        .method("Tilt", &TruckControls::Tilt)
        .method("OnLevelComplete", &TruckControls::OnLevelComplete);
}

namespace {
// The checkpoint controller of the truck shown; hidden trucks are not found.
GamePlay* checkpoint(Engine& e) { return e.find_component<GamePlay>(); }
}  // namespace

void TruckControls::InstExit() {
    if (GamePlay* gp = checkpoint(engine())) gp->InstExit();
    else if (auto* timed = engine().find_component<GamePlay1>()) timed->InstExit();
}

void TruckControls::CameraChange() {
    // The timed controller gets no camera or steering-mode presses from here, so on a timed level
    // these three buttons do nothing.
    if (GamePlay* gp = checkpoint(engine())) gp->CameraChange();
}

void TruckControls::Steer() {
    if (GamePlay* gp = checkpoint(engine())) gp->Steer();
}

void TruckControls::Tilt() {
    if (GamePlay* gp = checkpoint(engine())) gp->Tilt();
}

void TruckControls::OnLevelComplete() {
    if (GamePlay* gp = checkpoint(engine())) gp->OnLevelComplete();
    else if (auto* timed = engine().find_component<GamePlay1>()) timed->OnLevelComplete();
}
