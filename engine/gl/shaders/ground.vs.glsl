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
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_extra;
#include "lighting_inc.glsl"
uniform mat4 u_view_proj;
uniform mat4 u_model;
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
uniform float u_shadow_distance;  // metres from the eye where the look-up has faded out
out vec3 v_shadow;
out float v_shadow_weight;
#endif
// The cells a shadow may fall on and the rest are drawn by two programs (with and without the
// look-up); their shared edges must land on the same pixels, or cracks would show.
invariant gl_Position;
void main() {
    vec4 world = u_model * vec4(a_pos, 1.0);
    vec3 n = normalize(mat3(u_model) * a_normal);
    vec3 ambient = hemisphere_ambient(n);
    float facing = dot(n, u_to_sun);
    vec3 sun = u_sun_color * max(facing, 0.0);
    float dist = length(world.xyz - u_eye);
    float f = fog_amount(dist);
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
    v_shadow = shadow_coord(world.xyz, n, facing);
    v_shadow_weight = 1.0 - smoothstep(0.8 * u_shadow_distance, u_shadow_distance, dist);
#endif
    gl_Position = u_view_proj * world;
}
