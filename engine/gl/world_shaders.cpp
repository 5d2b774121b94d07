// GLSL of the world pass. Light and fog are worked out per vertex, as in the mesh pass: the
// software rasteriser pays per fragment, and these vary slowly across the ground.
#include "engine/gl/world_pass.h"

namespace engine::gl {

// Terrains and roads, lit like the meshes: sky and ground ambient, the sun's shadow map
// (SHADOWS), point and spot lights such as headlights (POINT_LIGHTS); exposure comes folded
// into the light colours. Attribute 2 is a terrain's four layer weights or a road's uv.
// A terrain reads no texture at all: each layer is drawn in its image's mean colour, blended
// by the weights per vertex with a little variation. The ground fills most of a level's
// pixels, and on a software rasteriser every texture read there costs several milliseconds a
// frame; at a distance a mipmapped texture is its mean colour anyway. So that the fragment
// shader is a multiply-add, everything else is worked out per vertex: colour = t * (A + B *
// lit) + F, with A the ambient-lit albedo, B the sun-lit one (both already faded by fog), F
// the fog, and t the road's texel; a terrain folds F into A.
const char* const ground_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_extra;
uniform mat4 u_view_proj;
uniform mat4 u_model;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform float u_fog;
uniform vec3 u_fog_color;
uniform float u_cover;
uniform vec4 u_color;
uniform vec3 u_layer_color[4];  // terrains: each layer's mean colour
uniform float u_variation;      // terrains: brightness wobble from vertex to vertex
out vec3 v_a;
out vec3 v_b;
#ifndef TERRAIN
out vec3 v_f;
out vec2 v_uv;
out float v_cover;
#endif
#ifdef POINT_LIGHTS
out vec3 v_world;
out vec3 v_normal;
out vec3 v_albedo;  // faded by fog like A and B
#endif
#ifdef SHADOWS
uniform mat4 u_shadow_matrix;
uniform float u_shadow_distance;
out vec3 v_shadow;
out float v_shadow_weight;
#endif
// The cells a shadow may fall on and the rest are drawn by two programs (with and without the
// look-up); their shared edges must land on the same pixels, or cracks would show.
invariant gl_Position;
void main() {
    vec4 world = u_model * vec4(a_pos, 1.0);
    vec3 n = normalize(mat3(u_model) * a_normal);
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5);
    float facing = dot(n, u_to_sun);
    vec3 sun = u_sun_color * max(facing, 0.0);
    float dist = length(world.xyz - u_eye);
    float f = u_fog > 0.0 ? clamp(dist / u_fog, 0.0, 1.0) : 0.0;
    f *= f;
    float keep = 1.0 - f;
    float cover = u_cover * smoothstep(0.55, 0.9, n.y);
#ifdef TERRAIN
    vec3 albedo = a_extra.x * u_layer_color[0] + a_extra.y * u_layer_color[1] + a_extra.z * u_layer_color[2] +
                  a_extra.w * u_layer_color[3];
    float h = fract(sin(dot(floor(world.xz * 0.5 + 0.5), vec2(12.9898, 78.233))) * 43758.5453);
    albedo *= u_color.rgb * (1.0 + u_variation * (h - 0.5));
    albedo = mix(albedo, vec3(0.93, 0.95, 0.99), cover);
    v_a = albedo * ambient * keep + u_fog_color * f;  // the fog too: one varying fewer
    v_b = albedo * sun * keep;
#ifndef SHADOWS
    v_a += v_b;  // nothing left to the pixel: one colour, one varying
#endif
#else
    v_uv = a_extra.xy;
    v_cover = cover;
    v_a = ambient * keep;
    v_b = sun * keep;
    v_f = u_fog_color * f;
    vec3 albedo = vec3(1.0);
#endif
#ifdef POINT_LIGHTS
    v_world = world.xyz;
    v_normal = n;
    v_albedo = albedo * keep;
#endif
#ifdef SHADOWS
    vec3 offset = n * (0.05 + 0.1 * (1.0 - abs(facing)));
    v_shadow = (u_shadow_matrix * vec4(world.xyz + offset, 1.0)).xyz;
    v_shadow_weight = 1.0 - smoothstep(0.8 * u_shadow_distance, u_shadow_distance, dist);
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* const ground_fs = R"(
in vec3 v_a;
in vec3 v_b;
#ifndef TERRAIN
in vec3 v_f;
in vec2 v_uv;
in float v_cover;
uniform sampler2D u_layer0;
uniform vec4 u_color;
#endif
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec4 u_point_dir[4];
uniform vec3 u_point_color[4];
#ifdef POINT_LIGHTS
in vec3 v_world;
in vec3 v_normal;
in vec3 v_albedo;
#endif
#ifdef SHADOWS
uniform sampler2DShadow u_shadow_map;
in vec3 v_shadow;
in float v_shadow_weight;
#endif
out vec4 frag;
void main() {
#ifdef SHADOWS
    float lit = mix(1.0, texture(u_shadow_map, v_shadow), v_shadow_weight);
#else
    float lit = 1.0;
#endif
#ifdef TERRAIN
    vec3 t = vec3(1.0);
#ifdef SHADOWS
    vec3 colour = v_a + v_b * lit;
#else
    vec3 colour = v_a;
#endif
#else
    vec3 t = mix(texture(u_layer0, v_uv).rgb * u_color.rgb, vec3(0.93, 0.95, 0.99), v_cover);
    vec3 colour = t * (v_a + v_b * lit) + v_f;
#endif
#ifdef POINT_LIGHTS
    vec3 n = normalize(v_normal);
    vec3 albedo = t * v_albedo;
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i].xyz - v_world;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
        float cone = u_point_dir[i].w;
        float spot = cone > -1.0 ? smoothstep(cone, mix(cone, 1.0, 0.35), dot(-l, u_point_dir[i].xyz)) : 1.0;
        colour += albedo * u_point_color[i] * (max(dot(n, l), 0.0) * fall * fall * spot);
    }
