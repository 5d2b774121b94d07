/*
 * Turns steering input and time into visible wheel rotation. SteeringWheelFollow writes the
 * steering angle into a SteeringWheelRotation, which applies it to its own object and to the front
 * wheels; if the reader updates before the writer, the picture is one frame behind. The spinning
 * of WheelRotation is independent of both.
 */
#include "game/missions/wheel_visuals.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

// ------------------------------------------------------------------ SteeringWheelRotation

void SteeringWheelRotation::reflect(TypeBuilder<SteeringWheelRotation> t) {
    t.name("SteeringWheelRotation")
        .field("steeringWheelRotationAmount", &SteeringWheelRotation::steeringWheelRotationAmount)
        .field("wheelRotationDampening", &SteeringWheelRotation::wheelRotationDampening)
        .field("frontLeftWheel", &SteeringWheelRotation::frontLeftWheel)
        .field("frontRightWheel", &SteeringWheelRotation::frontRightWheel);
}

void SteeringWheelRotation::update() {
    const Vec3 own = object().euler_angles();
    // The angle is set outright, not added, so repeated frames don't accumulate. An amount of 135
    // gives a z of -135 here and, with a dampening of 0.5, a yaw of 67.5 on each front wheel.
    object().set_euler_angles({own.x, own.y, -steeringWheelRotationAmount});
    for (auto* w : {frontLeftWheel.get(), frontRightWheel.get()}) {
        if (!w) continue;
        const Vec3 e = w->euler_angles();
        w->set_euler_angles({e.x, wheelRotationDampening * steeringWheelRotationAmount, e.z});
    }
}

// ------------------------------------------------------------------ SteeringWheelFollow

void SteeringWheelFollow::reflect(TypeBuilder<SteeringWheelFollow> t) {
    t.name("SteeringWheelFollow")
        .field("wheel", &SteeringWheelFollow::wheel)
        .field("turn", &SteeringWheelFollow::turn);
}

void SteeringWheelFollow::update() {
    auto* car = get_component<kits::vehicle::VehicleController>();
    // Overwrites the amount every frame, so a value set elsewhere doesn't last while both are
    // present. A steer of 0.5 with turn 270 gives 135 degrees.
    if (car && wheel) wheel->steeringWheelRotationAmount = car->steer() * turn;
}

// ------------------------------------------------------------------ WheelRotation

void WheelRotation::reflect(TypeBuilder<WheelRotation> t) {
    t.name("WheelRotation")
        .field("rotspeed", &WheelRotation::rotspeed);
}

void WheelRotation::update() {
    // Scaled by frame time, so the speed holds at any frame rate: 100 degrees per second over 0.02
    // s is 2 degrees.
    if (Flag) object().rotate({rotspeed * engine().time().delta_time, 0, 0});
}
