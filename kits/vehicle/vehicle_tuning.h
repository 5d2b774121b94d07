// Tuning of a drivable vehicle; the defaults make a heavy pickup (about 2.2 t, four-wheel
// drive, soft springs, a low centre of mass). Units: newton-metres per wheel, metres per
// second, degrees, newtons per metre.
#pragma once
#include "engine/scenes/reflect.h"

namespace kits::vehicle {

struct VehicleTuning {
    float max_motor_torque = 900.0f;     // per driven wheel at full throttle
    float max_brake_torque = 2600.0f;    // per wheel at full brake
    float idle_brake_torque = 120.0f;    // newton-metres: engine braking with no pedal pressed
    float handbrake_torque = 4000.0f;    // newton-metres on the rear wheels
    float top_speed = 36.0f;             // about 130 km/h
    float reverse_speed = 8.0f;          // metres per second
    float max_steer_angle = 34.0f;       // degrees: full lock at walking pace
    // At speed full lock narrows to the angle that turns the vehicle at this sideways
    // acceleration (in g), within the tyres' grip: the truck turns hard but does not slide, and
    // letting go of the key straightens it at once.
    float full_lock_g = 1.2f;  // g (9.81 m/s^2)
    // Seconds the wheels take from the centre to full lock: quick at first and easing in, so
    // a tap of the key already turns them well over half way.
    float steer_time = 0.25f;
    float steer_return_time = 0.2f;      // the same, back to the centre when the key is let go
    float anti_roll = 22000.0f;          // stiffness of each axle's anti-roll bar
    float min_turn_radius = 4.5f;        // the yaw rate never exceeds speed / radius (+ a little)
    float air_yaw_damping = 0.12f;       // share of yaw rate removed per step with a wheel off the ground
    bool front_drive = true;             // four-wheel drive when both are set
    bool rear_drive = true;

    static void reflect(engine::FieldTable<VehicleTuning>& t);
};

}  // namespace kits::vehicle
