/*
 * Reads the saved vehicle index when the level wakes and shows that car, falling back to car 0
 * when the index is out of range.
 */
#include "game/missions/car_active.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/level_common.h"

using namespace engine;

void CarActive::reflect(TypeBuilder<CarActive> t) { t.name("CarActive").field("Car", &CarActive::Car); }

void CarActive::awake() {
    for (size_t k = 0; k < Car.size() && k < 3; ++k) set_shown(Car[k], false);
    // An empty list has no car 0 to fall back on either.
    if (Car.empty()) return;
    int v = keys::Vehicle.get(engine().prefs());
    if (v < 0 || size_t(v) >= Car.size()) {
        log_error("CarActive: \"Vehicle\" " + std::to_string(v) + " has no car; car 0 is used");
        v = 0;
    }
    set_shown(Car[size_t(v)], true);
}
