// The renderer's pass for the world's own drawables (a frame's WorldList): roads and terrains
// after the solid items (so hidden ground fails the depth test before it is shaded), water
// before the see-through items, weather after the particles. Geometry is uploaded once per
// build of a terrain or road and dropped when no frame has drawn it for a while.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gl/gl_renderer.h"
#include "engine/gl/gl_shaders.h"

namespace engine {

class WorldPass {
public:
    explicit WorldPass(GlRenderer& renderer) : renderer_(renderer) {}
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    bool init(std::string& error);
    static constexpr float straight_down = -1.5707963f;  // radians: the sky's floor where no ground fills the view
    struct Caster {
        Vec3 centre;  // bounding sphere in the world
        float radius;
    };
    // `shadow` is the world-to-shadow-map matrix when the frame has sun shadows (map on unit 1),
    // and `casters` what throws them: only ground where one of them can throw a shadow pays
    // for the look-up, and only ground the frame's point and spot lights reach (`lights`)
    // pays for them. Returns the elevation (radians, below the horizon) beneath which the
    // ground it drew fills every direction from the eye; straight_down when it cannot say,
    // for the sky to cover the rest.
    float draw_ground(const RenderList& list, const Mat4& view_proj, Vec3 eye, const Mat4* shadow,
                      const std::vector<Caster>& casters, const std::vector<LightReach>& lights);
    void draw_water(const RenderList& list, const Mat4& view_proj, Vec3 eye);
    void draw_weather(const RenderList& list, const Mat4& view_proj, Vec3 eye);

private:
    struct Range {
        std::uint32_t first = 0, count = 0;  // indices
    };
    struct Chunk {
        std::uint32_t first = 0, count = 0;  // a road piece's indices
        Vec3 lo, hi;                         // bounds in the geometry's frame
        int cells[4] = {0, 0, 0, 0};         // a terrain's: x0, z0, x1, z1
        // A terrain's: the cells' indices and the skirt along each side (towards -z, +z, -x,
        // +x), at full detail and coarse (every other sample; no cells: none).
        Range cell_range[2];
        Range skirts[2][4];
    };
    struct Geometry {
        unsigned vao = 0, vbo = 0, ibo = 0;
        std::vector<Chunk> chunks;
        int columns = 0;  // a terrain's chunks per row, row by row along +z; 0 for a road
        std::uint64_t last_frame = 0;
        float lowest = 0;  // the lowest ground, in the geometry's frame
        // A terrain's cells where a shadow may fall, and the rest of the chunks they lie in:
        // indices [0, shaded) and [shaded, shaded + rest) of the patch buffer.
        unsigned patch_ibo = 0;
        std::vector<std::uint8_t> patch_marks;  // the last patch, to skip an unchanged upload
        int patch_window[4] = {0, 0, 0, 0};     // x0, z0, x1, z1 in cells
        int shaded = 0, rest = 0;
        // The shaded cells in runs by the lights that reach them, one after the other: bits as
        // Spot's, and how many indices.
        std::vector<std::pair<unsigned, int>> shaded_runs;
        std::vector<bool> patched;  // by chunk: drawn from the rest of the patch
        // A terrain's ground beyond its edges (TerrainRing) in its pieces, the skirt last, and
        // its hills round the horizon: their own buffer (bearing, height and haze) of
        // `hill_segments` bearings round from +z, each the near ridge's six vertices and the far
        // one's (TerrainHills).
        struct RingPiece {
            Range range;
            Vec3 lo, hi;  // bounds in the geometry's frame
        };
        std::vector<RingPiece> ring;
        unsigned hills_vao = 0, hills_vbo = 0;
        int hill_segments = 0;
    };
    // A horizontal rectangle (x, z) where shadows may fall.
    struct Spot {
        float x0, z0, x1, z1;
        unsigned lights = 0;  // bit i: the frame's light i reaches it (none: a shadow may fall there)
    };
    using GroundProgram = gl::Program<gl::GroundUniforms>;
    // What the steps of one frame's draw_ground share (world_pass.cpp).
    struct GroundFrame;
    // The roads, their pieces a shadow may fall on first, with the look-up.
    void draw_roads(GroundFrame& f);
    // A terrain: the cells a shadow may fall on with the look-up, the rest of its chunks in
    // view without, the ground past its edges, and the hills (once a frame, `hills_drawn`).
    // Returns the elevation below which it fills the view (see draw_ground).
    float draw_terrain(GroundFrame& f, const TerrainDraw& t, const GroundProgram* plain, const GroundProgram* shaded,
                       bool& hills_drawn);
    // The chunks of `geo` in view that `keep` (box in the world) chooses, at their levels of
    // detail, with the skirts between levels.
    template <class Keep>
    void draw_chunks(GroundFrame& f, const GroundProgram& p, const Geometry& geo, const Mat4& model, Keep keep);
    // Indices [first, first + count) of the terrain's patch buffer, on its own vertices.
    void draw_patch(const Geometry& geo, int first, int count);
    void draw_range(std::uint32_t first, std::uint32_t count);  // of the bound index buffer
    Geometry& terrain_geometry(const TerrainGrid& grid);
    Geometry& road_geometry(const SurfaceMesh& mesh);
    // Brings a terrain's patch up to the frame's spots (in the terrain's frame); false: none.
    bool shadow_patch(Geometry& geo, const TerrainGrid& grid, const std::vector<Spot>& spots);
    // Appends a terrain's ring to its vertices and indices, and uploads its hills.
    static void add_horizon(const TerrainGrid& grid, Geometry& geo, std::vector<float>& vertices,
                            std::vector<std::uint32_t>& indices);
    // A terrain's hills round the horizon, in the haze near the far plane, in `land` (the
    // albedo of its first layer); before the sky, which then skips what they cover.
    void draw_hills(const RenderList& list, const TerrainDraw& terrain, const Geometry& geo, const Mat4& view_proj,
                    Vec3 eye, float far, Vec3 land);
    void delete_geometry(Geometry& geo);
    void drop_unused();
    void bind_texture(const std::shared_ptr<Texture>& texture);  // on unit 0
    // The average of an image's texels, kept until the image changes.
    Vec3 mean_colour(const std::shared_ptr<Texture>& texture);

    const GroundProgram* ground_program(int terrain, int points, int shadows);

    GlRenderer& renderer_;
    GroundProgram ground_programs_[2][max_point_lights + 1][2];  // [terrain][point lights][shadows]
    gl::Program<gl::WaterUniforms> water_program_;
    gl::Program<gl::WeatherUniforms> weather_program_;
    gl::Program<gl::HillsUniforms> hills_program_;
    unsigned water_vao_ = 0, water_vbo_ = 0, water_ibo_ = 0;
    int water_indices_ = 0;
    unsigned weather_vao_ = 0, weather_seed_vbo_ = 0;
    std::unordered_map<std::uint64_t, Geometry> geometry_;  // by build number
    std::uint64_t frame_ = 0;
    struct MeanColour {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        Vec3 colour;
    };
    std::unordered_map<const Texture*, MeanColour> means_;
};

}  // namespace engine
