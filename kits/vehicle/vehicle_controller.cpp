/*
 * Drives a vehicle by setting torque, brake and steer angle on its wheel colliders each physics
 * step. update picks up the player's input once per frame and poses the wheel models; fixed_update
 * lets a fresh external input override it, gathers the wheels once, then runs apply_drive and
 * stabilise on that list. input_ links the two rates, while steer_state_ carries the steering
 * position from step to step. apply_drive also measures the wheelbase, which full_lock needs to
 * narrow the steering with speed.
 */
#include "kits/vehicle/vehicle_controller.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "kits/vehicle/vehicle_kit.h"

#include <algorithm>
#include <cmath>

namespace kits::vehicle {

using engine::Vec3;
using engine::WheelCollider;

void VehicleTuning::reflect(engine::FieldTable<VehicleTuning>& t) {
    t.field("max_motor_torque", &VehicleTuning::max_motor_torque)
        .field("max_brake_torque", &VehicleTuning::max_brake_torque)
        .field("idle_brake_torque", &VehicleTuning::idle_brake_torque)
        .field("handbrake_torque", &VehicleTuning::handbrake_torque)
        .field("top_speed", &VehicleTuning::top_speed)
        .field("reverse_speed", &VehicleTuning::reverse_speed)
        .field("max_steer_angle", &VehicleTuning::max_steer_angle)
        .field("full_lock_g", &VehicleTuning::full_lock_g)
        .field("steer_time", &VehicleTuning::steer_time)
        .field("steer_return_time", &VehicleTuning::steer_return_time)
        .field("anti_roll", &VehicleTuning::anti_roll)
        .field("min_turn_radius", &VehicleTuning::min_turn_radius)
        .field("air_yaw_damping", &VehicleTuning::air_yaw_damping)
        .field("front_drive", &VehicleTuning::front_drive)
        .field("rear_drive", &VehicleTuning::rear_drive);
}

void VehicleController::reflect(engine::TypeBuilder<VehicleController> t) {
    t.name("VehicleController")
        .field("tuning", &VehicleController::tuning)
        .field("is_player", &VehicleController::is_player)
        .field("wheel_models", &VehicleController::wheel_models);
}

void VehicleController::on_enable() {
    if (is_player) VehicleKit::of(engine()).set_active_player_vehicle(this);
}

void VehicleController::on_disable() {
    VehicleKit& kit = VehicleKit::of(engine());
    // Clears the slot only if this vehicle still holds it; another one may have taken over since.
    if (kit.active_player_vehicle() == this) kit.set_active_player_vehicle(nullptr);
}

engine::Rigidbody* VehicleController::body() const { return object().get_component<engine::Rigidbody>(); }

std::vector<WheelCollider*> VehicleController::wheels() const {
    std::vector<WheelCollider*> out;
    engine::Rigidbody* rb = body();
    // Wheels under a nested body of their own are left out. The order found here is the one
    // wheel_models is matched against by index.
    for (WheelCollider* w : object().get_components_in_children<WheelCollider>())
        if (w->enabled() && w->attached_rigidbody() == rb) out.push_back(w);
    return out;
}

bool VehicleController::is_front(const WheelCollider& w) const {
    // Measured in the vehicle's own frame, so it holds whichever way the vehicle points. A wheel
    // at exactly z = 0 counts as rear.
    return object().inverse_transform_point(w.object().position()).z > 0;
}

namespace {
bool all_grounded(const std::vector<WheelCollider*>& ws) {
    // all_of is true for an empty list, so without the first test a vehicle with no wheels would
    // count as grounded.
    return !ws.empty() && std::all_of(ws.begin(), ws.end(), [](WheelCollider* w) { return w->is_grounded(); });
}
}  // namespace

bool VehicleController::all_wheels_grounded() const { return all_grounded(wheels()); }

float VehicleController::forward_speed() const {
    engine::Rigidbody* rb = body();
    return rb ? engine::dot(rb->velocity(), object().forward()) : 0.0f;
}

float VehicleController::speed() const {
    engine::Rigidbody* rb = body();
    return rb ? rb->velocity().length() : 0.0f;
}

void VehicleController::set_front_suspension_distance(float m) {
    // Written as a negated test so that NaN is refused along with negative lengths.
    if (!(m >= 0)) return;
    for (WheelCollider* w : wheels())
        if (is_front(*w)) w->suspension_distance = m;
}

void VehicleController::set_rear_suspension_distance(float m) {
    if (!(m >= 0)) return;
    for (WheelCollider* w : wheels())
        if (!is_front(*w)) w->suspension_distance = m;
}

float VehicleController::front_suspension_distance() const {
    // The first front wheel speaks for the axle; with no front wheel the result is 0.
    for (WheelCollider* w : wheels())
        if (is_front(*w)) return w->suspension_distance;
    return 0;
}

float VehicleController::rear_suspension_distance() const {
    for (WheelCollider* w : wheels())
        if (!is_front(*w)) return w->suspension_distance;
    return 0;
}

void VehicleController::set_external_input(const DriveInput& in) {
    external_ = in;
    const auto& t = engine().time();
    // Counted in physics time: with steps of 0.02 s, an input given at 1.00 stays in force up to
    // 1.04. A source that wants to keep control has to call again before then.
    external_until_ = t.fixed_time + 2.0 * t.fixed_delta_time;
}

void VehicleController::update() {
    VehicleKit& kit = VehicleKit::of(engine());
    // While an external input is in force the player's is not read, so the two do not alternate
    // between frames and steps.
    if (kit.active_player_vehicle() == this && external_until_ < engine().time().fixed_time)
        input_ = kit.player_input(engine());
    if (wheel_models.empty()) return;
    const auto ws = wheels();
    for (size_t i = 0; i < wheel_models.size(); ++i) {
        // The lists may differ in length and a model may be unset; such slots are skipped.
        if (i >= ws.size() || !wheel_models[i]) continue;
        Vec3 p;
        engine::Quat q;
        ws[i]->get_world_pose(p, q);
        wheel_models[i]->set_position(p);
        wheel_models[i]->set_rotation(q);
    }
}

void VehicleController::fixed_update() {
    if (external_until_ >= engine().time().fixed_time) input_ = external_;
    const float dt = engine().time().fixed_delta_time;
    const auto ws = wheels();
    apply_drive(dt, ws);
    stabilise(ws);
}

float VehicleController::full_lock(float speed) const {
    const float v2 = speed * speed;
    // Near standstill the division by v2 would blow up, and a full_lock_g of zero or less switches
    // the narrowing off; both give the plain maximum angle.
    if (!(tuning.full_lock_g > 0) || v2 < 1e-3f) return tuning.max_steer_angle;
    // A turn of radius r = wheelbase / tan(angle) at speed v pulls v^2 / r sideways.
    const float grip = std::atan(tuning.full_lock_g * 9.81f * wheelbase_ / v2) * engine::k_rad2deg;
    // For example, 0.5 g, a 2.8 m wheelbase and 10 m/s give atan(0.5 * 9.81 * 2.8 / 100), about
    // 7.8 degrees. At low speed the grip angle is large and the tuning's maximum decides.
    return std::min(tuning.max_steer_angle, grip);
}

void VehicleController::apply_drive(float dt, const std::vector<WheelCollider*>& ws) {
    if (ws.empty()) return;
    const VehicleTuning& t = tuning;
    const float v = forward_speed();

    // The wheels close on the input quickly at first (a share of the way per step), then at a
    // steady pace for the last part (so they get there): full travel takes steer_time turning
    // in and steer_return_time coming back (or across).
    const float target = std::clamp(input_.steer, -1.0f, 1.0f);
    // Coming back means a smaller deflection than now or one on the other side; both use the
    // return time.
    const bool returning = std::fabs(target) < std::fabs(steer_state_) || target * steer_state_ < 0;
    const float travel = std::max(returning ? t.steer_return_time : t.steer_time, 0.01f);
    // For a full travel T the eased part shrinks the gap as exp(-2.5 t / T). It falls to the
    // steady pace at a gap of about 0.223, after 0.6 T; covering 0.223 at 0.558 / T takes the
    // other 0.4 T.
    const float ease = travel / 2.5f, pace = 0.558f / travel;  // together: all the way in `travel`
    const float gap = target - steer_state_;
    // Limited to the gap itself, so a long step lands on the target and does not swing past it.
    const float move = std::min(std::fabs(gap), std::max(std::fabs(gap) * (1 - std::exp(-dt / ease)), pace * dt));
    steer_state_ += std::copysign(move, gap);
    float front = -1e30f, rear = 1e30f;
    for (WheelCollider* w : ws) {
        const float z = object().inverse_transform_point(w->object().position()).z;
        front = std::max(front, z);
        rear = std::min(rear, z);
    }
    // With wheels on one axle only there is no distance to measure and the last value stays. This
    // has to come before full_lock, which reads it.
    if (front > rear) wheelbase_ = front - rear;
    const float steer_angle = steer_state_ * full_lock(v);

    // Pedals: the brake pedal brakes while rolling forwards and drives backwards from a standstill.
    float drive = 0, brake = 0;
    const float throttle = std::clamp(input_.throttle, 0.0f, 1.0f);
    const float pedal = std::clamp(input_.brake, 0.0f, 1.0f);
    // Throttle while rolling backwards faster than 0.8 m/s brakes first. The band around zero
    // keeps small speed jitter from switching between braking and driving.
    if (throttle > 0.01f) {
        if (v < -0.8f) brake = throttle;
        else drive = throttle;
    }
    if (pedal > 0.01f) {
        if (v > 0.8f) brake = std::max(brake, pedal);
        else if (drive == 0) drive = -pedal;
    }
    // Drive fades out over the last 15 % before top speed: at a top speed of 20 it is full up to
    // 17, half at 18.5 and zero from 20. Reverse fades over its last 30 %.
    if (drive > 0) drive *= std::clamp((t.top_speed - v) / (0.15f * t.top_speed), 0.0f, 1.0f);
    if (drive < 0) drive *= std::clamp((t.reverse_speed + v) / (0.3f * t.reverse_speed), 0.0f, 1.0f);

    // Torque goes to the driven wheels on the ground, so a wheel in the air takes none.
    int driven = 0, grounded = 0;
    for (WheelCollider* w : ws) {
        if (!(is_front(*w) ? t.front_drive : t.rear_drive)) continue;
        ++driven;
        grounded += w->is_grounded();
    }
    const float total = drive * t.max_motor_torque * float(driven);
    // Wheels on the ground share the torque of those in the air, up to twice the normal maximum
    // each. With four driven wheels and two grounded, each gets double; with one grounded, the cap
    // holds it at double, not four times.
    const float per_wheel = grounded ? std::clamp(total / float(grounded), -2 * t.max_motor_torque, 2 * t.max_motor_torque) : 0;
    for (WheelCollider* w : ws) {
        const bool front = is_front(*w);
        const bool is_driven = front ? t.front_drive : t.rear_drive;
        w->motor_torque = is_driven && w->is_grounded() ? per_wheel : 0.0f;
        float b = brake * t.max_brake_torque;
        // Idle braking applies only with neither drive nor brake. Drive faded to zero at top speed
        // counts as idle too.
        if (drive == 0 && brake == 0) b = t.idle_brake_torque;
        // The handbrake acts on the rear wheels only and takes the stronger torque, so it does not
        // weaken a harder pedal brake.
        if (input_.handbrake && !front) b = std::max(b, t.handbrake_torque);
        w->brake_torque = b;
        w->steer_angle = front ? steer_angle : 0.0f;
    }
}

void VehicleController::stabilise(const std::vector<WheelCollider*>& ws) {
    engine::Rigidbody* rb = body();
    if (!rb || rb->is_kinematic) return;
    const Vec3 up = object().up();

    // Anti-roll bars: the more compressed side of an axle pulls the other side down with it.
    for (bool front : {true, false}) {
        WheelCollider *left = nullptr, *right = nullptr;
        for (WheelCollider* w : ws) {
            // Wheels are sorted by side from their local x, with x = 0 going right. If an axle has
            // several on one side, the last one found is used.
            if (is_front(*w) != front) continue;
            (object().inverse_transform_point(w->object().position()).x < 0 ? left : right) = w;
        }
        if (!left || !right) continue;
        // The share of the travel in use: near 0 is fully compressed, 1 fully extended. A wheel in
        // the air counts as extended, and a zero travel skips the division.
        auto extension = [](WheelCollider* w) {
            return w->is_grounded() && w->suspension_distance > 0 ? w->suspension_length() / w->suspension_distance : 1.0f;
        };
        // With left at 0.3 and right at 0.7 the force is -0.4 * anti_roll, so the left mount is
        // pushed up and the right pulled down by equal amounts.
        const float force = (extension(left) - extension(right)) * tuning.anti_roll;
        if (left->is_grounded()) rb->add_force_at_position(up * -force, left->object().position());
        if (right->is_grounded()) rb->add_force_at_position(up * force, right->object().position());
    }

    // Yaw: never faster than the turning circle allows, and damped while a wheel is off the ground.
    Vec3 w = rb->angular_velocity();
    const float yaw = engine::dot(w, up);
    float limited = yaw;
    // The limit is speed / radius in rad/s plus a margin: 12 m/s with a 6 m radius allows 2.6. The
    // margin leaves some yaw at standstill, and the floor of 0.5 m avoids dividing by zero.
    const float limit = std::fabs(forward_speed()) / std::max(0.5f, tuning.min_turn_radius) + 0.6f;
    limited = std::clamp(limited, -limit, limit);
    if (!all_grounded(ws)) limited *= 1.0f - std::clamp(tuning.air_yaw_damping, 0.0f, 1.0f);
    // Changes only the part of the spin about the up axis; roll and pitch stay as they were.
    if (limited != yaw) rb->set_angular_velocity(w + up * (limited - yaw));
}

}  // namespace kits::vehicle
