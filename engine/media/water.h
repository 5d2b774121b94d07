// Water: a see-through surface that moves, `size` metres (x by z) centred on its object at
// the object's height. Small waves lift its vertices and a scrolled normal map ripples its
// light; it looks deeper and mirrors more of the sky the flatter it is seen. Drawing only:
// a level makes it deadly with a trigger collider tagged "Water" (template world/water).
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Water : public Component {
public:
    static void reflect(TypeBuilder<Water> t);

    Vec2 size{40, 40};                      // metres along x and z
    Color shallow{0.18f, 0.62f, 0.72f, 1};  // seen from above
    Color deep{0.05f, 0.30f, 0.48f, 1};     // seen at a glancing angle
    float opacity = 0.75f;                  // 0..1, looking straight down
    float wave_height = 0.08f;              // metres
    float wave_length = 6;                  // metres
    float ripple_size = 5;                  // metres per repeat of the normal map
    Vec2 flow{0.25f, 0.12f};                // metres per second the ripples drift
    std::shared_ptr<Texture> normal_map;
    // Above 0: when it starts, the water sits this many metres above the terrain under its
    // centre (the floor of a basin dug with a terrain's flatten "lower"), object and trigger alike.
    float fill_depth = 0;
    bool round = false;  // an ellipse inside the size with a soft rim (a pond), not a rectangle

    void start() override;
};

}  // namespace engine
