#include "engine/render/gl_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// The sun, ambient light and fog are worked out per vertex: a software rasteriser spends most
// of a frame in the fragment shader, and these vary slowly across a surface. Point lights,
// which are small, stay per fragment.
const char* mesh_vs = R"(#version 330 core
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
const char* mesh_fs = R"(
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

const char* particle_vs = R"(#version 330 core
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

const char* particle_fs = R"(#version 330 core
in vec4 v_color;
in vec2 v_corner;
out vec4 frag;
void main() {
    float r = length(v_corner) * 2.0;
    if (r > 1.0) discard;
    frag = vec4(v_color.rgb, v_color.a * (1.0 - r * r));
}
)";

unsigned compile(GLenum kind, const char* src, std::string& error, const char* prelude = nullptr) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {prelude ? prelude : "", src};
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

unsigned link(const char* vs, const char* fs, std::string& error, const char* fs_prelude = nullptr) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error, fs_prelude);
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

Vec3 camera_axis(const Mat4& view, int row) { return {view.at(row, 0), view.at(row, 1), view.at(row, 2)}; }

Vec3 eye_of(const Mat4& view) {
    // view = [R | t] with t = -R * eye, so eye = -R^T * t
    Vec3 t{view.at(0, 3), view.at(1, 3), view.at(2, 3)};
    Vec3 r0 = camera_axis(view, 0), r1 = camera_axis(view, 1), r2 = camera_axis(view, 2);
    return -(r0 * t.x + r1 * t.y + r2 * t.z);
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.name);
    if (particle_vao_) glDeleteVertexArrays(1, &particle_vao_);
    if (particle_quad_vbo_) glDeleteBuffers(1, &particle_quad_vbo_);
    if (particle_instance_vbo_) glDeleteBuffers(1, &particle_instance_vbo_);
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    for (auto& pair : programs_)
        for (MeshProgram& p : pair)
            if (p.id) glDeleteProgram(p.id);
    if (particle_program_) glDeleteProgram(particle_program_);
}

bool GlRenderer::init() {
    for (int cutout = 0; cutout < 2; ++cutout)
        for (int points = 0; points < 2; ++points) {
            const std::string prelude = std::string("#version 330 core\n") + (cutout ? "#define CUTOUT\n" : "") +
                                        (points ? "#define POINT_LIGHTS\n" : "");
            MeshProgram& program = programs_[cutout][points];
            program.id = link(mesh_vs, mesh_fs, error_, prelude.c_str());
            if (!program.id) return false;
            program.textured = glGetUniformLocation(program.id, "u_textured");
        }
    particle_program_ = link(particle_vs, particle_fs, error_);
    if (!particle_program_) return false;
    glGenBuffers(1, &instance_vbo_);

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particle_vao_);
    glBindVertexArray(particle_vao_);
    glGenBuffers(1, &particle_quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &particle_instance_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_instance_vbo_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    white_ = Texture::solid(1, 1, 255, 255, 255);
    return true;
}

