/*
 * Ties the names used in scene data to the kit's component types and their members. A loader given
 * the registry can then create these components and fill their fields. The strings are separate
 * from the C++ names: renaming a member needs only its pointer changed here, while changing a
 * string breaks scenes that use it.
 */
#include "kits/vehicle/register.h"

#include "engine/scenes/registry.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/drive_camera.h"
#include "kits/vehicle/driving_buttons.h"
#include "kits/vehicle/vehicle_controller.h"


namespace kits::vehicle {

// Defined here because the header only forward-declares FieldTable. The `left` and `right` fields
// of MobileDrivingButtons are records of this type.
void MobileDrivingButtons::Set::reflect(engine::FieldTable<Set>& t) {
    t.field("gas", &Set::gas)
        .field("brake", &Set::brake)
        .field("steer_left", &Set::steer_left)
        .field("steer_right", &Set::steer_right)
        .field("steering_wheel", &Set::steering_wheel);
}

void register_vehicle_types(engine::Registry& r) {
    r.add<VehicleController>("VehicleController")
        .field("tuning", &VehicleController::tuning)
        .field("is_player", &VehicleController::is_player)
        .field("wheel_models", &VehicleController::wheel_models);
    // No fields: its only member is the pressed state, which pointer events set at run time.
    r.add<DrivingButton>("DrivingButton");
    r.add<SteeringWheelControl>("SteeringWheelControl")
        .field("max_angle", &SteeringWheelControl::max_angle)
        .field("return_speed", &SteeringWheelControl::return_speed);
    // `active` is left out because start() overwrites it with the chosen set.
    r.add<MobileDrivingButtons>("MobileDrivingButtons")
        .field("left_panel", &MobileDrivingButtons::left_panel)
        .field("right_panel", &MobileDrivingButtons::right_panel)
        .field("left", &MobileDrivingButtons::left)
        .field("right", &MobileDrivingButtons::right)
        .field("input_mode", &MobileDrivingButtons::input_mode);
    r.add<DriveCamera>("DriveCamera")
        .field("target", &DriveCamera::target)
        .field("distance", &DriveCamera::distance)
        .field("height", &DriveCamera::height)
        .field("look_height", &DriveCamera::look_height)
        .field("follow", &DriveCamera::follow);
    // `on_reached` is a callback, so it can only be set from code. Both `target` and `route` are
    // offered, but a route that is not empty takes precedence.
    r.add<Autopilot>("Autopilot")
        .field("target", &Autopilot::target)
        .field("route", &Autopilot::route)
        .field("vehicle", &Autopilot::vehicle)
        .field("arrive_radius", &Autopilot::arrive_radius)
        .field("cruise_speed", &Autopilot::cruise_speed)
        .field("corner_speed", &Autopilot::corner_speed)
        .field("brake_decel", &Autopilot::brake_decel)
        .field("steer_gain", &Autopilot::steer_gain)
        .field("stop_at_end", &Autopilot::stop_at_end)
        .field("announce", &Autopilot::announce)
        .field("quit_when_done", &Autopilot::quit_when_done);
}

}  // namespace kits::vehicle
