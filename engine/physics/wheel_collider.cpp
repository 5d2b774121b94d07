/*
 * Describes one wheel to the Rigidbody above it and holds the results of the last step. Enabling
 * or disabling marks that body for a rebuild, in which Rigidbody::build() copies the suspension
 * settings of enabled wheels.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"

namespace engine {

void WheelCollider::reflect(TypeBuilder<WheelCollider> t) {
    t.name("WheelCollider")
        .field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("suspension_distance", &WheelCollider::suspension_distance)
        .field("suspension_spring", &WheelCollider::suspension_spring)
        .field("suspension_damper", &WheelCollider::suspension_damper)
        .field("friction", &WheelCollider::friction)
        .field("roll_influence", &WheelCollider::roll_influence);
}

Rigidbody* WheelCollider::attached_rigidbody() const { return object().get_component_in_parent<Rigidbody>(); }

void WheelCollider::on_enable() {
    if (Rigidbody* rb = attached_rigidbody()) rb->rebuild();
}

void WheelCollider::on_disable() {
    // Cleared here because a disabled wheel is left out of the rebuilt vehicle.
    grounded_ = false;
    if (Rigidbody* rb = attached_rigidbody()) rb->rebuild();
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    // Returns the stored pose without asking the physics world, so it does not change between
    // steps.
    position = pose_position_;
    rotation = pose_rotation_;
}

}  // namespace engine
