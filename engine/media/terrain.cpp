/*
 * Builds a square grid of ground samples from a height map or seeded noise and answers height,
 * normal and layer queries against it. Setting the dirty flag only schedules work; the next call
 * that goes through grid() runs build(), which fills the heights, levels the stored paths in
 * order, then derives normals and layer weights from the result, followed by the ring, the hills
 * and a new version number. The stages depend on each other in that order. Queries take world
 * coordinates and convert them with to_local(), which ignores rotation.
 */
#include "engine/media/terrain.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/object.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"

namespace engine {
namespace {

float hash01(int x, int z, int seed) {
    auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u +
             static_cast<std::uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float smooth(float t) { return t * t * (3 - 2 * t); }

float value_noise(float x, float z, int seed) {
    // Floor, not a plain cast, so -0.25 falls in cell -1 at 0.75 of its width; a cast would fold
    // the cells around zero together.
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = lerp(hash01(ix, iz, seed), hash01(ix + 1, iz, seed), tx);
    const float b = lerp(hash01(ix, iz + 1, seed), hash01(ix + 1, iz + 1, seed), tx);
    return lerp(a, b, tz);
}

// Red channel of an image, bilinear, u and v in [0, 1] (v = 0 at the image's top row).
float sample_red(const Texture& t, float u, float v) {
    // For example, u = 0.6 in an image 5 wide gives x = 2.4: column 2 blended with 0.4 of column
    // 3.
    const float x = clamp01(u) * static_cast<float>(t.width - 1), y = clamp01(v) * static_cast<float>(t.height - 1);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, t.width - 1), y1 = std::min(y0 + 1, t.height - 1);
    auto at = [&](int px, int py) {
        return static_cast<float>(t.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(t.width) +
                                          static_cast<std::size_t>(px)) * 4]) / 255.0f;
    };
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    return lerp(lerp(at(x0, y0), at(x1, y0), fx), lerp(at(x0, y1), at(x1, y1), fx), fy);
}

std::array<float, 4> sample_rgba(const Texture& t, float u, float v) {
    // Takes the one pixel that covers the spot, without blending; the clamp brings u = 1, which
    // lands on t.width, back to the last column.
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(t.width)), 0, t.width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(t.height)), 0, t.height - 1);
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                     static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Both samplers index the pixels unchecked, so an image must pass this first: four bytes for each
// pixel, or build() falls back to noise and rules.
bool usable(const std::shared_ptr<Texture>& t) {
    return t && t->width > 0 && t->height > 0 &&
           t->rgba.size() >= static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height) * 4;
}

// Bilinear height of the grid at local x, z.
float grid_height(const TerrainGrid& g, float lx, float lz) {
    const Vec2 o = g.origin();
    const float gx = std::clamp((lx - o.x) / g.cell, 0.0f, static_cast<float>(g.resolution - 1));
    const float gz = std::clamp((lz - o.y) / g.cell, 0.0f, static_cast<float>(g.resolution - 1));
    // Stopping at resolution - 2 keeps a far neighbour to read: on the last of 101 samples gx =
    // 100 gives x0 = 99 and fx = 1. This needs a resolution of at least 2, which build() ensures.
    const int x0 = std::min(static_cast<int>(gx), g.resolution - 2), z0 = std::min(static_cast<int>(gz), g.resolution - 2);
    const float fx = gx - static_cast<float>(x0), fz = gz - static_cast<float>(z0);
    const float h00 = g.heights[g.index(x0, z0)], h10 = g.heights[g.index(x0 + 1, z0)];
    const float h01 = g.heights[g.index(x0, z0 + 1)], h11 = g.heights[g.index(x0 + 1, z0 + 1)];
    // The same two triangles per cell as the collider's height field, which splits each cell
    // along (x0+1, z0)-(x0, z0+1).
    if (fx + fz <= 1) return h00 + (h10 - h00) * fx + (h01 - h00) * fz;
    // Both formulas agree on the diagonal: corners 0, 1, 1 and 4 at fx = fz = 0.5 give 1 from
    // either.
    return h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
}

