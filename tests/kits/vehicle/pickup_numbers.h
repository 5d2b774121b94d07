// The mid-size pickup of the vehicle data file, for tests and benchmarks that build one in code.
#pragma once
#include "kits/vehicle/pickup_builder.h"

inline const kits::vehicle::PickupOptions& mid_size_pickup() {
    static const kits::vehicle::PickupOptions options = kits::vehicle::read_pickup(PICKUP_ASSETS_DIR, "pickup_2").physics;
    return options;
}
