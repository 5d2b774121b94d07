// OpenGL 3.3 core renderer for a list of drawables: lit, textured meshes (with texture
// offset and tiling), a directional light plus a few point lights, fog into the sky colour,
// and camera-facing particle quads. It knows nothing of scene objects: the front end turns
// the scene into a RenderList each frame. Needs a current GL context (GLEW initialised).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh.h"
#include "engine/render/world_list.h"

namespace engine {

struct DrawItem {
    std::string mesh;          // key of a mesh given to GlRenderer::ensure_mesh
    Mat4 model;
    Color color;
    std::shared_ptr<Texture> texture;  // empty: colour only
    Vec2 uv_offset{0, 0};
    Vec2 uv_scale{1, 1};
    // Part of the mesh's indices; a count of 0 draws all of them.
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct PointLight {
    Vec3 position;
    Color color;
    float intensity = 1;
    float range = 10;  // metres
};

struct ParticleQuad {
    Vec3 position;
    float size = 0.1f;  // metres
    Color color;
};

struct RenderList {
    Mat4 view;
    Mat4 projection;
    Color sky{0.45f, 0.62f, 0.85f, 1};
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Vec3 sun_direction{0.3f, -1.0f, 0.5f};  // direction the light travels
    Color sun_color{1, 0.97f, 0.9f, 1};
    float sun_intensity = 1;
    float fog_distance = 400;  // metres at which the sky colour is reached; 0 disables fog
    std::vector<DrawItem> items;
    std::vector<PointLight> point_lights;  // at most max_point_lights are used
    std::vector<ParticleQuad> particles;
    WorldList world;  // terrains, roads, water and weather, drawn by their own pass
};

class WorldPass;

class GlRenderer {
public:
    static constexpr int max_point_lights = 4;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles shaders; false (with `error()`) when the context cannot run them.
    bool init();
    const std::string& error() const { return error_; }

    // Uploads a mesh under a key once; later calls with the same key do nothing.
    void ensure_mesh(const std::string& key, const MeshData& data);
    bool has_mesh(const std::string& key) const { return meshes_.count(key) != 0; }

    // The GL name of a texture, uploading or refreshing it as needed (for ImGui images too).
    unsigned texture_name(const std::shared_ptr<Texture>& texture);

    void draw(const RenderList& list, int width, int height);

    // Reads the current back buffer as RGBA rows, top row first.
    std::vector<std::uint8_t> read_pixels(int width, int height) const;

    int draw_calls_last_frame() const { return draw_calls_; }

private:
    friend class WorldPass;  // shares the frame uniforms and the texture cache
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int index_count = 0;
    };
    struct GpuTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> source;
        bool cutout = false;  // some texel is see-through: fragments may be discarded
    };
    // One compiled variant of the mesh shader and its per-item uniforms.
    struct MeshProgram {
        unsigned id = 0;
        int textured = -1;
    };
    // Per-instance attributes: four model matrix columns, colour, uv offset and scale.
    static constexpr unsigned instance_vec4s = 6;

    void release_expired_textures();
    const GpuTexture& gpu_texture(const std::shared_ptr<Texture>& texture);
    void set_frame_uniforms(unsigned program, const RenderList& list, const Mat4& view_proj, Vec3 eye);
    void draw_particles(const RenderList& list, const Mat4& view_proj);

    std::string error_;
    // Solid surfaces use a shader without discard, so a software rasteriser can reject hidden
    // fragments before shading them; cut-out and see-through surfaces use the discarding one.
    MeshProgram programs_[2][2];  // [cut-out][point lights]
    unsigned particle_program_ = 0;
    unsigned instance_vbo_ = 0;
    unsigned particle_vao_ = 0, particle_quad_vbo_ = 0, particle_instance_vbo_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::shared_ptr<Texture> white_;
    std::unique_ptr<WorldPass> world_;
    int draw_calls_ = 0;
};

}  // namespace engine
