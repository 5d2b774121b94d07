/*
 * Binds physics component types to registered names, and each listed field to a name and a member
 * pointer. register_physics_types makes one builder chain per type on the Registry its caller
 * passes in, and no chain uses the result of another. The box, sphere, capsule, mesh and terrain
 * chains pass through collider_fields first, which adds the fields held in Collider before the
 * shape's own.
 */
#include "engine/physics/register.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_dust.h"
#include "engine/scenes/registry.h"

namespace engine {

namespace {
// The fields every collider shares.
template <class T>
TypeBuilder<T> collider_fields(TypeBuilder<T> b) {
    // The members belong to Collider, so one helper serves the shape types built on it, and a
    // field added here reaches all five collider chains below.
    b.field("is_trigger", &Collider::is_trigger).field("center", &Collider::center).field("friction", &Collider::friction);
    // Handing back the builder, still typed on T, lets the caller go on chaining fields that the
    // concrete shape adds, such as size on BoxCollider.
    return b;
}
}  // namespace

void register_physics_types(Registry& r) {
    r.add<WheelDust>("WheelDust")
        .field("min_speed", &WheelDust::min_speed)
        .field("rate_per_speed", &WheelDust::rate_per_speed)
        .field("max_rate", &WheelDust::max_rate)
        .field("loose_threshold", &WheelDust::loose_threshold);
    // Only the settable values are listed; the body id and the applied_ and written_ values are
    // run-time state and stay out of the registry.
    r.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("center_of_mass", &Rigidbody::center_of_mass);
    collider_fields(r.add<BoxCollider>("BoxCollider")).field("size", &BoxCollider::size);
    collider_fields(r.add<SphereCollider>("SphereCollider")).field("radius", &SphereCollider::radius);
    collider_fields(r.add<CapsuleCollider>("CapsuleCollider"))
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    collider_fields(r.add<MeshCollider>("MeshCollider"))
        .field("vertices", &MeshCollider::vertices)
        .field("indices", &MeshCollider::indices);
    collider_fields(r.add<TerrainCollider>("TerrainCollider"))
        .field("width", &TerrainCollider::width)
        .field("length", &TerrainCollider::length)
        .field("cell_size", &TerrainCollider::cell_size)
        .field("heights", &TerrainCollider::heights);
    // Wheels do not go through collider_fields: center and friction are named through
    // WheelCollider here, and no is_trigger is registered.
    r.add<WheelCollider>("WheelCollider")
        .field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspension_distance", &WheelCollider::suspension_distance)
        .field("suspension_spring", &WheelCollider::suspension_spring)
        .field("suspension_damper", &WheelCollider::suspension_damper)
        .field("friction", &WheelCollider::friction)
        .field("roll_influence", &WheelCollider::roll_influence);
    r.add<BallJoint>("BallJoint")
        .field("connected_body", &BallJoint::connected_body)
        .field("anchor", &BallJoint::anchor)
        .field("connected_anchor", &BallJoint::connected_anchor);
    r.add<CharacterController>("CharacterController")
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("center", &CharacterController::center)
        .field("step_offset", &CharacterController::step_offset)
        .field("slope_limit", &CharacterController::slope_limit);
}

}  // namespace engine
