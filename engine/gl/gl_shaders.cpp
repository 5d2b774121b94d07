#include "engine/gl/gl_shaders.h"

#include <GL/glew.h>

#include "engine/core/log.h"

namespace engine::gl {

// Everything but the shadow look-up, the highlight and the small lights is worked out per
// vertex: a software rasteriser spends most of a frame in the fragment shader, and on the flat
// faces of low-poly models the sun's diffuse term, ambient and fog are exact per vertex anyway.
// Exposure and the metal's darker diffuse are folded into the vertex light. Without any of
// those per-pixel terms the whole colour is the vertex's too, times the texel when textured,
// so the pixel has one or two colours to interpolate instead of four: this is how most of a
// frame's surfaces are drawn.
const char* const mesh_vs = R"(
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
uniform mat4 u_view_proj;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;     // times intensity and exposure
uniform vec3 u_sky_ambient;   // times exposure
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform float u_fog;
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
uniform vec3 u_fog_color;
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
uniform mat4 u_shadow_matrix;
out vec3 v_shadow;
#endif
void main() {
    vec4 world = i_model * vec4(a_pos, 1.0);
    vec3 n = normalize(mat3(i_model) * a_normal);
#ifdef TEXTURED
    v_uv = a_uv * i_uv.zw + i_uv.xy;
#endif
    float diffuse = 1.0 - 0.75 * i_surface.x;
    vec3 ambient = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5) * diffuse;
    float facing = dot(n, u_to_sun);
    vec3 sun = u_sun_color * (max(facing, 0.0) * diffuse);
    float dist = length(world.xyz - u_eye);
    float f = u_fog > 0.0 ? clamp(dist / u_fog, 0.0, 1.0) : 0.0;
    float fog = f * f;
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
    // A nudge along the normal, more where the sun grazes, keeps lit faces off their own texels.
    vec3 offset = n * (0.05 + 0.1 * (1.0 - abs(facing)));
    v_shadow = (u_shadow_matrix * vec4(world.xyz + offset, 1.0)).xyz;
#endif
    gl_Position = u_view_proj * world;
}
)";

// Compiled in variants, each only when a frame first needs it: TEXTURED reads the material's
// texture (a texture read costs a software rasteriser more than the rest of the shader, so
// plain-coloured surfaces skip it); CUTOUT discards see-through texels; SHADOWS reads the
// sun's shadow map; SPECULAR adds the sun's highlight (surfaces that are not fully rough);
// POINT_LIGHTS adds that many point and spot lights.
const char* const mesh_fs = R"(
#if defined(SHADOWS) || defined(SPECULAR) || defined(POINT_LIGHTS)
#define LIT_PER_PIXEL
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
out vec4 frag;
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
uniform vec3 u_fog_color;
#if defined(SPECULAR) || defined(POINT_LIGHTS)
in vec3 v_world;
in vec3 v_normal;
flat in vec4 v_surface;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_eye;
#endif
#ifdef POINT_LIGHTS
// POINT_LIGHTS is the number of lights: a loop of known length unrolls, and a software
// rasteriser then reads each light's uniforms directly instead of by a computed index.
uniform vec4 u_point_pos[POINT_LIGHTS];    // xyz position, w range
uniform vec4 u_point_dir[POINT_LIGHTS];    // xyz spot direction, w cosine of the cone (-1: a point light)
uniform vec3 u_point_color[POINT_LIGHTS];  // colour times intensity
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
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = u_point_pos[i].xyz - v_world;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
        float cone = u_point_dir[i].w;
        float spot = cone > -1.0 ? smoothstep(cone, mix(cone, 1.0, 0.35), dot(-l, u_point_dir[i].xyz)) : 1.0;
        colour += base.rgb * u_point_color[i] * (max(dot(n, l), 0.0) * fall * fall * spot);
    }
#endif
    frag = vec4(mix(colour, u_fog_color, v_fog), base.a);
}
#endif
)";

// Depth only, from the sun.
const char* const shadow_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 i_model;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * (i_model * vec4(a_pos, 1.0)); }
)";

const char* const shadow_fs = R"(
void main() {}
)";

