// VehicleController: a drivable vehicle on the wheel colliders under its Rigidbody. Each
// physics step it turns the driver's input (throttle, brake, steer, handbrake) into wheel
// torques and steer angles, and keeps the truck on its wheels: torque goes only to wheels that
// touch the ground (a wheel in the air neither spins the truck round nor races), anti-roll bars
// resist body roll, and the yaw rate is held to what the turning circle allows.
//
// Input comes from the player (keyboard, gamepad, mobile controls through the kit) when this is
// the kit's active player vehicle, or from an autopilot that drives it.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/reflect.h"
#include "kits/vehicle/vehicle_tuning.h"

#include <vector>

namespace engine {
class Rigidbody;
}

namespace kits::vehicle {

struct DriveInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; held at a standstill it drives backwards
    float steer = 0;     // -1 left .. 1 right
    bool handbrake = false;
};

class VehicleController : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<VehicleController> t);

    VehicleTuning tuning;
    bool is_player = true;  // becomes the kit's active player vehicle when enabled
    // Wheel models turned and spun to follow their wheel colliders (optional, same order).
    std::vector<engine::Ref<engine::Object>> wheel_models;

    void on_enable() override;
    void on_disable() override;
    void update() override;
    void fixed_update() override;

    // Input for the next physics steps from a non-player source (an autopilot); it holds
    // for two steps, then the player's input takes over again.
    void set_external_input(const DriveInput& in);
    const DriveInput& input() const { return input_; }
    // Where the front wheels are turned, as a share of full lock (-1 left .. 1 right): the
    // input followed at the steering's pace.
    float steer() const { return steer_state_; }

    // Signed speed along the vehicle's forward axis, metres per second.
    float forward_speed() const;
    float speed() const;

    // Degrees the front wheels turn at full steer at this speed (m/s): the tuning's full lock
    // at walking pace, narrowing with speed (VehicleTuning::full_lock_g).
    float full_lock(float speed) const;
    // Metres between the front and the rear axle, as of the last physics step.
    float wheelbase() const { return wheelbase_; }

    // Wheels with a positive local z (ahead of the vehicle's origin) are the front ones.
    void set_front_suspension_distance(float metres);
    void set_rear_suspension_distance(float metres);
    float front_suspension_distance() const;
    float rear_suspension_distance() const;

    std::vector<engine::WheelCollider*> wheels() const;
    bool is_front(const engine::WheelCollider& w) const;
    bool all_wheels_grounded() const;
    engine::Rigidbody* body() const;

private:
    // Both take the wheel list of this step, gathered once.
    void apply_drive(float dt, const std::vector<engine::WheelCollider*>& ws);
    void stabilise(const std::vector<engine::WheelCollider*>& ws);
    DriveInput input_;
    DriveInput external_;
    double external_until_ = -1;
    float steer_state_ = 0;
    float wheelbase_ = 2.8f;  // until the first step measures it
};

}  // namespace kits::vehicle
