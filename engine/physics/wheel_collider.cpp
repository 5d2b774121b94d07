/*
 * Has the Rigidbody above a wheel rebuild when the wheel is enabled or disabled, and hands out the
 * wheel's stored pose.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* WheelCollider::attached_rigidbody() const { return object().get_component_in_parent<Rigidbody>(); }

void WheelCollider::on_enable() {
    if (Rigidbody* rb = attached_rigidbody()) rb->rebuild();
}

void WheelCollider::on_disable() {
    // The pose, rpm and suspension length keep their last values.
    grounded_ = false;
    if (Rigidbody* rb = attached_rigidbody()) rb->rebuild();
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    position = pose_position_;
    rotation = pose_rotation_;
}

}  // namespace engine
