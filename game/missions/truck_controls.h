// The level's buttons, wired once: they press the controller of the chosen truck.
#pragma once
#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

// Passes each level button to the controller on the truck the garage chose (the one shown), so
// a scene wires a button to this one object instead of once per truck.
class TruckControls : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<TruckControls> t);

    void InstExit();
    void CameraChange();
    void Steer();
    void Tilt();
    void OnLevelComplete();
};
