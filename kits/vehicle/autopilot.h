// Autopilot: an input source that drives a vehicle (by default the kit's active player
// vehicle) to a target transform, or along a route of them: it steers towards the target,
// holds a cruising speed, and brakes in time for the turn that the target's facing (or the
// next route point) asks for. Headless demos, end-to-end tests and benchmarks play with it.
#pragma once
#include "engine/core/component.h"
#include "engine/scenes/reflect.h"
#include "kits/vehicle/vehicle_controller.h"

#include <functional>
#include <vector>

namespace kits::vehicle {

class Autopilot : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<Autopilot> t);

    engine::Ref<engine::Object> target;             // used when the route is empty
    std::vector<engine::Ref<engine::Object>> route;  // driven in order
    engine::Ref<VehicleController> vehicle;         // empty: the active player vehicle
    float arrive_radius = 4.0f;   // metres
    float cruise_speed = 17.0f;   // metres per second
    float corner_speed = 6.5f;    // metres per second for a right-angle turn
    float brake_decel = 4.5f;     // planned deceleration, m/s^2
    float steer_gain = 2.2f;      // steer per radian of heading error
    bool stop_at_end = true;
    bool announce = false;        // log "Autopilot reached target N at T s" for each target
    bool quit_when_done = false;  // ask the engine to quit once the route is driven (headless demos)

    void fixed_update() override;

    // Targets reached (or gone before the car got there) so far; the route is done when this
    // equals its length.
    int reached() const { return reached_; }
    bool finished() const;
    // Called with the 0-based index of each target as it is reached and the game time.
    std::function<void(int index, double game_time)> on_reached;

    // The input the autopilot would give `v` heading for `goal`, with `next` the way on after it.
    DriveInput steer_towards(const VehicleController& v, engine::Vec3 goal, engine::Vec3 next_direction) const;

private:
    engine::Object* current() const;
    int reached_ = 0;
};

}  // namespace kits::vehicle
