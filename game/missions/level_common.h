// What the level controllers and the pause menu share.
#pragma once
#include <cstddef>
#include <string_view>

#include "ads/admob_ads_manager.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
}

// Near zero: physics and scaled timers stand while real-time waits go on.
inline constexpr float frozen_time_scale = 0.0001f;

inline void set_shown(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->set_active(on);
}

// The ad manager of the running game; null in a scene without one.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance; }

// A stored level (or vehicle) index checked against the scene's array: outside it, an error
// line and entry 0, instead of reading past the array.
int checked_level_index(int stored, std::size_t count, std::string_view who);

// "Control" to the vehicle kit's input mode: 0 steering wheel, 1 tilt, 2 touch buttons; any
// other value leaves the mode as it is. False for such a value.
bool apply_control_mode(engine::Engine& engine, int control);
