// Rigidbody: makes its object (with the colliders on it and below it) a simulated body.
// The fields are the truth: code or scene data may change `is_kinematic`, `constraints`,
// `mass` or `use_gravity` at any time and the body follows at the next physics step.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scenes/reflect.h"

namespace engine {

class WheelCollider;
class PhysicsSystem;
namespace physics {
class Vehicle;
class World;
}

class Rigidbody : public Component {
public:
    static void reflect(TypeBuilder<Rigidbody> t);

    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // linear damping, 0..1 per second
    float angular_drag = 0.05f;  // angular damping, 0..1 per second
    bool use_gravity = true;
    bool is_kinematic = false;
    int constraints = physics::freeze_none;  // physics::Freeze bits
    Vec3 center_of_mass;                     // local metres; lowers a vehicle's weight

    void on_enable() override;
    void on_disable() override;
    ~Rigidbody() override;

    void set_kinematic(bool on);
    void set_constraints(int freeze_bits);
    void freeze_all() { set_constraints(physics::freeze_all); }
    void release_all() { set_constraints(physics::freeze_none); }

    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    Vec3 angular_velocity() const;  // radians per second
    void set_angular_velocity(Vec3 w);
    void add_force(Vec3 newtons);
    void add_impulse(Vec3 impulse);
    void add_torque(Vec3 newton_metres);
    // A force held for one physics step at a world point (pushes and turns).
    void add_force_at_position(Vec3 newtons, Vec3 world_point);
    // Moves the body and its object at once (a teleport for a dynamic body).
    void move_to(Vec3 position, Quat rotation);

    physics::BodyId body() const { return body_; }
    // The wheel colliders' vehicle, when wheels hang under this body.
    physics::Vehicle* vehicle() const;
    // Rebuilds the body from the current colliders and wheels (keeps the velocity).
    void rebuild() { dirty_ = true; }

private:
    friend class PhysicsSystem;
    friend class WheelCollider;
    void build();
    void release();
    physics::World* live_world() const;
    physics::BodyId body_;
    physics::VehicleId vehicle_;
    std::vector<Ref<WheelCollider>> wheels_;
    bool live_ = false;
    bool dirty_ = false;
    bool applied_kinematic_ = false;
    int applied_constraints_ = 0;
    float applied_mass_ = 1.0f;
    bool applied_gravity_ = true;
    Vec3 written_position_;
    Quat written_rotation_;
};

}  // namespace engine
