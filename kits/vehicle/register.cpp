/*
 * Adds the kit's six component types to the registry in one call; a new component type has to join
 * this list too.
 */
#include "kits/vehicle/register.h"

#include "engine/scenes/registry.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/drive_camera.h"
#include "kits/vehicle/driving_buttons.h"
#include "kits/vehicle/vehicle_controller.h"

namespace kits::vehicle {

void register_vehicle_types(engine::Registry& registry) {
    registry.add<VehicleController, DrivingButton, SteeringWheelControl, MobileDrivingButtons, DriveCamera, Autopilot>();
}

}  // namespace kits::vehicle
