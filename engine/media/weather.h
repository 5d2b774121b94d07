// Weather: rain or snow falling in a box that travels with the camera, and the scene's light
// turned greyer (rain) or whiter (snow) while it is active. Drops are placed and moved by the
// renderer from the time alone, so a few thousand cost no work per frame here; they are fixed
// in the world and wrap round the box as the camera moves, so driving through them reads right.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Weather : public Component {
public:
    static void reflect(TypeBuilder<Weather> t);

    static constexpr int rain = 1, snow = 2;  // as the "Weather" setting numbers them
    int kind = rain;                          // one of rain, snow
    int count = 2000;            // drops or flakes in the box (at most max_count)
    Vec3 area{36, 18, 36};       // metres, centred on the camera
    float fall_speed = 14;       // metres per second
    Vec3 wind{1.5f, 0, 0.5f};    // metres per second
    float drop_length = 0.7f;    // metres (rain streaks)
    float drop_size = 0.025f;    // metres across a streak, or of a flake
    Color color{0.75f, 0.8f, 0.9f, 0.45f};
    std::shared_ptr<Texture> sprite;  // snow flakes; none: round dots

    // How the scene looks under it, set as the scene's weather tint while it is enabled: sun and
    // ambient multipliers, the sky/fog colour mixed in by its alpha, the fog distance
    // multiplier; and how white the ground turns (snow).
    float light = 0.55f;
    float ambient = 0.9f;
    Color haze{0.58f, 0.62f, 0.68f, 0.6f};
    float fog_scale = 0.45f;  // times the fog distance, at least 0.01
    float ground_cover = 0;   // 0..1: how white the ground turns

    static constexpr int max_count = 6000;

    void on_enable() override;
    void on_disable() override;

private:
    std::string tint_key() const;
};

}  // namespace engine
