/*
 * Applies the weather's light and fog changes to the scene while enabled, under a key built from
 * the component's address so that disabling clears the same entry.
 */
#include "engine/media/weather.h"

#include <algorithm>

#include "engine/media/environment.h"

namespace engine {

std::string Weather::tint_key() const { return "weather#" + std::to_string(reinterpret_cast<std::uintptr_t>(this)); }

void Weather::on_enable() {
    WeatherTint t;
    t.light = std::max(light, 0.0f);
    t.ambient = std::max(ambient, 0.0f);
    t.haze = haze;
    // Zero or less becomes 0.01.
    t.fog_scale = std::max(fog_scale, 0.01f);
    SceneEnvironment::of(engine()).set_weather_tint(tint_key(), t);
}

void Weather::on_disable() {
    if (auto* env = engine().system<SceneEnvironment>()) env->clear_weather_tint(tint_key());
}

}  // namespace engine
