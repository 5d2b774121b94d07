// Scene components the renderer reads: Camera (the view; the enabled camera with the highest
// depth on an active object is the one drawn), Light (the sun or a point light) and their
// registration. No graphics API here, so scenes using them load headless.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;    // metres
    float far_clip = 1000;     // metres
    int depth = 0;             // the highest depth among active cameras is drawn
    Color background{0.45f, 0.62f, 0.85f, 1};  // the sky colour behind everything
    float fog_distance = 400;  // metres to full sky colour; 0: no fog
};

// The camera the scene is seen through, or null when no camera is active.
Camera* active_camera(const Engine& engine);

class Light : public Component {
public:
    enum class Type { directional, point };
    Type type = Type::directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;  // metres, point lights
    Color ambient{0.35f, 0.35f, 0.4f, 1};  // from the directional light: the sky's fill
};

class Registry;
void register_render_types(Registry& registry);

}  // namespace engine
