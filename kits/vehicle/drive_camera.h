// DriveCamera: the kit's driving camera. It follows behind and above a vehicle (by default the
// kit's active player vehicle), eases after it so bumps and turns do not shake the view, and
// looks at a point above the vehicle.
#pragma once
#include "engine/core/component.h"
#include "engine/scenes/reflect.h"

namespace kits::vehicle {

class DriveCamera : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DriveCamera> t);

    engine::Ref<engine::Object> target;  // empty: the active player vehicle
    float distance = 9.0f;               // metres behind
    float height = 3.6f;                 // metres above
    float look_height = 1.2f;            // metres above the target it is aimed at
    float follow = 5.0f;                 // how fast it catches up, per second

    void on_enable() override { snapped_ = false; }
    void late_update() override;

private:
    bool snapped_ = false;
};

}  // namespace kits::vehicle
