// WheelCollider: one wheel of the Rigidbody above it, over btRaycastVehicle. The suspension
// hangs from the wheel object's position (plus `center`) straight down the body's up axis;
// the wheel centre sits `suspension_distance` below it when the spring is fully extended.
// Angles in degrees (positive steers right), torques in newton-metres.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Rigidbody;
class PhysicsSystem;

class WheelCollider : public Component {
public:
    static void reflect(TypeBuilder<WheelCollider> t);

    Vec3 center;          // local offset of the suspension's top, metres
    float radius = 0.4f;  // metres
    float suspension_distance = 0.3f;  // metres; may change at run time
    float suspension_spring = 40.0f;   // per unit of body mass
    float suspension_damper = 4.0f;    // per unit of body mass, like the spring
    float friction = 1.6f;             // tyre grip coefficient, 0 and up
    float roll_influence = 0.1f;       // 0..1: 0 rolls the body fully, 1 not at all

    float steer_angle = 0.0f;
    float motor_torque = 0.0f;
    float brake_torque = 0.0f;

    void on_enable() override;
    void on_disable() override;

    bool is_grounded() const { return grounded_; }
    // Wheel centre and rotation (spin and steer) after the last physics step.
    void get_world_pose(Vec3& position, Quat& rotation) const;
    float rpm() const { return rpm_; }
    // Current spring length (metres); equals suspension_distance when fully extended.
    float suspension_length() const { return suspension_length_; }
    // What the wheel stands on, when grounded.
    Object* ground() const { return ground_.get(); }
    Rigidbody* attached_rigidbody() const;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    bool grounded_ = false;
    float rpm_ = 0.0f;
    float suspension_length_ = 0.0f;
    Vec3 pose_position_;
    Quat pose_rotation_;
    Ref<Object> ground_;
};

}  // namespace engine
