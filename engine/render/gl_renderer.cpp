/*
 * Creates, caches and frees the GL objects that drawing uses: shader programs, meshes, textures
 * and the particle and instance buffers. `init` must succeed before anything is drawn, and a GL
 * context has to be current from then until the destructor has run. Meshes are uploaded once per
 * key and stay until the end, while textures are uploaded on first use, refreshed when their
 * version changes and dropped once their image is gone. `read_pixels` copies the finished picture
 * back to memory.
 */
#include "engine/render/gl_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/gl_shaders.h"
#include "engine/render/world_pass.h"

namespace engine {

GlRenderer::GlRenderer() = default;

// The world pass was built on this renderer, so it goes first, while the renderer's own objects
// still exist. The zero checks let an `init` that stopped halfway be cleaned up too.
GlRenderer::~GlRenderer() {
    world_.reset();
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
            // GLSL wants #version ahead of everything else, so the defines come after it. The two
            // flags give four programs; programs_[1][0], for example, gets CUTOUT alone.
            const std::string prelude = std::string("#version 330 core\n") + (cutout ? "#define CUTOUT\n" : "") +
                                        (points ? "#define POINT_LIGHTS\n" : "");
            MeshProgram& program = programs_[cutout][points];
            program.id = gl::link_program(gl::mesh_vs, gl::mesh_fs, error_, prelude.c_str());
            if (!program.id) return false;
            // Looked up once here because it is set again for every batch.
            program.textured = glGetUniformLocation(program.id, "u_textured");
        }
    particle_program_ = gl::link_program(gl::particle_vs, gl::particle_fs, error_);
    if (!particle_program_) return false;
    glGenBuffers(1, &instance_vbo_);

    // Two triangles forming a square of side 1 around the origin.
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
    // A particle is eight floats, read as two vec4s. The divisor of 1 advances them once per
    // particle, while attribute 0 advances at each of the six corners.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    // Stands in for a null texture, and is made before the world pass is handed this renderer.
    white_ = Texture::solid(1, 1, 255, 255, 255);
    world_ = std::make_unique<WorldPass>(*this);
    return world_->init(error_);
}

// A key already known returns at once and its new data is ignored, so changed geometry needs a new
// key.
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
    // The vertex array records this binding, which is why it must be bound first; drawing later
    // binds only the vertex array.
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

// Returns the GL copy of a texture, uploading it when it is new or its version has moved on. An
// upload leaves the texture bound on the active unit.
const GlRenderer::GpuTexture& GlRenderer::gpu_texture(const std::shared_ptr<Texture>& texture) {
    const std::shared_ptr<Texture>& t = texture ? texture : white_;
    auto& slot = textures_[t.get()];
    // Slots are keyed by address, and a new texture can be allocated where a freed one was. The
    // expired source gives that away even if the versions match, and the slot is filled again
    // under the same GL name.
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
    // Looks at every fourth byte, the alpha, and stops at the first below 255: a single pixel at
    // 254 makes the whole texture cut-out. The scan runs only on upload.
    for (std::size_t i = 3; i < t->rgba.size() && !slot.cutout; i += 4) slot.cutout = t->rgba[i] < 255;
    return slot;
}

// The cache holds images weakly, so it never keeps one alive; this frees the GL side of those that
// have gone.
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

// Reads the back buffer, so call it after drawing and before the buffers are swapped, when its
// contents become undefined.
std::vector<std::uint8_t> GlRenderer::read_pixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one
    std::vector<std::uint8_t> flipped(rows.size());
    auto stride = static_cast<std::size_t>(width) * 4;
    // With a height of 3, row 0 goes to row 2 and row 1 stays in place.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
    // Blending also changes the alpha held in the frame, so it is set to opaque for whoever uses
    // the picture.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace engine
