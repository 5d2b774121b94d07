// OpenGL 3.3 core renderer for a list of drawables: lit, textured meshes (with texture
// offset and tiling), a sun with a shadow map over the near part of the view, sky and ground
// ambient, a highlight from metallic and roughness, a few point and spot lights, fog into the
// horizon, a sky dome with a sun disc, and camera-facing particle quads. It knows nothing of
// scene objects: the front end turns the scene into a RenderList each frame. Needs a current
// GL context (GLEW initialised).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/gl_shaders.h"
#include "engine/media/texture.h"
#include "engine/render/light_reach.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh.h"
#include "engine/render/render_list.h"

namespace engine {

// Parts of a frame a benchmark can leave out, to see what each one costs.
enum FramePart : unsigned {
    frame_meshes = 1,
    frame_shadows = 2,
    frame_ground = 4,
    frame_sky = 8,
    frame_water = 16,
    frame_see_through = 32,
    frame_particles = 64,
    frame_weather = 128,
    frame_ui = 256,
    frame_horizon = 512,  // the ground past terrains' edges and the hills round the horizon
};

class WorldPass;

class GlRenderer {
public:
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
    unsigned left_out = 0;  // FramePart bits a benchmark leaves out

    // Reads the current back buffer as RGBA rows, top row first.
    std::vector<std::uint8_t> read_pixels(int width, int height) const;

    int draw_calls_last_frame() const { return draw_calls_; }
    int culled_last_frame() const { return culled_; }