void GlRenderer::ensure_mesh(const std::string& key, const MeshData& data) {
    if (meshes_.count(key)) return;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    for (GLuint a = 3; a < 3 + instance_vec4s; ++a) {  // pointed at the frame's instances per batch
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.index_count = static_cast<int>(data.indices.size());
    meshes_.emplace(key, g);
}

unsigned GlRenderer::texture_name(const std::shared_ptr<Texture>& texture) { return gpu_texture(texture).name; }

const GlRenderer::GpuTexture& GlRenderer::gpu_texture(const std::shared_ptr<Texture>& texture) {
    const std::shared_ptr<Texture>& t = texture ? texture : white_;
    auto& slot = textures_[t.get()];
    if (slot.name != 0 && slot.version == t->version && !slot.source.expired()) return slot;
    if (slot.name == 0) glGenTextures(1, &slot.name);
    glBindTexture(GL_TEXTURE_2D, slot.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    slot.version = t->version;
    slot.source = t;
    slot.cutout = false;
    for (std::size_t i = 3; i < t->rgba.size() && !slot.cutout; i += 4) slot.cutout = t->rgba[i] < 255;
    return slot;
}

void GlRenderer::release_expired_textures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::set_frame_uniforms(unsigned program, const RenderList& list, const Mat4& view_proj, Vec3 eye) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_view_proj"), 1, GL_FALSE, view_proj.m.data());
    Vec3 sun = list.sun_direction;
    glUniform3f(glGetUniformLocation(program, "u_sun_dir"), sun.x, sun.y, sun.z);
    glUniform3f(glGetUniformLocation(program, "u_sun_color"), list.sun_color.r * list.sun_intensity,
                list.sun_color.g * list.sun_intensity, list.sun_color.b * list.sun_intensity);
    glUniform3f(glGetUniformLocation(program, "u_ambient"), list.ambient.r, list.ambient.g, list.ambient.b);
    glUniform3f(glGetUniformLocation(program, "u_eye"), eye.x, eye.y, eye.z);
    glUniform4f(glGetUniformLocation(program, "u_sky"), list.sky.r, list.sky.g, list.sky.b, 1);
    glUniform1f(glGetUniformLocation(program, "u_fog"), list.fog_distance);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    int points = std::min<int>(static_cast<int>(list.point_lights.size()), max_point_lights);
    glUniform1i(glGetUniformLocation(program, "u_point_count"), points);
    float pos[4 * max_point_lights] = {}, col[3 * max_point_lights] = {};
    for (int i = 0; i < points; ++i) {
        const auto& p = list.point_lights[static_cast<std::size_t>(i)];
        pos[i * 4] = p.position.x; pos[i * 4 + 1] = p.position.y; pos[i * 4 + 2] = p.position.z;
        pos[i * 4 + 3] = std::max(p.range, 1e-3f);
        col[i * 3] = p.color.r * p.intensity; col[i * 3 + 1] = p.color.g * p.intensity;
        col[i * 3 + 2] = p.color.b * p.intensity;
    }
    glUniform4fv(glGetUniformLocation(program, "u_point_pos"), max_point_lights, pos);
    glUniform3fv(glGetUniformLocation(program, "u_point_color"), max_point_lights, col);
}

void GlRenderer::draw(const RenderList& list, int width, int height) {
    release_expired_textures();
    draw_calls_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Back faces are never seen on closed meshes; skipping them halves a software rasteriser's
    // work. The world is left-handed, so front faces wind clockwise on screen; a mirrored
    // object (negative scale) turns its winding round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    bool mirrored = false;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    Mat4 view_proj = list.projection * list.view;
    Vec3 eye = eye_of(list.view);

    const bool points = !list.point_lights.empty();
    const MeshProgram& solid_program = programs_[0][points];
    const MeshProgram& cutout_program = programs_[1][points];
    set_frame_uniforms(solid_program.id, list, view_proj, eye);
    set_frame_uniforms(cutout_program.id, list, view_proj, eye);
    glActiveTexture(GL_TEXTURE0);

    // Solid items near to far, so hidden fragments fail the depth test before shading; then
    // cut-out ones; then see-through items far to near so blending layers correctly. Solid and
    // cut-out items sharing a mesh part, a texture and a winding go in one instanced draw: a
    // software rasteriser pays for every draw call, not only for its triangles.
    struct Entry {
        const DrawItem* item;
        float depth;
        bool mirrored;
    };
    std::vector<Entry> solid, cutout, blended;
    for (const auto& item : list.items) {
        if (!meshes_.count(item.mesh)) continue;
        Vec3 p{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)};
        const Mat4& m = item.model;
        const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                          m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                          m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
        Entry e{&item, (p - eye).length_squared(), det < 0};
        if (item.color.a < 0.999f) blended.push_back(e);
        else (gpu_texture(item.texture).cutout ? cutout : solid).push_back(e);
    }
    auto near_first = [](const Entry& a, const Entry& b) { return a.depth < b.depth; };
    std::sort(solid.begin(), solid.end(), near_first);
    std::sort(cutout.begin(), cutout.end(), near_first);
    std::sort(blended.begin(), blended.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });

    // Batches in drawing order; a batch is drawn where its nearest member falls.
    struct Batch {
        const DrawItem* first;  // mesh, part and texture of every member
        bool mirrored;
        std::vector<const DrawItem*> members;
    };
    auto same_kind = [](const Batch& b, const Entry& e) {
        const DrawItem& a = *b.first;
        const DrawItem& d = *e.item;
        return b.mirrored == e.mirrored && a.mesh == d.mesh && a.texture == d.texture &&
               a.first_index == d.first_index && a.index_count == d.index_count;
    };
    auto batch = [&](const std::vector<Entry>& entries, bool merge) {
        std::vector<Batch> out;
        for (const Entry& e : entries) {
            Batch* into = nullptr;
            if (merge)
                for (Batch& b : out)
                    if (same_kind(b, e)) {
                        into = &b;  // kinds are distinct, so the first match is the only one
                        break;
                    }
            if (!into) into = &out.emplace_back(Batch{e.item, e.mirrored, {}});
            into->members.push_back(e.item);
        }
        return out;
    };
    const std::vector<Batch> passes[3] = {batch(solid, true), batch(cutout, true), batch(blended, false)};

    // Every instance of the frame in one buffer: model matrix, colour, uv offset and scale.
    std::vector<float> data;
    data.reserve(list.items.size() * instance_vec4s * 4);
    for (const auto& pass : passes)
        for (const Batch& b : pass)
            for (const DrawItem* d : b.members) {
                data.insert(data.end(), d->model.m.begin(), d->model.m.end());
                data.insert(data.end(), {d->color.r, d->color.g, d->color.b, d->color.a, d->uv_offset.x,
                                         d->uv_offset.y, d->uv_scale.x, d->uv_scale.y});
            }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);

    std::size_t next_instance = 0;
    auto draw_batch = [&](const MeshProgram& program, const Batch& b) {
        const GpuMesh& mesh = meshes_.at(b.first->mesh);
        if (b.mirrored != mirrored) {
            mirrored = b.mirrored;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
        }
        glUniform1i(program.textured, b.first->texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, texture_name(b.first->texture));
        glBindVertexArray(mesh.vao);
        const std::size_t stride = instance_vec4s * 4 * sizeof(float);
        for (GLuint a = 0; a < instance_vec4s; ++a)
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<void*>(next_instance * stride + a * 4 * sizeof(float)));
        next_instance += b.members.size();
        auto total = static_cast<std::uint32_t>(mesh.index_count);
        std::uint32_t first = std::min(b.first->first_index, total);
        std::uint32_t count = b.first->index_count == 0 ? total - first : std::min(b.first->index_count, total - first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.members.size()));
        ++draw_calls_;
    };
    glUseProgram(solid_program.id);
    for (const Batch& b : passes[0]) draw_batch(solid_program, b);
    glUseProgram(cutout_program.id);
    for (const Batch& b : passes[1]) draw_batch(cutout_program, b);
    if (!passes[2].empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Batch& b : passes[2]) draw_batch(cutout_program, b);
    }

    if (!list.particles.empty()) {
        std::vector<float> inst;
        inst.reserve(list.particles.size() * 8);
        for (const auto& p : list.particles)
            inst.insert(inst.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                     p.color.b, p.color.a});
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // billboards face the camera either way round
        glUseProgram(particle_program_);
        glUniformMatrix4fv(glGetUniformLocation(particle_program_, "u_view_proj"), 1, GL_FALSE, view_proj.m.data());
        Vec3 right = camera_axis(list.view, 0), up = camera_axis(list.view, 1);
        glUniform3f(glGetUniformLocation(particle_program_, "u_right"), right.x, right.y, right.z);
        glUniform3f(glGetUniformLocation(particle_program_, "u_up"), up.x, up.y, up.z);
        glBindVertexArray(particle_vao_);
        glBindBuffer(GL_ARRAY_BUFFER, particle_instance_vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(float)), inst.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.particles.size()));
        ++draw_calls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

std::vector<std::uint8_t> GlRenderer::read_pixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one
    std::vector<std::uint8_t> flipped(rows.size());
    auto stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace engine
