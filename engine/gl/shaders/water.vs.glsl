// A grid over the unit square, lifted by two travelling waves; ripples from a normal map read
// twice, drifting apart. The glancing view mixes in the sky (a cheap Fresnel term).
layout(location = 0) in vec2 a_xz;
#include "lighting_inc.glsl"
uniform mat4 u_view_proj;
uniform mat4 u_model;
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
    v_fog = fog_amount(length(world.xyz - u_eye));
    gl_Position = u_view_proj * world;
}