    // False for a texture with see-through texels (uploads it if needed).
    bool opaque(const std::shared_ptr<Texture>& texture) { return !gpu_texture(texture).cutout; }
    // Covers the whole viewport with `texture` (uv 0,0 top-left) times `color`, unblended and
    // without depth: for a background that hides everything else.
    void draw_backdrop(const std::shared_ptr<Texture>& texture, Color color, Vec2 uv_min, Vec2 uv_max, int width,
                       int height);
    // Textures uploaded first without mipmaps get them a few per call; the front end calls this
    // after a frame is shown, so first frames only pay for what they draw.
    void finish_uploads(int budget);

private:
    friend class WorldPass;  // shares the frame uniforms and the texture cache
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int index_count = 0;
        Vec3 centre;  // bounding sphere in mesh space, about the box's centre
        float radius = 0;
        Vec3 half;  // the box's half size
    };
    struct Entry {
        const DrawItem* item;
        float depth;  // squared distance from the eye
        bool mirrored;
        Vec3 centre;  // bounding sphere in the world
        float radius;
        Vec3 half;  // and box about the same centre, its half size
        unsigned variant = 0;  // the item's own shader choice: kind_* bits
        float order = 0;       // opaque drawing order: the distance to its far side
    };
    struct Batch {
        const DrawItem* first;  // mesh and part (and texture, where batches split by it) of every member
        bool mirrored;
        unsigned variant;
        std::vector<const DrawItem*> members;
    };
    struct GpuTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> source;
        bool cutout = false;  // some texel is see-through: fragments may be discarded
        bool mipmapped = false;
    };
    // Per-instance attributes: four model matrix columns, colour, uv offset and scale,
    // surface (metallic, roughness), emission.
    static constexpr unsigned instance_vec4s = 8;

    void release_expired_textures();
    const GpuTexture& gpu_texture(const std::shared_ptr<Texture>& texture);
    // Makes `program` current with the uniforms every lit pass shares; the shadow matrix only
    // for programs that read the map; the frame's point lights, all of them or those in `lights`
    // (bit i: the frame's light i, as many as the program was compiled for).
    void set_frame_uniforms(unsigned program, const gl::LitUniforms& u, const RenderList& list, const Mat4& view_proj,
                            Vec3 eye, const Mat4* shadow_matrix = nullptr, unsigned lights = ~0u);
    static void set_point_lights(const gl::LitUniforms& u, const RenderList& list, unsigned lights);
    // The point lights a frame draws with: its first max_point_lights (the nearest, as
    // build_render_list orders them).
    static int frame_point_lights(const RenderList& list);
    void draw_particles(const RenderList& list, const Mat4& view_proj);
    // Groups entries of one kind (mesh part, winding, shader variant and, if asked, texture) in
    // order of each kind's first entry; without `merge` every entry is its own batch.
    static std::vector<Batch> make_batches(const std::vector<Entry>& entries, bool merge, bool by_texture);
    static void append_instance(std::vector<float>& data, const DrawItem& d);
    // A long box (a stretch of a level's road) that the lights reach along part of its length,
    // or not all of them along all of it, is drawn in pieces along it, cut where each light's
    // reach begins and ends, so each piece draws with only the lights that reach it: appends
    // the pieces to `pieces`, the `lit` ones first (no light reaches the others), and returns
    // how many, or 0 when it is not worth it.
    static int split_lit_box(const DrawItem& item, const std::vector<LightReach>& reaches, std::deque<DrawItem>& pieces,
                             int& lit);
    // Draws a batch whose instances start at `first_instance` in the bound instance buffer.
    void draw_instances(const Batch& b, std::size_t first_instance);
    // Renders the casters into the shadow map; returns the matrix from world to shadow-map
    // coordinates (0..1 in x, y and depth).
    Mat4 draw_shadow_map(const RenderList& list, const std::vector<Entry>& casters);
    // The dome, down to `floor` (radians below the horizon) where the ground fills the rest.
    void draw_sky(const RenderList& list, const Mat4& view_proj, float floor);
    void ensure_shadow_target(int which);  // of shadow_sizes, smallest first

    std::string error_;
    // Solid surfaces use a shader without discard, so a software rasteriser can reject hidden
    // fragments before shading them; cut-out and see-through surfaces use the discarding one.
    // Mesh shader variants by their bits, compiled when first drawn with.
    enum Variant : unsigned {
        cutout_bit = 1,
        shadows_bit = 2,
        specular_bit = 4,
        point_lights_unit = 8,   // times the number of point lights
        point_lights_mask = 56,  // up to 7 lights' worth of bits
        textured_bit = 64,       // reads the material's texture; without one the colour is all
    };
    // What an opaque item asks of the mesh shader, apart from the frame's lights and shadows.
    enum ItemKind : unsigned {
        kind_cutout = 1,
        kind_glossy = 2,
        kind_unshadowed = 4,
        kind_textured = 8,
        kind_unlit = 16,  // beyond every point and spot light's reach
        kind_lights_shift = 5,  // above it, bit i: the frame's light i reaches the item
    };
    // The mesh shader's variant, compiled when a frame first draws with it; null when neither
    // it nor the plain textured one compiles.
    using MeshProgram = gl::Program<gl::MeshUniforms>;
    const MeshProgram* mesh_program(unsigned variant);
    std::unordered_map<unsigned, MeshProgram> programs_;
    gl::Program<gl::ParticleUniforms> particle_program_;
    gl::Program<gl::ShadowUniforms> shadow_program_;
    gl::Program<gl::SkyUniforms> sky_program_;
    gl::Program<gl::SunUniforms> sun_program_;
    gl::Program<gl::BackdropUniforms> backdrop_program_;
    unsigned empty_vao_ = 0;  // for passes whose vertices come from gl_VertexID
    // Shadow maps of 256, 512 and 1024 texels a side, all at the largest one's texel size: a
    // map covers only what its casters need, so a few casters close together (a showroom's
    // truck) clear and draw a small map.
    static constexpr int shadow_sizes = 3, shadow_size = 1024;
    unsigned shadow_fbos_[shadow_sizes] = {}, shadow_textures_[shadow_sizes] = {};
    unsigned shadow_texture_ = 0;  // the map last drawn
    Mat4 shadow_matrix_;  // world to the shadow map's texture space, for the map last drawn
    bool shadow_ready_ = false;
    int shadow_age_ = 0;  // frames since the map was drawn
    long frames_drawn_ = 0;
    // Mesa's software rasterisers, which keep the window's buffers from frame to frame and
    // pay for clearing them (see draw).
    bool software_ = false;
    bool covered_last_ = false;   // the last frame drew on every pixel
    bool depth_flipped_ = false;  // this frame's depths lie in the farther half, nearer above
    int last_width_ = 0, last_height_ = 0;
    // The depth test drawing uses: nearer passes (or equally near), the right way round.
    unsigned depth_test(bool or_equal) const;
    unsigned instance_vbo_ = 0;
    unsigned particle_vao_ = 0, particle_quad_vbo_ = 0, particle_instance_vbo_ = 0;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::shared_ptr<Texture> white_;
    std::unique_ptr<WorldPass> world_;
    int draw_calls_ = 0;
    int culled_ = 0;
};

}  // namespace engine
