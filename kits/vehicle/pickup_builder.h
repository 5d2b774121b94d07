// Builds a drivable pickup from engine components in code: a Rigidbody with a low centre of
// mass, a chassis and a cabin box, four wheel colliders and a VehicleController. Scenes can
// make the same thing from data; tests, the demo and benchmarks use this.
#pragma once
#include "engine/core/engine.h"
#include "kits/vehicle/vehicle_controller.h"

#include <string>

namespace kits::vehicle {

struct PickupOptions {
    float mass = 2200.0f;                         // kilograms
    engine::Vec3 chassis_size{1.9f, 0.7f, 5.2f};  // metres
    engine::Vec3 center_of_mass{0, -0.55f, 0.1f};
    float wheel_radius = 0.42f;
    float half_track = 0.82f;          // wheel x offset
    float front_axle = 1.6f;           // wheel z offsets
    float rear_axle = -1.55f;
    float wheel_mount_height = -0.25f; // suspension top, relative to the origin
    float suspension_distance = 0.35f;
};

// The pickup's root object; its VehicleController is the kit's active player vehicle.
engine::Object* build_pickup(engine::Engine& engine, std::string name, engine::Vec3 position,
                             engine::Quat rotation = {}, const PickupOptions& options = {});

}  // namespace kits::vehicle
