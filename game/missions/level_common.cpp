#include "game/missions/level_common.h"

#include <string>

#include "engine/core/log.h"
#include "kits/vehicle/vehicle_kit.h"

using kits::vehicle::MobileInputMode;

int checked_level_index(int stored, std::size_t count, std::string_view who) {
    if (stored >= 0 && std::size_t(stored) < count) return stored;
    engine::log_error(std::string(who) + ": stored index " + std::to_string(stored) + " is outside the scene's " +
                      std::to_string(count) + " entries; using 0");
    return 0;
}

bool apply_control_mode(engine::Engine& engine, int control) {
    static constexpr MobileInputMode modes[] = {MobileInputMode::steering_wheel, MobileInputMode::gyro,
                                                MobileInputMode::touch_screen};
    if (control < 0 || control > 2) return false;
    kits::vehicle::VehicleKit::of(engine).set_mobile_input_mode(modes[control]);
    return true;
}
