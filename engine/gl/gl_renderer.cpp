/*
 * Owns the renderer's GL objects and the caches that draw() works from: meshes by key, textures by
 * address and mesh programs by variant bits. init() must succeed before anything is drawn, and
 * both it and the destructor need the GL context current. Meshes are uploaded once, while textures
 * follow their source's version and are dropped once the source dies. Mipmaps are built
 * afterwards, a few per call.
 */
#include "engine/gl/gl_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>

#include "engine/gl/gl_shaders.h"
#include "engine/gl/shader_sources.h"
#include "engine/gl/world_pass.h"

namespace engine {

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // The world pass was given a reference to this renderer, so it goes first, while everything
    // here still exists.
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
    std::set<unsigned> mesh_ids;  // a variant that fell back shares the plain one's program
    for (auto& [variant, p] : programs_)
        if (p.id) mesh_ids.insert(p.id);
    for (unsigned p : mesh_ids) glDeleteProgram(p);
    for (unsigned p : {particle_program_.id, shadow_program_.id, sky_program_.id, sun_program_.id, backdrop_program_.id})
        if (p) glDeleteProgram(p);
    if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
    // GL ignores the name 0 in these calls, so sizes never created do no harm.
    glDeleteFramebuffers(shadow_sizes, shadow_fbos_);
    glDeleteTextures(shadow_sizes, shadow_textures_);
}

bool GlRenderer::init() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // These are Mesa's software rasterisers. draw() skips clears only when this is set.
    software_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes, as for the backdrop.
    glGenVertexArrays(1, &empty_vao_);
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
    // The pointer call records the buffer bound at that moment, so the instance buffer is bound
    // before it. A divisor of 1 moves on once per particle rather than once per corner.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    // Used wherever an item has no texture. The renderer holds it, so its cache entry does not
    // expire.
    white_ = Texture::solid(1, 1, 255, 255, 255);
    world_ = std::make_unique<WorldPass>(*this);
    return world_->init(error_);
}

void GlRenderer::ensure_mesh(const std::string& key, const MeshData& data) {
    // The first data under a key stays: a later call with other data for the same key changes
    // nothing.
    if (meshes_.count(key)) return;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The index buffer's binding is stored in the vertex array, so it must be bound while that
    // array is, and stay bound until the array is released.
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
    // A bounding sphere about the box's centre: loose, but cheap to test every frame.
    if (!data.vertices.empty()) {
        // The bounds start inside out, so the first vertex sets both.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const MeshVertex& v : data.vertices) {
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
        }
        g.centre = (lo + hi) * 0.5f;
        g.half = (hi - lo) * 0.5f;
        // A box of side 1 has half sizes of 0.5 and a radius of about 0.87, the distance to its
        // corners.
        for (const MeshVertex& v : data.vertices)
            g.radius = std::max(g.radius, (Vec3{v.position[0], v.position[1], v.position[2]} - g.centre).length());
    }
    meshes_.emplace(key, g);
}

const GlRenderer::MeshProgram* GlRenderer::mesh_program(unsigned variant) {
    MeshProgram& slot = programs_[variant];  // stays put as the map grows
    // A variant is compiled at most once; one that failed answers null from here on instead of
    // compiling again every frame.
    if (slot.tried) return slot.id ? &slot : nullptr;
    // The light count sits in the variant as a multiple of point_lights_unit, as draw() packs it:
    // three lights come back out as "#define POINT_LIGHTS 3".
    const std::string defines = std::string(variant & cutout_bit ? "#define CUTOUT\n" : "") +
                                (variant & textured_bit ? "#define TEXTURED\n" : "") +
                                (variant & point_lights_mask ? "#define POINT_LIGHTS " +
                                     std::to_string((variant & point_lights_mask) / point_lights_unit) + "\n"
                                                             : std::string()) +
                                (variant & shadows_bit ? "#define SHADOWS\n" : "") +
                                (variant & specular_bit ? "#define SPECULAR\n" : "");
    if (gl::program(slot, "mesh", gl::mesh_vs, gl::mesh_fs, defines)) {
        // Units 0 and 1 are where draw() binds the item's texture and the shadow map.
        gl::set_sampler(slot.id, "u_texture", 0);
        gl::set_sampler(slot.id, "u_shadow_map", 1);
        return &slot;
    }
    // A variant that does not compile falls back to the plain textured one, which draws
    // anything (what has no texture reads a white one).
    if (variant == textured_bit) return nullptr;
    // This goes one level deep at most, because the plain variant has returned above if it failed
    // too.
    const MeshProgram* plain = mesh_program(textured_bit);
    // The copy shares the plain program's id, so the next request for this variant finds it at
    // once.
    if (plain) slot = *plain;
    return plain;
}

