// What the level controllers and the pause menu share.
#pragma once
#include <cmath>
#include <cstddef>
#include <string_view>

#include "ads/admob_ads_manager.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Engine;
}

// Near zero: physics and scaled timers stand while real-time waits go on.
inline constexpr float frozen_time_scale = 0.0001f;

// Shown on screen: active with all its parents.
inline bool shown(const engine::Ref<engine::Object>& o) { return o && o->active_in_hierarchy(); }

// Distance on the ground plane, heights left out.
inline float flat_distance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

inline void set_shown(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->set_active(on);
}

// The ad manager of the running game; null in a scene without one.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance; }

// A stored level (or vehicle) index checked against the scene's array: outside it, an error
// line and entry 0, instead of reading past the array.
int checked_level_index(int stored, std::size_t count, std::string_view who);

// The end of a checkpoint level's completion, shared by the end point and the finish cube: the
// last level hides "next", the frontier moves when this level was it (the log line, then 3 s),
// then the panel shows and, a second later, time stands.
engine::Routine show_completion(engine::Engine& engine, engine::Ref<engine::Object> next_button,
                                engine::Ref<engine::Object> panel);

// "Control" to the vehicle kit's input mode: 0 steering wheel, 1 tilt, 2 touch buttons; any
// other value leaves the mode as it is. False for such a value.
bool apply_control_mode(engine::Engine& engine, int control);