// A dome round the eye at the far plane: only pixels nothing else covered are shaded, and
// every pixel is then drawn, so the frame need not be cleared. Below the horizon one band
// shows the horizon's colour, as the fog that the ground fades into there, down to where the
// ground is sure to fill the view (u_floor; straight down without such ground): the sky's
// depth test costs a software rasteriser on every pixel it covers. Vertices come from
// gl_VertexID: sky_segments around, in sky_rings bands. The dome covers a third of a level's
// view, so its colour is worked out per vertex and only passed on per pixel; the bands lie
// closer together near the horizon, where the gradient (the square root of the height) turns
// fastest, so the in-between colours match it. The sun's halo and disc are too small for the
// vertices and are drawn over it by sun_vs/sun_fs.
const char* const sky_vs = R"(
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform float u_floor;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
out vec3 v_color;
const int segments = 48, bands_above = 16;
void main() {
    int quad = gl_VertexID / 6, corner = gl_VertexID % 6;
    int ring = quad / segments, segment = quad % segments;
    int along = (corner == 1 || corner == 4 || corner == 5) ? 1 : 0;
    int up = (corner == 2 || corner == 3 || corner == 5) ? 1 : 0;
    float azimuth = float(segment + along) * (6.2831853 / float(segments));
    float k = float(ring + up - 1) / float(bands_above);
    float elevation = ring + up == 0 ? u_floor : k * k * 1.5707963;
    vec3 dir = vec3(cos(elevation) * cos(azimuth), sin(elevation), cos(elevation) * sin(azimuth));
    vec3 c = mix(u_horizon, u_zenith, sqrt(max(dir.y, 0.0)));
    float s = max(dot(dir, u_to_sun), 0.0);
    float s2 = s * s, s4 = s2 * s2;
    v_color = c + u_sun_color * (0.18 * s4 * s4);
    gl_Position = (u_view_proj * vec4(u_eye + dir * 100.0, 1.0)).xyww;
}
)";

const char* const sky_fs = R"(
in vec3 v_color;
out vec4 frag;
void main() { frag = vec4(v_color, 1.0); }
)";

// The sun's halo and disc: a square round the sun at the dome's distance, blended over the
// dome where it shows (premultiplied: the disc covers, the halo adds).
const char* const sun_vs = R"(
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_to_sun;
uniform float u_reach;  // tangent of the square's half-width as seen from the eye
out vec3 v_dir;
void main() {
    int corner = gl_VertexID % 6;
    float x = (corner == 1 || corner == 4 || corner == 5) ? 1.0 : -1.0;
    float y = (corner == 2 || corner == 3 || corner == 5) ? 1.0 : -1.0;
    vec3 side = normalize(cross(u_to_sun, abs(u_to_sun.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, u_to_sun);
    v_dir = u_to_sun + (side * x + up * y) * u_reach;
    gl_Position = (u_view_proj * vec4(u_eye + v_dir * 100.0, 1.0)).xyww;
}
)";

const char* const sun_fs = R"(
in vec3 v_dir;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec2 u_disc;  // cosines of the disc's outer and inner edge
out vec4 frag;
void main() {
    float s = max(dot(normalize(v_dir), u_to_sun), 0.0);
    float s2 = s * s, s8 = s2 * s2 * s2 * s2;
    vec3 halo = u_sun_color * (0.25 * s8 * s8 * s8 * s8);
    float disc = smoothstep(u_disc.x, u_disc.y, s);
    vec3 face = vec3(1.0) - (vec3(1.0) - u_sun_color) * 0.3;
    frag = vec4(mix(halo, face, disc), disc);
}
)";

// A full-screen picture, drawn unblended.
const char* const backdrop_vs = R"(
uniform vec4 u_uv;  // min xy, max zw; v = 0 at the top
out vec2 v_uv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec2 t = p * 0.5 + 0.5;
    v_uv = vec2(mix(u_uv.x, u_uv.z, t.x), mix(u_uv.w, u_uv.y, t.y));
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const backdrop_fs = R"(
in vec2 v_uv;
uniform sampler2D u_texture;
uniform vec4 u_color;
out vec4 frag;
void main() { frag = vec4((texture(u_texture, v_uv) * u_color).rgb, 1.0); }
)";

const char* const particle_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center_size;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec4 v_color;
out vec2 v_corner;
void main() {
    vec3 world = a_center_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * a_center_size.w;
    v_color = a_color;
    v_corner = a_corner;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

const char* const particle_fs = R"(
in vec4 v_color;
in vec2 v_corner;
out vec4 frag;
void main() {
    float r = length(v_corner) * 2.0;
    if (r > 1.0) discard;
    frag = vec4(v_color.rgb, v_color.a * (1.0 - r * r));
}
)";

namespace {

unsigned compile(GLenum kind, const char* src, std::string& error, const std::string& prelude) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {prelude.c_str(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned program(LazyProgram& slot, const char* vs, const char* fs, const std::string& defines) {
    if (slot.tried) return slot.id;
    slot.tried = true;
    std::string error;
    slot.id = link_program(vs, fs, error, defines.c_str());
    if (!slot.id) log_error("Render: " + error);
    return slot.id;
}

unsigned link_program(const char* vs, const char* fs, std::string& error, const char* defines) {
    const std::string prelude = std::string("#version 330 core\n") + (defines ? defines : "");
    GLuint v = compile(GL_VERTEX_SHADER, vs, error, prelude);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, prelude);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine::gl
