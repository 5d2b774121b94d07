/*
 * Lists the weather's settings for reflection and keeps a tint in the scene's environment from
 * enable to disable.
 */
#include "engine/media/weather.h"

#include <algorithm>

#include "engine/media/asset_codecs.h"
#include "engine/media/environment.h"
#include "engine/scenes/registry.h"

namespace engine {

void Weather::reflect(TypeBuilder<Weather> t) {
    t.name("Weather")
        .field("kind", &Weather::kind)
        .field("count", &Weather::count)
        .field("area", &Weather::area)
        .field("fall_speed", &Weather::fall_speed)
        .field("wind", &Weather::wind)
        .field("drop_length", &Weather::drop_length)
        .field("drop_size", &Weather::drop_size)
        .field("color", &Weather::color)
        .field("sprite", &Weather::sprite)
        .field("light", &Weather::light)
        .field("ambient", &Weather::ambient)
        .field("haze", &Weather::haze)
        .field("fog_scale", &Weather::fog_scale)
        .field("ground_cover", &Weather::ground_cover);
}

// The object's address keeps the key distinct among live components and the same in on_enable and
// on_disable, so each clears its own tint.
std::string Weather::tint_key() const { return "weather#" + std::to_string(reinterpret_cast<std::uintptr_t>(this)); }

// Copies the fields as they are now; a later change to them reaches the tint only when this runs
// again.
void Weather::on_enable() {
    WeatherTint t;
    t.light = std::max(light, 0.0f);
    t.ambient = std::max(ambient, 0.0f);
    t.haze = haze;
    // The floor keeps the multiplier above zero: 0 or -1 becomes 0.01.
    t.fog_scale = std::max(fog_scale, 0.01f);
    SceneEnvironment::of(engine()).set_weather_tint(tint_key(), t);
}

void Weather::on_disable() {
    // Without a SceneEnvironment system there is no tint to clear.
    if (auto* env = engine().system<SceneEnvironment>()) env->clear_weather_tint(tint_key());
}

}  // namespace engine
