/*
 * Puts a vehicle on a flat test ground and measures its answer to one steering input.
 * place_on_open_ground builds the scene and lets the vehicle settle; probe_steering then runs it
 * up to speed, presses, holds and releases the steering while Cruise works the pedals, and stores
 * one sample per frame. The summary figures are computed from that trace afterwards, because the
 * time thresholds depend on the steady angle and yaw rate, known only once the hold is over.
 */
#include "kits/vehicle/steering_probe.h"

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/scene_loader.h"

#include <algorithm>
#include <cmath>

namespace kits::vehicle {

namespace {

// Holds a speed with the scripted "Vertical" axis: throttle above zero, brake below.
struct Cruise {
    float target;
    float integral = 0;
    // A proportional and integral controller. At target 10, speed 9 and integral 0.3 the pedal is
    // about 0.5 + 0.3 = 0.8; at speed 12 it is about -1 + 0.3 = -0.7, which brakes. The integral
    // is clamped to 0..1 so a long error cannot build up a correction that takes long to unwind.
    float pedal(float speed, float dt) {
        const float error = target - speed;
        integral = std::clamp(integral + error * dt * 0.4f, 0.0f, 1.0f);
        return std::clamp(error * 0.5f + integral, -1.0f, 1.0f);
    }
};

SteeringSample sample(const VehicleController& car, float time) {
    SteeringSample s;
    s.time = time;
    int fronts = 0;
    for (engine::WheelCollider* w : car.wheels())
        if (car.is_front(*w)) {
            s.steer_angle += w->steer_angle;
            ++fronts;
        }
    if (fronts) s.steer_angle /= float(fronts);
    if (const engine::Rigidbody* rb = car.body())
        s.yaw_rate = engine::dot(rb->angular_velocity(), car.object().up()) * engine::k_rad2deg;
    s.speed = car.forward_speed();
    return s;
}

}  // namespace

VehicleController* place_on_open_ground(engine::JsonSceneLoader& loader, engine::Engine& engine,
                                        const std::string& vehicle_template, std::string& error) {
    // The ground box is 1 m thick and centred at -0.5, so its top lies at y = 0. It reaches from z
    // = -3000 to 3000, which leaves 5000 m ahead of a vehicle starting at -2000.
    const std::string scene = R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [6000, 1, 6000]}]},
        {"name": "Probed", "template": ")" + vehicle_template + R"(", "position": [0, 1.2, -2000]}]})";
    if (!loader.load_text(engine, scene, "open_ground.json", error)) return nullptr;
    engine::Object* o = engine.find("Probed");
    auto* car = o ? o->get_component<VehicleController>() : nullptr;
    if (!car) {
        error = vehicle_template + " has no VehicleController";
        return nullptr;
    }
    engine.run_for(1.5, 1.0f / 60);  // settled on its springs
    return car;
}

SteeringResponse probe_steering(engine::Engine& engine, VehicleController& car, const SteeringStep& step) {
    engine::Input& in = engine::Input::of(engine);
    SteeringResponse r;
    Cruise cruise{step.speed};
    auto frame = [&] {
        in.feed_axis("Vertical", cruise.pedal(car.forward_speed(), step.frame));
        engine.run_for(step.frame, step.frame);
    };
    // Run up: full throttle until near the speed, then a second of holding it.
    for (float t = 0; t < step.max_run_up && car.forward_speed() < step.speed - 0.5f; t += step.frame) {
        in.feed_axis("Vertical", 1);
        engine.run_for(step.frame, step.frame);
    }
    // The run-up bypasses the controller, so its integral is still 0; starting at 0.3 gives some
    // holding throttle at once and avoids a dip in speed.
    cruise.integral = 0.3f;
    for (float t = 0; t < 1.0f; t += step.frame) frame();
    r.speed = car.forward_speed();

    const bool left = !step.stick && (step.key == engine::Key::left_arrow || step.key == engine::Key::a);
    // Left turns are flipped to positive, so the threshold tests below work alike for both sides.
    // The stick is only pushed right and therefore keeps its sign.
    const float sign = left ? -1.0f : 1.0f;
    auto press = [&](bool down) {
        if (step.stick) in.feed_gamepad_axis(engine::GamepadAxis::left_x, down ? 1.0f : 0.0f);
        else in.feed_key(step.key, down);
    };
    press(true);
    // Rounded, not cut, because 1.5 / (1/60) may come out just under 90 in floating point and lose
    // a frame.
    const int held = int(std::lround(step.hold / step.frame)), after = int(std::lround(step.release / step.frame));
    for (int i = 1; i <= held + after; ++i) {
        // The speed is taken before the release, while the vehicle is still in its steady turn.
        if (i == held + 1) {
            r.speed_after = car.forward_speed();
            press(false);
        }
        frame();
        SteeringSample s = sample(car, float(i) * step.frame);
        s.steer_angle *= sign;
        s.yaw_rate *= sign;
        r.trace.push_back(s);
        if (i <= held) r.lowest_up = std::min(r.lowest_up, car.object().up().y);
    }
    in.feed_axis("Vertical", 0);

    // Steady values: the mean over the last fifth of the hold.
    const int tail = std::max(1, held / 5);
    // With 90 held frames the tail is 18, so trace entries 72 to 89 are averaged, each adding 1/18
    // of its value.
    for (int i = held - tail; i < held; ++i) {
        r.lock += r.trace[size_t(i)].steer_angle / float(tail);
        r.yaw_rate += r.trace[size_t(i)].yaw_rate / float(tail);
    }
    // The same product as the sample times use, so the last held frame compares as equal and still
    // belongs to the hold.
    const float key_up = float(held) * step.frame;
    for (const SteeringSample& s : r.trace) {
        r.turned += s.yaw_rate * step.frame;
        // The -1 start value marks a time not yet found, so only the first crossing is kept. With
        // a lock of 20 degrees that is the first held sample at 18 or more.
        if (r.time_to_lock < 0 && s.time <= key_up && s.steer_angle >= 0.9f * r.lock) r.time_to_lock = s.time;
        if (s.time <= key_up) continue;
        if (r.time_to_centre < 0 && std::fabs(s.steer_angle) <= 0.1f * std::fabs(r.lock)) r.time_to_centre = s.time - key_up;
        if (r.yaw_settle < 0 && std::fabs(s.yaw_rate) <= 0.1f * std::fabs(r.yaw_rate)) r.yaw_settle = s.time - key_up;
    }
    const float yaw = r.yaw_rate * engine::k_deg2rad;
    // From v = radius * yaw: 10 m/s at 0.5 rad/s gives 20 m, and 10 * 0.5 = 5 m/s² is about 0.51
    // g. A yaw rate near zero has no usable circle and reports radius 0.
    r.radius = std::fabs(yaw) > 1e-4f ? std::fabs(r.speed_after / yaw) : 0;
    r.lateral_g = std::fabs(r.speed_after * yaw) / 9.81f;
    return r;
}

}  // namespace kits::vehicle