#endif
    frag = vec4(colour, 1.0);
}
)";

// A grid over the unit square, lifted by two travelling waves; ripples from a normal map read
// twice, drifting apart. The glancing view mixes in the sky (a cheap Fresnel term).
const char* const water_vs = R"(
layout(location = 0) in vec2 a_xz;
uniform mat4 u_view_proj;
uniform mat4 u_model;
uniform vec3 u_eye;
uniform float u_fog;
uniform float u_time;
uniform float u_wave_height;
uniform float u_wave_length;
uniform float u_ripple;
uniform vec2 u_flow;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv0;
out vec2 v_uv1;
out float v_fog;
out vec2 v_local;
void main() {
    v_local = a_xz;
    vec4 world = u_model * vec4(a_xz.x, 0.0, a_xz.y, 1.0);
    float k = 6.2831853 / u_wave_length;
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.45, 0.89);
    float p1 = dot(world.xz, d1) * k + u_time * 1.4;
    float p2 = dot(world.xz, d2) * k * 1.7 + u_time * 2.1;
    world.y += u_wave_height * (sin(p1) + 0.5 * sin(p2));
    vec2 slope = u_wave_height * k * (cos(p1) * d1 + 0.85 * cos(p2) * d2);
    v_normal = normalize(vec3(-slope.x, 1.0, -slope.y));
    v_world = world.xyz;
    v_uv0 = (world.xz + u_flow * u_time) / u_ripple;
    v_uv1 = (world.zx * 0.77 - u_flow.yx * u_time * 0.8) / u_ripple;
    float f = u_fog > 0.0 ? clamp(length(world.xyz - u_eye) / u_fog, 0.0, 1.0) : 0.0;
    v_fog = f * f;
    gl_Position = u_view_proj * world;
}
)";

const char* const water_fs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv0;
in vec2 v_uv1;
in float v_fog;
in vec2 v_local;
uniform int u_round;
uniform vec3 u_eye;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_fog_color;
uniform vec4 u_shallow;
uniform vec4 u_deep;
uniform float u_opacity;
uniform int u_has_map;
uniform sampler2D u_normal_map;
out vec4 frag;
void main() {
    vec3 n = v_normal;
    if (u_has_map != 0) {
        // The map's x runs along +x and its rows down the image, along -z.
        vec2 a = texture(u_normal_map, v_uv0).xy * 2.0 - 1.0;
        vec2 b = texture(u_normal_map, v_uv1).yx * 2.0 - 1.0;
        n = normalize(n + vec3(a.x + b.x, 0.0, -(a.y + b.y)) * 0.45);
    }
    vec3 v = normalize(u_eye - v_world);
    float facing = max(dot(n, v), 0.0);
    float fresnel = pow(1.0 - facing, 3.0);
    vec3 body = mix(u_shallow.rgb, u_deep.rgb, clamp(fresnel * 1.6, 0.0, 1.0));
    vec3 colour = body * (u_sky_ambient + u_sun_color * max(u_to_sun.y, 0.0) * 0.8);
    colour = mix(colour, u_fog_color * 1.05, fresnel * 0.7);
    vec3 h = normalize(v + u_to_sun);
    colour += u_sun_color * pow(max(dot(n, h), 0.0), 90.0) * 1.5;
    vec3 c = min(colour, vec3(1.0));
    float alpha = mix(u_opacity, 1.0, fresnel);
    if (u_round != 0) {
        // A pond: the ellipse inside the square, its rim fading into the shore.
        float r = length(v_local) * 2.0;
        if (r > 1.0) discard;
        alpha *= smoothstep(1.0, 0.88, r);
    }
    frag = vec4(mix(c, u_fog_color, v_fog), alpha * (1.0 - v_fog * 0.5));
}
)";

