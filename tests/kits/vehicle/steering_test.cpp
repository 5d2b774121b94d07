// Steering as a player meets it: the shipped pickup, at a table of speeds, given a step of the
// right arrow key (or the pad's stick) through Input. The wheels reach full lock in about a
// quarter of a second and come back as fast; the lock narrows with speed so the truck turns
// within its grip; and once the key is up the truck stops turning.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/physics/register.h"
#include "engine/scenes/registry.h"
#include "engine/scenes/scene_loader.h"
#include "kits/vehicle/register.h"
#include "kits/vehicle/steering_probe.h"

using namespace engine;
using namespace kits::vehicle;

namespace {

struct Probed {
    SteeringResponse r;
    float wheelbase = 0;  // metres
    float full_lock = 0;  // degrees, at the speed the key went up
};

Probed probe(float speed, bool stick, float hold = 1.5f) {
    Registry registry;
    register_media_types(registry);
    register_physics_types(registry);
    register_vehicle_types(registry);
    JsonSceneLoader loader{registry, PICKUP_ASSETS_DIR};
    add_model_key(loader);
    Engine engine;
    engine.set_assets_dir(PICKUP_ASSETS_DIR);
    std::string error;
    VehicleController* car = place_on_open_ground(loader, engine, "pickup_1", error);
    if (!car) {
        ADD_FAILURE() << error;
        return {};
    }
    SteeringStep step;
    step.speed = speed;
    step.stick = stick;
    step.hold = hold;
    Probed p;
    p.r = probe_steering(engine, *car, step);
    p.wheelbase = car->wheelbase();
    p.full_lock = car->full_lock(p.r.speed_after);
    return p;
}

}  // namespace

TEST(Steering, StepResponseAtATableOfSpeeds) {
    struct Case {
        float speed;
        bool stick;
    };
    float previous_lock = 90;
    for (Case c : {Case{5, false}, Case{12, false}, Case{20, false}, Case{34, false}, Case{20, true}}) {
        SCOPED_TRACE(::testing::Message() << c.speed << " m/s" << (c.stick ? ", stick" : ", key"));
        const Probed p = probe(c.speed, c.stick);
        const SteeringResponse& r = p.r;
        ASSERT_NEAR(r.speed, c.speed, 1.0f) << "brought to speed";
        // Full lock in about a quarter of a second, and back to the centre as fast.
        EXPECT_GT(r.time_to_lock, 0.15f);
        EXPECT_LT(r.time_to_lock, 0.32f);
        EXPECT_GE(r.time_to_centre, 0.0f);
        EXPECT_LT(r.time_to_centre, 0.3f);
        // Once the wheels are straight the truck stops turning: no carrying on.
        EXPECT_GE(r.yaw_settle, 0.0f);
        EXPECT_LT(r.yaw_settle, 0.35f);
        // The lock narrows with speed, and the truck turns within its grip: the yaw rate is
        // what the lock's turning circle gives (the tyres hold), never a slide.
        if (!c.stick) {
            EXPECT_LT(r.lock, previous_lock);
            previous_lock = r.lock;
        }
        const float circle = r.speed_after * std::tan(r.lock * k_deg2rad) / p.wheelbase * k_rad2deg;
        EXPECT_NEAR(r.yaw_rate, circle, 0.15f * circle);
        EXPECT_LT(r.lateral_g, 1.3f);
        EXPECT_GT(r.lowest_up, 0.95f);
        if (c.speed > 30) {
            EXPECT_LT(r.lock, 3.0f);        // gentle at top speed ...
            EXPECT_GT(r.yaw_rate, 12.0f);   // ... yet still a real turn (degrees per second)
        }
    }
}

// A tap of the key at speed (a tenth of a second) turns the wheels well over half way at once,
// and the truck runs straight again within a quarter of a second or so of letting go.
TEST(Steering, ATapAtSpeedNudgesTheTruckAndStopsThere) {
    const Probed p = probe(20, false, 0.1f);
    const SteeringResponse& r = p.r;
    EXPECT_GT(r.lock, 0.55f * p.full_lock) << "the wheels at the key's release";
    EXPECT_GT(r.turned, 1.5f) << "degrees of heading";
    EXPECT_LT(r.turned, 6.0f);
    EXPECT_GE(r.yaw_settle, 0.0f);
    EXPECT_LT(r.yaw_settle, 0.35f);
}
