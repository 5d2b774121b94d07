// Wheel colliders over btRaycastVehicle. Each wheel is a suspension ray from a chassis-local
// connection point straight down; torques are in newton-metres at the wheel, distances in metres,
// steer angles in radians (positive turns right, towards +X when facing +Z).
#pragma once
#include "engine/physics/physics_types.h"

#include <memory>
#include <vector>

namespace engine::physics {

class World;

struct WheelDef {
    btVector3 connection{0, 0, 0};     // chassis origin frame
    float radius = 0.4f;
    float suspension_distance = 0.3f;  // rest length of the spring
    float stiffness = 40.0f;           // spring rate per unit chassis mass (1/s^2)
    float damping_compression = 3.5f;  // per unit chassis mass (1/s)
    float damping_relaxation = 4.5f;
    float friction_slip = 1.6f;        // tyre grip; Bullet's frictionSlip
    float roll_influence = 0.1f;       // share of side force that rolls the chassis (1 = full)
    float max_suspension_force = 60000.0f;  // newtons
};

struct VehicleDef {
    std::vector<WheelDef> wheels;
};

struct WheelState {
    bool grounded = false;
    btVector3 contact_point{0, 0, 0};
    btVector3 contact_normal{0, 1, 0};
    BodyId ground;                      // what the wheel stands on, when grounded
    float suspension_length = 0.0f;     // current spring length
    float skid = 1.0f;                  // 1 full grip, towards 0 sliding
    btTransform pose = btTransform::getIdentity();  // wheel centre and spin, world frame
};

class Vehicle {
public:
    Vehicle(World& world, BodyId chassis, const VehicleDef& def);
    ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    BodyId chassis() const { return chassis_; }
    int wheel_count() const;

    void set_steer_angle(int wheel, float radians);
    float steer_angle(int wheel) const;
    void set_motor_torque(int wheel, float newton_metres);
    float motor_torque(int wheel) const;
    void set_brake_torque(int wheel, float newton_metres);
    float brake_torque(int wheel) const;
    // The rest length; the chassis settles higher or lower from the next step on.
    void set_suspension_distance(int wheel, float metres);
    float suspension_distance(int wheel) const;
    float radius(int wheel) const;
    btVector3 connection(int wheel) const;

    bool grounded(int wheel) const;
    WheelState state(int wheel) const;
    // Rotation rate of the wheel about its axle, revolutions per minute.
    float rpm(int wheel) const;
    // Signed speed along the chassis forward axis, metres per second.
    float forward_speed() const;

private:
    class Raycaster;
    class Bullet;
    void apply_drive(float dt);
    struct Drive {
        float motor = 0, brake = 0;
    };
    float last_dt_ = 0.02f;
    World& world_;
    BodyId chassis_;
    btRigidBody* body_ = nullptr;
    btTransform com_ = btTransform::getIdentity();  // chassis origin -> centre of mass
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<Drive> drive_;
};

}  // namespace engine::physics
