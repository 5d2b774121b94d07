// SteeringProbe: how a vehicle answers the steering keys, measured the way a player meets it.
// The vehicle is brought to a speed and held there (a scripted throttle, as a thumb on a
// trigger), then a steering key goes down and, after a while, up again, through Input like a
// real key press (or a pad's stick); every frame records the front wheels' steer angle and the yaw rate. The
// steering test and the steering benchmark both read these figures.
#pragma once
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "kits/vehicle/vehicle_controller.h"

#include <string>
#include <vector>

namespace engine {
class JsonSceneLoader;
}

namespace kits::vehicle {

struct SteeringSample {
    float time = 0;         // seconds since the key went down
    float steer_angle = 0;  // degrees, the front wheels' mean (positive right)
    float yaw_rate = 0;     // degrees per second about the body's up axis (positive right)
    float speed = 0;        // metres per second along the body
};

struct SteeringResponse {
    float speed = 0;           // m/s when the key went down
    float lock = 0;            // degrees: the steer angle the held key settles at
    float time_to_lock = -1;   // s from key down to 90 % of `lock`; -1 if never
    float time_to_centre = -1; // s from key up until the angle is within 10 % of `lock` of zero
    float yaw_rate = 0;        // degrees per second, steady with the key held
    float yaw_settle = -1;     // s from key up until the yaw rate is below 10 % of `yaw_rate`
    float radius = 0;          // metres: the turning circle at `yaw_rate`
    float lateral_g = 0;       // speed times yaw rate, in g
    float lowest_up = 1;       // the body's least upright (up.y) during the turn
    float speed_after = 0;     // m/s when the key went up
    float turned = 0;          // degrees the heading changed, key down to the end of the record
    std::vector<SteeringSample> trace;
};

struct SteeringStep {
    float speed = 10;               // m/s to steer at
    engine::Key key = engine::Key::right_arrow;
    bool stick = false;             // the pad's left stick pushed full right instead of the key
    float hold = 1.5f;              // seconds the key is held
    float release = 1.5f;           // seconds recorded after it is let go
    float frame = 1.0f / 60.0f;     // frame length, seconds
    float max_run_up = 60;          // seconds allowed to reach the speed
};

// Loads a vehicle template ("pickup_1") on its springs, facing +z at the near end of a level
// ground kilometres across; null with `error` set when the template does not load.
VehicleController* place_on_open_ground(engine::JsonSceneLoader& loader, engine::Engine& engine,
                                        const std::string& vehicle_template, std::string& error);

// Drives `car` (the kit's active player vehicle, on open level ground with room ahead) through
// one step of the steering key. The vehicle is left rolling.
SteeringResponse probe_steering(engine::Engine& engine, VehicleController& car, const SteeringStep& step);

}  // namespace kits::vehicle