// The path resampled about one cell apart in local x, z, each point with its target height
// (the ground under it, smoothed along the path so a road rises and falls gently).
struct LevelPath {
    std::vector<Vec2> points;
    std::vector<float> heights;
};

// `local` must not be empty, since nearest_on_path() reads the first height; build() skips paths
// without points.
LevelPath level_path(const TerrainGrid& g, const std::vector<Vec2>& local, float smooth_metres) {
    LevelPath p;
    for (std::size_t i = 0; i < local.size(); ++i) {
        if (i == 0) {
            p.points.push_back(local[0]);
            continue;
        }
        const Vec2 a = local[i - 1], b = local[i];
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a).length() / g.cell)));
        for (int s = 1; s <= steps; ++s) p.points.push_back(a + (b - a) * (static_cast<float>(s) / steps));
    }
    for (Vec2 q : p.points) p.heights.push_back(grid_height(g, q.x, q.y));
    // Counted in samples to each side: 12 m with 2 m cells is 6, so up to 13 heights are averaged.
    const int window = std::max(0, static_cast<int>(smooth_metres / g.cell));
    if (window > 0 && p.heights.size() > 2) {
        std::vector<float> sum(p.heights.size() + 1, 0);
        // Running totals make each average one subtraction: heights 2, 4, 6 give 0, 2, 6, 12, and
        // the mean of the last two is (12 - 2) / 2 = 5.
        for (std::size_t i = 0; i < p.heights.size(); ++i) sum[i + 1] = sum[i] + p.heights[i];
        std::vector<float> out(p.heights.size());
        const int n = static_cast<int>(p.heights.size());
        for (int i = 0; i < n; ++i) {
            const int lo = std::max(0, i - window), hi = std::min(n - 1, i + window);
            out[static_cast<std::size_t>(i)] = (sum[static_cast<std::size_t>(hi + 1)] - sum[static_cast<std::size_t>(lo)]) /
                                               static_cast<float>(hi - lo + 1);
        }
        p.heights = std::move(out);
    }
    return p;
}

// Distance from q to the path and the target height there.
std::pair<float, float> nearest_on_path(const LevelPath& p, Vec2 q) {
    float best = 1e30f, h = p.heights.front();
    if (p.points.size() == 1) return {(q - p.points[0]).length(), h};
    for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
        const Vec2 a = p.points[i], ab = p.points[i + 1] - a, aq = q - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        // Clamping measures points past an end to the end itself, which rounds off the band; a
        // repeated point has no length and counts as its start.
        const float t = len2 > 0 ? std::clamp((aq.x * ab.x + aq.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = (aq - ab * t).length();
        if (d < best) {
            best = d;
            h = lerp(p.heights[i], p.heights[i + 1], t);
        }
    }
    return {best, h};
}

}  // namespace

void TerrainLayer::reflect(FieldTable<TerrainLayer>& t) {
    t.field("diffuse", &TerrainLayer::diffuse)
        .field("tile_size", &TerrainLayer::tile_size)
        .field("tile_offset", &TerrainLayer::tile_offset);
}

void TerrainFlatten::reflect(FieldTable<TerrainFlatten>& t) {
    t.field("points", &TerrainFlatten::points).field("width", &TerrainFlatten::width).field("blend", &TerrainFlatten::blend)
        .field("lower", &TerrainFlatten::lower);
}

std::uint64_t next_surface_build() {
    // Counting starts at 1, so the 0 a new grid or mesh holds never matches a finished build;
    // atomic, so threads never share a number.
    static std::atomic<std::uint64_t> builds{0};
    return ++builds;
}

float terrain_noise(float x, float z, int seed) {
    float sum = 0, amp = 0.5f, norm = 0, f = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += value_noise(x * f, z * f, seed + octave * 101) * amp;
        norm += amp;
        amp *= 0.45f;
        f *= 2.03f;
    }
    // Dividing by the summed amplitudes, about 0.87, brings the result back to [0, 1].
    return sum / norm;
}

