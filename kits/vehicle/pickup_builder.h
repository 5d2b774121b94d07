// Builds a drivable pickup from engine components in code: a Rigidbody with a low centre of
// mass, a chassis and a cabin box, four wheel colliders and a VehicleController, by the numbers
// of the vehicle data file (read_pickup). Scenes make the same body from its template; tests
// and benchmarks use this.
#pragma once
#include "engine/core/engine.h"
#include "kits/vehicle/pickup_data.h"
#include "kits/vehicle/vehicle_controller.h"

#include <string>

namespace kits::vehicle {

// The pickup's root object; its VehicleController is the kit's active player vehicle.
engine::Object* build_pickup(engine::Engine& engine, std::string name, engine::Vec3 position,
                             engine::Quat rotation, const PickupOptions& options);

}  // namespace kits::vehicle
