// Compiled in variants, each only when a frame first needs it: TEXTURED reads the material's
// texture (a texture read costs a software rasteriser more than the rest of the shader, so
// plain-coloured surfaces skip it); CUTOUT discards see-through texels; SHADOWS reads the
// sun's shadow map; SPECULAR adds the sun's highlight (surfaces that are not fully rough);
// POINT_LIGHTS adds that many point and spot lights.
#if defined(SHADOWS) || defined(SPECULAR) || defined(POINT_LIGHTS)
#define LIT_PER_PIXEL
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
out vec4 frag;
#include "lighting_inc.glsl"
#ifndef LIT_PER_PIXEL
in vec3 v_add;
#ifdef TEXTURED
in vec3 v_scale;
#endif
flat in float v_alpha;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(u_texture, v_uv);
#ifdef CUTOUT
    if (texel.a * v_alpha < 0.004) discard;
#endif
    frag = vec4(texel.rgb * v_scale + v_add, texel.a * v_alpha);
#else
    frag = vec4(v_add, v_alpha);
#endif
}
#else
in vec3 v_ambient;
in vec3 v_sun;
in float v_fog;
flat in vec4 v_color;
flat in vec3 v_emission;
#if defined(SPECULAR) || defined(POINT_LIGHTS)
in vec3 v_world;
in vec3 v_normal;
flat in vec4 v_surface;
#endif
#ifdef SHADOWS
uniform sampler2DShadow u_shadow_map;
in vec3 v_shadow;
#endif
void main() {
#ifdef TEXTURED
    vec4 base = v_color * texture(u_texture, v_uv);
#else
    vec4 base = v_color;
#endif
#ifdef CUTOUT
    if (base.a < 0.004) discard;
#endif
#ifdef SHADOWS
    float lit = texture(u_shadow_map, v_shadow);
#else
    float lit = 1.0;
#endif
    vec3 colour = base.rgb * (v_ambient + v_sun * lit) + v_emission;
#if defined(SPECULAR) || defined(POINT_LIGHTS)
    vec3 n = normalize(v_normal);
#endif
#ifdef SPECULAR
    vec3 to_eye = normalize(u_eye - v_world);
    vec3 f0 = mix(vec3(0.04), base.rgb, v_surface.x);
    // The exponent is a power of two, so the power is a few squarings instead of a logarithm
    // and an exponential per pixel.
    float specular = max(dot(n, normalize(to_eye + u_to_sun)), 0.0);
    for (int i = 0; i < 11; ++i)
        if (float(i) < v_surface.z) specular *= specular;
    specular *= v_surface.w;
    colour += f0 * u_sun_color * (specular * lit * step(0.0, dot(n, u_to_sun)));
    // Metal mirrors the sky a little, so chrome reads as chrome in the shade too.
    colour += f0 * v_ambient * (v_surface.x * v_surface.y);
#endif
#ifdef POINT_LIGHTS
    add_point_lights(colour, base.rgb, v_world, n);
#endif
    frag = vec4(mix(colour, u_fog_color, v_fog), base.a);
}
#endif