void Terrain::reflect(TypeBuilder<Terrain> t) {
    t.name("Terrain")
        .field("size", &Terrain::size)
        .field("resolution", &Terrain::resolution)
        .field("height_scale", &Terrain::height_scale)
        .field("height_map", &Terrain::height_map)
        .field("hill_size", &Terrain::hill_size)
        .field("seed", &Terrain::seed)
        .field("splat_map", &Terrain::splat_map)
        .field("sand_height", &Terrain::sand_height)
        .field("rock_slope", &Terrain::rock_slope)
        .field("flatten", &Terrain::flatten)
        .field("layers", &Terrain::layers)
        .field("horizon", &Terrain::horizon)
        .field("horizon_hills", &Terrain::horizon_hills)
        .method("rebuild", &Terrain::rebuild);
}

void Terrain::flatten_along(TerrainFlatten path) {
    if (path.points.empty()) return;
    // Appended last, so it levels the ground that earlier paths have already shaped.
    flatten.push_back(std::move(path));
    dirty_ = true;
}

const TerrainGrid& Terrain::grid() const {
    if (dirty_) build();
    return grid_;
}

Vec2 Terrain::to_local(float x, float z) const {
    const Vec3 p = object().position(), s = object().lossy_scale();
    // World 30 with the object at 10 and a scale of 2 is local 10; a scale near zero counts as 1
    // to avoid the division.
    return {(x - p.x) / (std::abs(s.x) > 1e-6f ? s.x : 1.0f), (z - p.z) / (std::abs(s.z) > 1e-6f ? s.z : 1.0f)};
}

bool Terrain::contains(float x, float z) const {
    const Vec2 l = to_local(x, z);
    // Tests the size field, not the square grid, so it needs no build; the edges count as inside.
    return std::abs(l.x) <= size.x * 0.5f && std::abs(l.y) <= size.y * 0.5f;
}

float Terrain::height_at(float x, float z) const {
    const Vec2 l = to_local(x, z);
    return object().position().y + grid_height(grid(), l.x, l.y) * object().lossy_scale().y;
}

Vec3 Terrain::normal_at(float x, float z) const {
    const TerrainGrid& g = grid();
    const float d = g.cell;
    const Vec2 l = to_local(x, z);
    const Vec3 s = object().lossy_scale();
    const float dx = (grid_height(g, l.x + d, l.y) - grid_height(g, l.x - d, l.y)) * s.y / (2 * d * s.x);
    const float dz = (grid_height(g, l.x, l.y + d) - grid_height(g, l.x, l.y - d)) * s.y / (2 * d * s.z);
    return Vec3{-dx, 1, -dz}.normalized();
}

std::array<float, 4> Terrain::weights_at(float x, float z) const {
    const TerrainGrid& g = grid();
    const Vec2 l = to_local(x, z), o = g.origin();
    // Rounds to the nearest sample, with no blending, and clamps so that places outside take the
    // edge's weights.
    const int ix = std::clamp(static_cast<int>(std::lround((l.x - o.x) / g.cell)), 0, g.resolution - 1);
    const int iz = std::clamp(static_cast<int>(std::lround((l.y - o.y) / g.cell)), 0, g.resolution - 1);
    return g.weights[static_cast<std::size_t>(g.index(ix, iz))];
}

