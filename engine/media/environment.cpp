/*
 * Stores weather tints by key and folds them into one neutral-based tint on request, which
 * apply_haze() can then mix into a colour. Setting a key again replaces its tint.
 */
#include "engine/media/environment.h"

#include <algorithm>
#include <memory>

namespace engine {

SceneEnvironment& SceneEnvironment::of(Engine& engine) {
    if (auto* s = engine.system<SceneEnvironment>()) return *s;
    return *engine.add_system(std::make_unique<SceneEnvironment>());
}

void SceneEnvironment::set_weather_tint(std::string_view key, const WeatherTint& tint) {
    auto it = tints_.find(key);
    if (it == tints_.end()) tints_.emplace(std::string(key), tint);
    else it->second = tint;
}

void SceneEnvironment::clear_weather_tint(std::string_view key) {
    if (auto it = tints_.find(key); it != tints_.end()) tints_.erase(it);
}

WeatherTint SceneEnvironment::combined_tint() const {
    WeatherTint out;
    for (const auto& [key, t] : tints_) {
        out.light *= std::max(t.light, 0.0f);
        out.ambient *= std::max(t.ambient, 0.0f);
        out.fog_scale *= std::max(t.fog_scale, 0.0f);
        // Two hazes layer: the later one covers the mixed result by its own weight.
        const float w = std::clamp(t.haze.a, 0.0f, 1.0f);
        // Each haze lets 1 - weight through, so two of 0.5 cover 1 - 0.5 * 0.5 = 0.75. The colour
        // shares are then 1/3 for the earlier and 2/3 for the later one.
        const float total = 1 - (1 - out.haze.a) * (1 - w);
        // With no haze at all the total is 0 and dividing by it would give NaN.
        if (total > 0) {
            const float keep = out.haze.a * (1 - w) / total, add = w / total;
            out.haze = {out.haze.r * keep + t.haze.r * add, out.haze.g * keep + t.haze.g * add,
                        out.haze.b * keep + t.haze.b * add, total};
        }
    }
    return out;
}

Color apply_haze(Color c, const WeatherTint& tint) {
    const float w = std::clamp(tint.haze.a, 0.0f, 1.0f);
    return {c.r + (tint.haze.r - c.r) * w, c.g + (tint.haze.g - c.g) * w, c.b + (tint.haze.b - c.b) * w, c.a};
}

}  // namespace engine
