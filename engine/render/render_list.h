// What one frame draws: the mesh items with their materials, the lights, the sky, fog and
// particles, and the world's own drawables, gathered from the scene by build_render_list and
// drawn by a renderer (engine/gl). Plain data, with no graphics API.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/render/mat4.h"
#include "engine/render/world_list.h"

namespace engine {

struct DrawItem {
    std::string mesh;          // key of a mesh given to GlRenderer::ensure_mesh
    Mat4 model;
    Color color;
    std::shared_ptr<Texture> texture;  // empty: colour only
    Vec2 uv_offset{0, 0};
    Vec2 uv_scale{1, 1};
    // Part of the mesh's indices; a count of 0 draws all of them.
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    float metallic = 0;
    float roughness = 1;
    Color emission{0, 0, 0, 1};
    bool casts_shadow = true;
    bool receives_shadow = true;
    // See-through and one shell with the other such items: their depth is drawn before their
    // colour, so only the nearest surface of the shell blends over what lies behind.
    bool shell = false;
};

// The lights a frame draws with at most: the nearest ones to the eye.
inline constexpr int max_point_lights = 4;

// A point light, or a spot light when `spot_cos` is above -1.
struct PointLight {
    Vec3 position;
    Color color;
    float intensity = 1;
    float range = 10;  // metres
    Vec3 direction{0, 0, 1};
    float spot_cos = -1;  // cosine of the cone's half angle
};

struct ParticleQuad {
    Vec3 position;
    float size = 0.1f;  // metres
    Color color;
};

struct RenderList {
    Mat4 view;
    Mat4 projection;
    Color sky{0.45f, 0.62f, 0.85f, 1};  // the background, the horizon and the fog's colour
    // With a dome, the sky shades from `sky` at the horizon up to `sky_zenith`, with the sun's
    // disc; without one it is flat.
    bool sky_dome = false;
    bool enclosed = false;  // solid things cover the whole view (the camera's)
    Color sky_zenith{0.25f, 0.5f, 0.9f, 1};
    float sun_disc = 1;  // relative size of the disc; 0 hides it
    Color ambient{0.35f, 0.35f, 0.4f, 1};  // from the sky, on surfaces facing up
    Color ground_ambient{0.35f, 0.35f, 0.4f, 1};  // bounced from the ground, on surfaces facing down
    Vec3 sun_direction{0.3f, -1.0f, 0.5f};  // direction the light travels
    Color sun_color{1, 0.97f, 0.9f, 1};
    float sun_intensity = 1;
    bool shadows = false;
    float shadow_distance = 24;  // metres of the view that get sun shadows (the camera's)
    float fog_distance = 400;  // metres at which the sky colour is reached; 0 disables fog
    float exposure = 1;
    std::vector<DrawItem> items;
    std::vector<PointLight> point_lights;  // at most max_point_lights are used
    std::vector<ParticleQuad> particles;
    WorldList world;  // terrains, roads, water and weather, drawn by their own pass
};

}  // namespace engine
