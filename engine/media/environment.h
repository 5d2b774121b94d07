// Scene-wide changes to the light and air that weather effects make: rain darkens the scene
// and brings the fog in, snow whitens it. Effects set a tint under their own key and clear it
// when they stop; the renderer applies the combination every frame. Headless it is plain state.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

struct WeatherTint {
    float light = 1;    // multiplies the sun
    float ambient = 1;  // multiplies the ambient light
    // The sky, the fog and the ambient light are mixed toward haze.rgb by haze.a (0..1).
    Color haze{1, 1, 1, 0};
    float fog_scale = 1;  // multiplies the fog distance: below 1 the fog comes nearer
};

class SceneEnvironment : public System {
public:
    static SceneEnvironment& of(Engine& engine);

    void set_weather_tint(std::string_view key, const WeatherTint& tint);
    void clear_weather_tint(std::string_view key);
    // Every tint set, combined: multipliers multiply, hazes layer in key order.
    WeatherTint combined_tint() const;

    void scene_unloading(Engine&) override { tints_.clear(); }  // the effects that set them are gone

private:
    std::map<std::string, WeatherTint, std::less<>> tints_;
};

// `c` mixed toward the haze colour by its weight.
Color apply_haze(Color c, const WeatherTint& tint);

}  // namespace engine
