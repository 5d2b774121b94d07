/*
 * Holds the GLSL text for lit meshes and for particle quads, and turns a vertex and fragment pair
 * into a linked GL program. link_program compiles both stages through compile, then attaches and
 * links them; a failing step puts the driver's message in the caller's string and yields 0. The
 * mesh fragment source has no #version line, so it must be linked with a prelude that supplies
 * one. Linking needs a current GL context, and the caller owns the returned program.
 */
#include "engine/render/gl_shaders.h"

#include <GL/glew.h>

namespace engine::gl {

// The sun, ambient light and fog are worked out per vertex: a software rasteriser spends most
// of a frame in the fragment shader, and these vary slowly across a surface. Point lights,
// which are small, stay per fragment.
const char* const mesh_vs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;  // per instance; takes locations 3 to 6
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_uv;     // offset xy, scale zw
uniform mat4 u_view_proj;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform float u_fog;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_light;
out float v_fog;
flat out vec4 v_color;
void main() {
    vec4 world = i_model * vec4(a_pos, 1.0);
    v_world = world.xyz;
    v_normal = mat3(i_model) * a_normal;
    v_uv = a_uv * i_uv.zw + i_uv.xy;
    v_color = i_color;
    vec3 n = normalize(v_normal);
    v_light = u_ambient + u_sun_color * max(dot(n, -normalize(u_sun_dir)), 0.0);
    float f = u_fog > 0.0 ? clamp(length(v_world - u_eye) / u_fog, 0.0, 1.0) : 0.0;
    v_fog = f * f;
    gl_Position = u_view_proj * world;
}
)";

// Compiled in four variants: CUTOUT discards see-through texels; POINT_LIGHTS adds the point
// lights, for frames that have any.
const char* const mesh_fs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_light;
in float v_fog;
flat in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_textured;
uniform vec4 u_sky;
uniform int u_point_count;
uniform vec4 u_point_pos[4];    // xyz position, w range
uniform vec3 u_point_color[4];  // colour times intensity
out vec4 frag;
void main() {
    vec4 base = v_color;
    if (u_textured != 0) base *= texture(u_texture, v_uv);
#ifdef CUTOUT
    if (base.a < 0.004) discard;
#endif
    vec3 light = v_light;
#ifdef POINT_LIGHTS
    vec3 n = normalize(v_normal);
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i].xyz - v_world;
        float dist = length(d);
        float fall = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
        light += u_point_color[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
#endif
    frag = vec4(mix(base.rgb * light, u_sky.rgb, v_fog), base.a);
}
)";

// The corner is scaled by the size in w, so corner (0.5, 0) with size 0.1 lands 0.05 from the
// centre along u_right. The quad faces the camera as long as u_right and u_up are the view's own
// axes.
const char* const particle_vs = R"(#version 330 core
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

// Cuts the quad to a soft disc: r is 0 at the centre and 1 at half a unit out. Corner (0.25, 0)
// gives r = 0.5 and keeps 0.75 of the alpha, while (0.5, 0.5) gives about 1.41 and is discarded.
const char* const particle_fs = R"(#version 330 core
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

unsigned compile(GLenum kind, const char* src, std::string& error, const char* prelude = nullptr) {
    GLuint s = glCreateShader(kind);
    // GL joins the parts in order, so a #version line in the prelude comes ahead of the source, as
    // GLSL requires.
    const char* parts[] = {prelude ? prelude : "", src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so the text is terminated even if GL writes nothing; a longer log is cut to
        // fit.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned link_program(const char* vs, const char* fs, std::string& error, const char* fs_prelude) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, fs_prelude);
    if (!f) {
        // Not attached to a program yet, so nothing else would free it.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here and go when the program does, which covers both
    // outcomes of the link.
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
