// The garage's pickups as the vehicle data file describes them (assets/vehicles/pickups.json):
// a base every pickup starts from and what each one changes. The kit builds a pickup's body
// from its physics (build_pickup); the garage shows its stats and charges its price; the model
// generator draws its shape round the same numbers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace kits::vehicle {

// A pickup's body: its rigid body, collider boxes and wheels. Metres in the pickup's own frame
// (origin at the body's centre, +z forward), kilograms.
struct PickupOptions {
    float mass = 0;
    float angular_drag = 0;
    engine::Vec3 center_of_mass;
    engine::Vec3 chassis_size, chassis_center;  // the body's collider box
    engine::Vec3 cabin_size, cabin_center;      // the cab's, above it
    float wheel_radius = 0;
    float half_track = 0;          // a wheel's distance from the centre line
    float front_axle = 0;          // the axles along z
    float rear_axle = 0;
    float wheel_mount_height = 0;  // the top of a wheel's suspension
    float suspension_distance = 0;
};

// What the garage shows of a pickup and what it costs.
struct PickupGarage {
    int speed = 0, acceleration = 0, brake = 0;  // out of 100
    int price = 0;                               // coins; 0: every player's
};

struct PickupData {
    std::string name;  // "pickup_2": its model and its template
    PickupOptions physics;
    PickupGarage garage;
};

// Every pickup of {assets_dir}/vehicles/pickups.json, in garage order. Throws
// std::runtime_error naming the file, the pickup and the problem when it cannot be used.
std::vector<PickupData> read_pickups(const std::string& assets_dir);
// One of them by name ("pickup_2"); throws as above, or when the file has no such pickup.
PickupData read_pickup(const std::string& assets_dir, std::string_view name);

}  // namespace kits::vehicle