// The set_point_lights arrays hold max_point_lights entries, so lights past that number are left
// out, in list order.
int GlRenderer::frame_point_lights(const RenderList& list) {
    return static_cast<int>(std::min<std::size_t>(list.point_lights.size(), max_point_lights));
}

unsigned GlRenderer::texture_name(const std::shared_ptr<Texture>& texture) { return gpu_texture(texture).name; }

const GlRenderer::GpuTexture& GlRenderer::gpu_texture(const std::shared_ptr<Texture>& texture) {
    const std::shared_ptr<Texture>& t = texture ? texture : white_;
    // The key is a bare address, which a new texture may reuse after an old one is freed. The
    // expired source gives that away and forces an upload, even if the versions match.
    auto& slot = textures_[t.get()];
    if (slot.name != 0 && slot.version == t->version && !slot.source.expired()) return slot;
    // A changed texture keeps its GL name and only its image is replaced.
    if (slot.name == 0) glGenTextures(1, &slot.name);
    glBindTexture(GL_TEXTURE_2D, slot.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    // Mipmaps come later (finish_uploads): building them for every image a first frame shows
    // would hold that frame back, and the base level alone draws correctly meanwhile.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The new image makes any earlier mipmaps stale, so finish_uploads has to build them again.
    slot.mipmapped = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    slot.version = t->version;
    slot.source = t;
    slot.cutout = false;
    // Every fourth byte from index 3 is an alpha; a single one below 255 makes the whole texture
    // cut-out, and the search stops there.
    for (std::size_t i = 3; i < t->rgba.size() && !slot.cutout; i += 4) slot.cutout = t->rgba[i] < 255;
    return slot;
}

// The budget counts textures, not bytes or time. Those already done cost nothing, and what is left
// over waits for a later call.
void GlRenderer::finish_uploads(int budget) {
    for (auto& [key, slot] : textures_) {
        if (budget <= 0) return;
        if (slot.mipmapped || slot.source.expired()) continue;
        glBindTexture(GL_TEXTURE_2D, slot.name);
        glGenerateMipmap(GL_TEXTURE_2D);
        // Set only once the levels exist: with a mipmap filter and no mipmaps the texture would be
        // incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        slot.mipmapped = true;
        --budget;
    }
}

void GlRenderer::draw_backdrop(const std::shared_ptr<Texture>& texture, Color color, Vec2 uv_min, Vec2 uv_max,
                               int width, int height) {
    glViewport(0, 0, width, height);
    if (!texture) {  // a plain colour is a clear, which needs no shader at all
        glClearColor(color.r, color.g, color.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // These are not put back afterwards; draw() sets all three itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const auto* program = gl::program(backdrop_program_, "backdrop", gl::backdrop_vs, gl::backdrop_fs);
    if (!program) return;
    glUseProgram(program->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_name(texture));
    glUniform4f(program->u.color, color.r, color.g, color.b, 1);
    glUniform4f(program->u.uv, uv_min.x, uv_min.y, uv_max.x, uv_max.y);
    glBindVertexArray(empty_vao_);
    // No attributes are fed in, so the vertex shader has only the vertex number to place the three
    // corners by.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draw_calls_;
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::release_expired_textures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            // erase returns the next entry, so the loop steps forward itself only when it keeps
            // one.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::uint8_t> GlRenderer::read_pixels(int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's contents are undefined after a swap, so read before it.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one
    std::vector<std::uint8_t> flipped(rows.size());
    auto stride = static_cast<std::size_t>(width) * 4;
    // With a height of 3, row 0 goes to row 2 and row 1 stays.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
    // Blending can leave any alpha in the framebuffer, so the image is made opaque.
    for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace engine
