// Terrain: a height-field ground centred on its object, `size` metres (x by z) sampled on a
// square grid, painted with up to four blended texture layers (by convention grass, dirt,
// rock, sand). Heights come from a grey height map or from procedural hills, and can be
// flattened along paths (roads, pads) so what drives on them is level. Layer weights come
// from a splat map (RGBA = layers 0..3) or from rules on height, slope and the flattened paths.
// The grid is built on first use and rebuilt when the data changes; `version` counts builds,
// so a renderer or collider knows when to refresh. The terrain is not meant to be rotated:
// queries use the object's position and scale only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

struct TerrainLayer {
    std::shared_ptr<Texture> diffuse;
    Vec2 tile_size{15, 15};  // metres covered by one repeat of the texture
    Vec2 tile_offset{0, 0};  // metres the texture is shifted by

    static void reflect(FieldTable<TerrainLayer>& t);
};

// A path along which the ground is levelled: `width` metres fully flat, then `blend` metres
// easing back to the natural ground. One point makes a round pad of diameter `width`; with
// `lower` it becomes a basin that deep (a pond).
struct TerrainFlatten {
    std::vector<Vec3> points;  // world positions, metres; only x and z are used
    float width = 8;           // metres
    float blend = 6;           // metres
    float lower = 0;           // metres below the levelled ground

    static void reflect(FieldTable<TerrainFlatten>& t);
};

// The ground beyond a terrain's edges (Terrain::horizon): rows of ever coarser cells from the
// edge samples outwards, in the grid's frame. Row 0 is the edge itself (the grid's own heights,
// so the two meet without a step); further out the ground eases to a level `base`.
struct TerrainRing {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::array<float, 4>> weights;
    std::vector<std::uint32_t> indices;  // triangles wound as the grid's, clockwise from above
    // The triangles in pieces of neighbouring cells, so a renderer can leave out those out of
    // view or lost in the fog: piece k is indices [pieces[k], pieces[k + 1]).
    std::vector<std::uint32_t> pieces;
    // Where the grid's far, coarse cells meet row 0 their edges part a little; a skirt hanging
    // from row 0 as deep as the edge bends (both windings) closes what the grid's own skirts
    // leave open. None for a straight edge.
    std::vector<std::uint32_t> skirt;
    float reach = 0;  // metres beyond each edge
    float base = 0;   // the level it eases to: the edge samples' mean height
    float top = 0;    // its highest vertex

    bool empty() const { return indices.empty(); }
};

// Low hills all round the horizon (Terrain::horizon_hills): two ridges, their heights above the
// ring's base in metres at the same evenly spaced bearings (from +z towards +x), wrapping
// round. They stand too far off to reach; the renderer keeps them at the edge of the view, in
// the haze.
struct TerrainHills {
    std::vector<float> near_ridge;  // lower and bumpier: wooded hills
    std::vector<float> far_ridge;   // taller and smoother, further into the haze

    bool empty() const { return near_ridge.empty() || far_ridge.empty(); }
};

// The sampled ground, in the terrain object's local frame (before its scale).
struct TerrainGrid {
    int resolution = 0;      // samples per side
    float cell = 1;          // metres between samples
    Vec2 size{0, 0};
    std::vector<float> heights;                 // row by row along x, `resolution` per row
    std::vector<Vec3> normals;                  // per sample
    std::vector<std::array<float, 4>> weights;  // per sample, summing to 1
    TerrainRing ring;    // empty without a horizon
    TerrainHills hills;  // empty without hills
    std::uint64_t version = 0;  // from next_surface_build()

    int index(int ix, int iz) const { return iz * resolution + ix; }
    Vec2 origin() const { return {-size.x * 0.5f, -size.y * 0.5f}; }  // local x, z of sample (0, 0)
};

inline constexpr int terrain_layer_count = 4;

class Terrain : public Component {
public:
    static void reflect(TypeBuilder<Terrain> t);

    Vec2 size{200, 200};       // metres along x and z
    int resolution = 101;      // samples per side (2 to 1025)
    float height_scale = 0;    // metres between the lowest and the highest ground; 0 is flat
    // Images lie as a map seen from above: top row at +z, left column at -x.
    std::shared_ptr<Texture> height_map;  // grey image (red channel); none: procedural hills
    float hill_size = 60;      // metres across a typical procedural hill
    int seed = 1;              // random seed of the procedural hills
    std::shared_ptr<Texture> splat_map;   // RGBA weights of layers 0..3; none: by rule
    float sand_height = 0.12f; // fraction of height_scale below which the ground is sand
    float rock_slope = 35;     // degrees from level above which the ground is rock
    std::vector<TerrainFlatten> flatten;
    std::vector<TerrainLayer> layers;
    // Metres the ground goes on beyond each edge, coarse and level, so the world reaches the
    // far plane instead of ending at a slab's edge; 0: it ends at the edges. Drawn only: a level
    // gives what can be driven its own collider.
    float horizon = 0;
    // Metres high the tallest of the low hills round the horizon stand (with a horizon); 0: none.
    float horizon_hills = 0;

    // Replaces the texture layers at run time (weights stay; missing layers draw as layer 0).
    void set_layers(std::vector<TerrainLayer> l) { layers = std::move(l); }

    // Levels the ground along a path from now on (a road calls this when it starts).
    void flatten_along(TerrainFlatten path);
    // Rebuilds the grid from the fields on the next query (after code changed them).
    void rebuild() { dirty_ = true; }

    const TerrainGrid& grid() const;
    std::uint64_t version() const { return grid().version; }
    // World height of the ground at world x, z (clamped to the edge outside the terrain).
    float height_at(float x, float z) const;
    Vec3 normal_at(float x, float z) const;
    std::array<float, 4> weights_at(float x, float z) const;
    bool contains(float x, float z) const;

private:
    void build() const;
    void build_ring() const;
    void build_hills() const;
    Vec2 to_local(float x, float z) const;

    mutable TerrainGrid grid_;
    mutable bool dirty_ = true;
};

// A number no other terrain or road build in this process has had, so a renderer can cache
// what it uploaded by it without mistaking a new object at a reused address for an old one.
std::uint64_t next_surface_build();

// Smooth value noise in [0, 1] from a seed (fractal, a few octaves); deterministic.
float terrain_noise(float x, float z, int seed);

}  // namespace engine
