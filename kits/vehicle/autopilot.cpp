#include "kits/vehicle/autopilot.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "kits/vehicle/vehicle_kit.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kits::vehicle {

using engine::Vec3;

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Unsigned angle between two flat directions, radians.
float angle_between(Vec3 a, Vec3 b) {
    a = flat(a).normalized();
    b = flat(b).normalized();
    if (a.length_squared() == 0 || b.length_squared() == 0) return 0;
    return std::acos(std::clamp(engine::dot(a, b), -1.0f, 1.0f));
}
}  // namespace

void Autopilot::reflect(engine::TypeBuilder<Autopilot> t) {
    t.name("Autopilot")
        .field("target", &Autopilot::target)
        .field("route", &Autopilot::route)
        .field("vehicle", &Autopilot::vehicle)
        .field("arrive_radius", &Autopilot::arrive_radius)
        .field("cruise_speed", &Autopilot::cruise_speed)
        .field("corner_speed", &Autopilot::corner_speed)
        .field("brake_decel", &Autopilot::brake_decel)
        .field("steer_gain", &Autopilot::steer_gain)
        .field("stop_at_end", &Autopilot::stop_at_end)
        .field("announce", &Autopilot::announce)
        .field("quit_when_done", &Autopilot::quit_when_done);
}

engine::Object* Autopilot::current() const {
    if (route.empty()) return reached_ == 0 ? target.get() : nullptr;
    return reached_ < int(route.size()) ? route[size_t(reached_)].get() : nullptr;
}

bool Autopilot::finished() const { return reached_ >= std::max<int>(1, int(route.size())); }

DriveInput Autopilot::steer_towards(const VehicleController& v, Vec3 goal, Vec3 next_direction) const {
    DriveInput d;
    const engine::Object& car = v.object();
    const Vec3 to = flat(goal - car.position());
    const float dist = to.length();
    const Vec3 local = car.inverse_transform_direction(to);
    const float heading_error = std::atan2(local.x, local.z);  // radians, positive: goal to the right
    const float speed = v.forward_speed();

    // Going backwards into a tight spot would need reversing; a steep error is driven out at
    // full lock and low speed instead.
    d.steer = std::clamp(heading_error * steer_gain, -1.0f, 1.0f);

    const float quarter = engine::k_pi * 0.5f;
    const float turn = angle_between(to, next_direction);
    const float corner = engine::lerp(cruise_speed, corner_speed, std::clamp(turn / quarter, 0.0f, 1.0f));
    // Fastest speed from which planned braking still reaches the corner speed at the goal.
    const float room = std::max(0.0f, dist - arrive_radius * 0.5f);
    const float allowed = std::sqrt(corner * corner + 2 * brake_decel * room);
    const float aim = engine::lerp(cruise_speed, corner_speed, std::clamp(std::fabs(heading_error) / (quarter * 0.7f), 0.0f, 1.0f));
    const float desired = std::min({cruise_speed, allowed, aim});

    if (speed < desired - 0.5f) {
        d.throttle = std::clamp((desired - speed) / 3.0f, 0.35f, 1.0f);
    } else if (speed > desired + 1.0f) {
        d.brake = std::clamp((speed - desired) / 4.0f, 0.2f, 1.0f);
    } else {
        d.throttle = 0.15f;  // hold the speed against rolling resistance
    }
    return d;
}

void Autopilot::fixed_update() {
    VehicleController* v = vehicle ? vehicle.get() : VehicleKit::of(engine()).active_player_vehicle();
    if (!v) return;
    // A route target destroyed before the car got there (a level takes its checkpoints away as
    // they are touched) is passed over; the route goes on to the next one.
    bool skipped = false;
    while (reached_ < int(route.size()) && !route[size_t(reached_)]) {
        ++reached_;
        skipped = true;
    }
    if (skipped && finished() && quit_when_done) engine().request_quit();
    engine::Object* goal = current();
    if (!goal) {
        if (stop_at_end) {
            DriveInput stop;
            stop.brake = v->forward_speed() > 0.8f ? 1.0f : 0.0f;
            stop.handbrake = true;
            v->set_external_input(stop);
        }
        return;
    }
    if (distance(flat(goal->position()), flat(v->object().position())) <= arrive_radius) {
        const int index = reached_++;
        const double now = engine().time().time;
        if (announce) {
            char line[96];
            std::snprintf(line, sizeof line, "Autopilot reached target %d at %.1f s", index + 1, now);
            engine::log_info(line);
        }
        if (on_reached) on_reached(index, now);
        goal = current();
        if (!goal) {
            if (quit_when_done) engine().request_quit();
            return;
        }
    }
    Vec3 next = goal->forward();
    if (!route.empty() && reached_ + 1 < int(route.size()) && route[size_t(reached_ + 1)])
        next = route[size_t(reached_ + 1)]->position() - goal->position();
    v->set_external_input(steer_towards(*v, goal->position(), next));
}

}  // namespace kits::vehicle
