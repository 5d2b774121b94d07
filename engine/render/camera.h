// Scene components the renderer reads: Camera (the view; the enabled camera with the highest
// depth on an active object is the one drawn), Light (the sun, a point or a spot light), Sky
// (a dome instead of the camera's flat background) and their registration. No graphics API here, so scenes using them load headless.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Engine;

class Camera : public Component {
public:
    static void reflect(TypeBuilder<Camera> t);

    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;    // metres
    float far_clip = 1000;     // metres
    int depth = 0;             // draw order: the highest depth among active cameras is drawn
    Color background{0.45f, 0.62f, 0.85f, 1};  // the sky colour behind everything
    float fog_distance = 400;  // metres to full sky colour; 0: no fog
    // Metres of the view that get sun shadows: the shadow map spreads over this, so a camera
    // that looks at things close by (a showroom) gets sharper shadows from a shorter one.
    float shadow_distance = 24;
    // Solid things fill every pixel this camera sees (a closed room): the frame then starts
    // without clearing, as under a sky dome.
    bool enclosed = false;
};

// The camera the scene is seen through, or null when no camera is active.
Camera* active_camera(const Engine& engine);

class Light : public Component {
public:
    static void reflect(TypeBuilder<Light> t);

    enum class Type { directional, point, spot };
    Type type = Type::directional;
    Color color = Color::white();
    float intensity = 1;     // times the colour, 0 and up
    float range = 10;        // metres, point and spot lights
    float spot_angle = 60;   // degrees across the cone, spot lights (they shine along the object's forward)
    // From the directional light: the sky's fill on surfaces facing up, and the light the
    // ground throws back on surfaces facing down.
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color ground_ambient{0.3f, 0.3f, 0.32f, 1};
    bool shadows = true;     // directional light: casts shadows over the near part of the view
};

// The sky drawn behind the scene (the first active one counts): a gradient from the horizon
// up to the zenith, with the sun's disc where the sun is. The horizon colour is the fog's and
// fills what nothing covers below the horizon; with a Sky the fog distance is its own, not
// the camera's.
class Sky : public Component {
public:
    static void reflect(TypeBuilder<Sky> t);

    Color zenith{0.25f, 0.52f, 0.92f, 1};
    Color horizon{0.68f, 0.82f, 0.95f, 1};
    float sun_size = 1;        // times the usual disc; 0 hides it
    float fog_distance = 300;  // metres; 0: no fog
    float exposure = 1;        // times the brightness of the lit scene
};

class Registry;
void register_render_types(Registry& registry);

}  // namespace engine