// Drops placed from the time alone: each seed is a fixed place in a box that travels with the
// camera; falling moves it, and it wraps round the box, so drops stay put in the world while
// the box follows. Rain streaks stretch along their fall; flakes face the camera and sway.
const char* const weather_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_seed;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_centre;
uniform vec3 u_area;
uniform vec3 u_velocity;
uniform float u_time;
uniform float u_length;
uniform float u_size;
uniform int u_snow;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out float v_fade;
void main() {
    vec3 lo = u_centre - u_area * 0.5;
    float speed = 0.85 + 0.3 * a_seed.w;
    vec3 p = a_seed.xyz * u_area + u_velocity * (u_time * speed);
    if (u_snow != 0)
        p.xz += vec2(sin(u_time * 1.1 + a_seed.w * 40.0), cos(u_time * 0.8 + a_seed.w * 23.0)) * 0.5;
    p = lo + mod(p - lo, u_area);
    vec3 to_eye = u_eye - p;
    vec3 pos;
    if (u_snow != 0) {
        pos = p + (u_right * a_corner.x + u_up * a_corner.y) * u_size;
    } else {
        vec3 axis = normalize(u_velocity);
        vec3 side = normalize(cross(axis, to_eye));
        pos = p + side * (a_corner.x * u_size) + axis * (a_corner.y * u_length * speed);
    }
    vec3 q = abs(p - u_centre) / (u_area * 0.5);
    v_fade = (1.0 - smoothstep(0.75, 1.0, max(q.x, max(q.y, q.z)))) * smoothstep(0.6, 2.5, length(to_eye));
    v_corner = a_corner;
    gl_Position = u_view_proj * vec4(pos, 1.0);
}
)";

const char* const weather_fs = R"(
in vec2 v_corner;
in float v_fade;
uniform vec4 u_color;
uniform int u_snow;
uniform int u_has_sprite;
uniform sampler2D u_sprite;
out vec4 frag;
void main() {
    float a;
    if (u_snow != 0) {
        if (u_has_sprite != 0) {
            a = texture(u_sprite, v_corner + 0.5).a;
        } else {
            float r = length(v_corner) * 2.0;
            a = clamp(1.0 - r * r, 0.0, 1.0);
        }
    } else {
        a = (1.0 - abs(v_corner.x) * 2.0) * (1.0 - abs(v_corner.y) * 2.0);
    }
    a *= u_color.a * v_fade;
    if (a < 0.01) discard;
    frag = vec4(u_color.rgb, a);
}
)";

// The hills round the horizon: a band of ridges that keeps its distance from the eye (it moves
// with it across the ground), in the haze. Attribute 0: bearing x, height, bearing z, and how
// much of the ridge's own colour shows on a clear day (the rest is haze).
const char* const hills_vs = R"(
layout(location = 0) in vec4 a_hill;
uniform mat4 u_view_proj;
uniform vec4 u_centre;  // the eye's x and z, the ground's base height, and the far distance
uniform vec3 u_land;    // the lit colour of the land
uniform vec3 u_fog_color;
uniform float u_clear;  // 1 on a clear day, less in thick air
out vec3 v_color;  // drawn by the sky's fragment shader
void main() {
    vec3 world = vec3(u_centre.x + a_hill.x * u_centre.w, u_centre.y + a_hill.y, u_centre.z + a_hill.z * u_centre.w);
    v_color = mix(u_fog_color, u_land, a_hill.w * u_clear);
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

}  // namespace engine::gl
