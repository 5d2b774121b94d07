// Everything but the shadow look-up, the highlight and the small lights is worked out per
// vertex: a software rasteriser spends most of a frame in the fragment shader, and on the flat
// faces of low-poly models the sun's diffuse term, ambient and fog are exact per vertex anyway.
// Exposure and the metal's darker diffuse are folded into the vertex light. Without any of
// those per-pixel terms the whole colour is the vertex's too, times the texel when textured,
// so the pixel has one or two colours to interpolate instead of four: this is how most of a
// frame's surfaces are drawn.
#if defined(SHADOWS) || defined(SPECULAR) || defined(POINT_LIGHTS)
#define LIT_PER_PIXEL
#endif
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;  // per instance; takes locations 3 to 6
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_uv;     // offset xy, scale zw
layout(location = 9) in vec4 i_surface;   // metallic, roughness
layout(location = 10) in vec4 i_emission;
#include "lighting_inc.glsl"
uniform mat4 u_view_proj;
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef LIT_PER_PIXEL
out vec3 v_ambient;
out vec3 v_sun;
out float v_fog;
flat out vec4 v_color;
flat out vec3 v_emission;
#else
out vec3 v_add;     // the colour, or with a texture what is added to the texel times v_scale
#ifdef TEXTURED
out vec3 v_scale;
#endif
flat out float v_alpha;
#endif
#if defined(SPECULAR) || defined(POINT_LIGHTS)
out vec3 v_world;
out vec3 v_normal;
flat out vec4 v_surface;  // metallic, smoothness, log2 of the highlight's exponent, its normalisation
#endif
#ifdef SHADOWS
out vec3 v_shadow;
#endif
void main() {
    vec4 world = i_model * vec4(a_pos, 1.0);
    vec3 n = normalize(mat3(i_model) * a_normal);
#ifdef TEXTURED
    v_uv = a_uv * i_uv.zw + i_uv.xy;
#endif
    float diffuse = 1.0 - 0.75 * i_surface.x;
    vec3 ambient = hemisphere_ambient(n) * diffuse;
    float facing = dot(n, u_to_sun);
    vec3 sun = u_sun_color * (max(facing, 0.0) * diffuse);
    float fog = fog_amount(length(world.xyz - u_eye));
#ifdef LIT_PER_PIXEL
    v_color = i_color;
    v_emission = i_emission.rgb;
    v_ambient = ambient;
    v_sun = sun;
    v_fog = fog;
#else
    // mix(base * light + emission, fog colour, fog), with base = colour (times the texel).
    vec3 scale = i_color.rgb * (ambient + sun) * (1.0 - fog);
    vec3 add = i_emission.rgb * (1.0 - fog) + u_fog_color * fog;
#ifdef TEXTURED
    v_scale = scale;
    v_add = add;
#else
    v_add = scale + add;
#endif
    v_alpha = i_color.a;
#endif
#if defined(SPECULAR) || defined(POINT_LIGHTS)
    v_world = world.xyz;
    v_normal = n;
    float smooth_ = 1.0 - i_surface.y;
    float squarings = floor(1.5 + 10.0 * smooth_);  // the highlight's exponent is 2 to this
    v_surface = vec4(i_surface.x, smooth_, squarings, (exp2(squarings) + 8.0) / 25.0);
#endif
#ifdef SHADOWS
    v_shadow = shadow_coord(world.xyz, n, facing);
#endif
    gl_Position = u_view_proj * world;
}