void Terrain::build() const {
    // Cleared first, as a grid() call during the build would otherwise start it again.
    dirty_ = false;
    TerrainGrid& g = grid_;
    g.size = {std::max(size.x, 0.1f), std::max(size.y, 0.1f)};
    g.resolution = std::clamp(resolution, 2, 1025);
    // Square cells: the longer side sets the spacing, the grid covers at least the size.
    g.cell = std::max(g.size.x, g.size.y) / static_cast<float>(g.resolution - 1);
    // A 200 by 100 m terrain with 101 samples gets 2 m cells and a 200 by 200 m grid, running past
    // the z edges that contains() tests.
    g.size = {g.cell * static_cast<float>(g.resolution - 1), g.cell * static_cast<float>(g.resolution - 1)};
    const int n = g.resolution;
    const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    g.heights.assign(count, 0);
    const Vec2 o = g.origin();
    const bool from_map = usable(height_map);
    if (height_scale != 0)
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) {
                const float u = static_cast<float>(ix) / static_cast<float>(n - 1);
                const float v = static_cast<float>(iz) / static_cast<float>(n - 1);
                const float lx = o.x + static_cast<float>(ix) * g.cell, lz = o.y + static_cast<float>(iz) * g.cell;
                // The image's top row lies at +z, so v is flipped; noise uses local metres, so
                // moving the object does not change its hills.
                const float h = from_map ? sample_red(*height_map, u, 1 - v)
                                         : terrain_noise(lx / std::max(hill_size, 1.0f), lz / std::max(hill_size, 1.0f), seed);
                g.heights[static_cast<std::size_t>(g.index(ix, iz))] = h * height_scale;
            }

    // Levelled paths, in order; each takes its target from the ground the earlier ones left, so
    // crossing roads meet at one height. `near` keeps, per sample, how far it is inside the
    // nearest path's band (1 on the flat part, 0 outside) for the layer rules.
    const Vec3 pos = object().position(), sc = object().lossy_scale();
    const float sx = std::abs(sc.x) > 1e-6f ? sc.x : 1, sz = std::abs(sc.z) > 1e-6f ? sc.z : 1;
    // Marks for the layer rules, each from 0 to 1: `flat` is the level strip, `shoulder` its near
    // verge, `shore` the basins.
    std::vector<float> flat(count, 0), shoulder(count, 0), shore(count, 0);
    for (const TerrainFlatten& f : flatten) {
        if (f.points.empty()) continue;
        std::vector<Vec2> local;
        for (Vec3 p : f.points) local.push_back({(p.x - pos.x) / sx, (p.z - pos.z) / sz});
        const LevelPath path = level_path(g, local, 12.0f);
        const float half = std::max(f.width, 0.0f) * 0.5f, blend = std::max(f.blend, 0.01f);
        float minx = 1e30f, maxx = -1e30f, minz = 1e30f, maxz = -1e30f;
        for (Vec2 q : path.points) {
            minx = std::min(minx, q.x); maxx = std::max(maxx, q.x);
            minz = std::min(minz, q.y); maxz = std::max(maxz, q.y);
        }
        const float reach = half + blend;
        // Only samples near the band are visited; for a path far off the grid the range comes out
        // empty and the loops do nothing.
        const int x0 = std::max(0, static_cast<int>((minx - reach - o.x) / g.cell));
        const int x1 = std::min(n - 1, static_cast<int>((maxx + reach - o.x) / g.cell) + 1);
        const int z0 = std::max(0, static_cast<int>((minz - reach - o.y) / g.cell));
        const int z1 = std::min(n - 1, static_cast<int>((maxz + reach - o.y) / g.cell) + 1);
        for (int iz = z0; iz <= z1; ++iz)
            for (int ix = x0; ix <= x1; ++ix) {
                const Vec2 q{o.x + static_cast<float>(ix) * g.cell, o.y + static_cast<float>(iz) * g.cell};
                auto [d, target] = nearest_on_path(path, q);
                if (d >= reach) continue;
                // With a width of 10.6 and a blend of 7, a sample 8.8 m out is halfway down the
                // bank and moves half the way to the target.
                const float w = d <= half ? 1.0f : smooth(1 - (d - half) / blend);
                const auto i = static_cast<std::size_t>(g.index(ix, iz));
                g.heights[i] = lerp(g.heights[i], target - f.lower, w);
                if (f.lower > 0) shore[i] = std::max(shore[i], w);  // a basin's floor and banks are sand
                else if (d <= half) flat[i] = 1;
                else shoulder[i] = std::max(shoulder[i], clamp01(1 - (d - half) / std::min(blend, 2.5f)));
            }
    }

    g.normals.assign(count, Vec3::up());
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const float hl = g.heights[static_cast<std::size_t>(g.index(std::max(ix - 1, 0), iz))];
            const float hr = g.heights[static_cast<std::size_t>(g.index(std::min(ix + 1, n - 1), iz))];
            const float hd = g.heights[static_cast<std::size_t>(g.index(ix, std::max(iz - 1, 0)))];
            const float hu = g.heights[static_cast<std::size_t>(g.index(ix, std::min(iz + 1, n - 1)))];
            // Border samples have one neighbour missing and span a single cell, so the divisor is
            // counted rather than fixed at two.
            const float dx = (hr - hl) / (static_cast<float>(std::min(ix + 1, n - 1) - std::max(ix - 1, 0)) * g.cell);
            const float dz = (hu - hd) / (static_cast<float>(std::min(iz + 1, n - 1) - std::max(iz - 1, 0)) * g.cell);
            g.normals[static_cast<std::size_t>(g.index(ix, iz))] = Vec3{-dx, 1, -dz}.normalized();
        }

    g.weights.assign(count, {1, 0, 0, 0});
    const bool from_splat = usable(splat_map);
    const float rock_cos = std::cos(std::clamp(rock_slope, 1.0f, 89.0f) * k_deg2rad);
    const float sand_top = sand_height * std::abs(height_scale);
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const auto i = static_cast<std::size_t>(g.index(ix, iz));
            std::array<float, 4> w{};
            if (from_splat) {
                w = sample_rgba(*splat_map, static_cast<float>(ix) / static_cast<float>(n - 1),
                                1 - static_cast<float>(iz) / static_cast<float>(n - 1));
            } else {
                const float lx = o.x + static_cast<float>(ix) * g.cell, lz = o.y + static_cast<float>(iz) * g.cell;
                const float slope = g.normals[i].y;
                // A unit normal's y is the cosine of its slope. With rock_slope at 35 the limit is
                // 0.82: rock starts near 26 degrees, is half at 35 and full near 42.
                const float rock = clamp01((rock_cos + 0.08f - slope) / 0.16f);
                // With a height_scale of 20 and the default sand_height, sand_top is 2.4: full
                // sand below 1.44, none above 2.4.
                const float sand = height_scale != 0 ? clamp01((sand_top - g.heights[i]) / std::max(0.5f, sand_top * 0.4f)) : 0;
                // Worn patches in the grass, and a dirt verge where a path was levelled.
                const float patch = clamp01((terrain_noise(lx / 14, lz / 14, seed + 7) - 0.62f) * 6);
                const float dirt = std::max({patch * 0.55f, flat[i], shoulder[i] * 0.9f});
                // Rock takes its share first, then sand, dirt and last grass. Rock 0.5 with full
                // sand and dirt gives 0.5, 0.5 and 0.25, which the division by the sum turns into
                // 0.4, 0.4 and 0.2.
                w[3] = std::max(sand, shore[i]) * (1 - rock);
                w[2] = rock;
                w[1] = dirt * (1 - rock) * (1 - w[3]);
                w[0] = std::max(0.0f, 1 - w[1] - w[2] - w[3]);
            }
            // A splat pixel with all channels near zero has no usable sum and becomes pure layer
            // 0.
            const float sum = w[0] + w[1] + w[2] + w[3];
            g.weights[i] = sum > 1e-4f ? std::array<float, 4>{w[0] / sum, w[1] / sum, w[2] / sum, w[3] / sum}
                                       : std::array<float, 4>{1, 0, 0, 0};
        }
    // The ring begins at the grid's edge samples, so their heights, normals and weights must be
    // final by now.
    build_ring();
    build_hills();
    g.version = next_surface_build();
}

}  // namespace engine
