#include "lighting_inc.glsl"
in vec3 v_a;
in vec3 v_b;
#ifndef TERRAIN
in vec3 v_f;
in vec2 v_uv;
in float v_cover;
uniform sampler2D u_layer0;
uniform vec4 u_color;
#endif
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
    add_point_lights(colour, albedo, v_world, n);
#endif
    frag = vec4(colour, 1.0);
}
