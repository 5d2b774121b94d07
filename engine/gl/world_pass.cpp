#include "engine/gl/world_pass.h"

#include <GL/glew.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <random>

#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/media/weather.h"
#include "engine/gl/gl_shaders.h"
#include "engine/gl/shader_sources.h"

namespace engine {
namespace {

constexpr int chunk_cells = 32;        // terrain cells per side of a culled chunk
constexpr float coarse_distance = 90;  // metres beyond which a chunk is drawn with half the samples
constexpr float road_piece = 12;       // metres across a culled piece of road, at most
constexpr std::uint64_t keep_frames = 120;  // frames an undrawn upload is kept for
constexpr int water_cells = 48;
constexpr float terrain_variation = 0.14f;  // brightness spread of the ground from vertex to vertex

// The elevation below which every direction from `eye` meets a terrain drawn whole (see
// draw_ground). From above it, a ray steeper than the one to its nearest edge (its ring's,
// when it has one) at its lowest (`lowest`, in its frame) gets that low, and so through the
// ground, before it leaves the terrain: over its rectangle the ground is one surface without
// holes. A ray steeper still than the one that gets that low `reach` metres off (the far
// plane's distance, or the fog's, past which no ground is drawn) meets the ground before it,
// so the ground is drawn there. Nothing can be said for an eye beside the terrain or not well
// above it.
float ground_fills_below(const TerrainGrid& g, bool ring_drawn, float lowest, const Mat4& model, Vec3 eye, float near,
                         float reach) {
    const float sx = model.at(0, 0), sy = model.at(1, 1), sz = model.at(2, 2);
    const auto samples = static_cast<std::size_t>(g.resolution) * static_cast<std::size_t>(g.resolution);
    if (sx <= 0 || sy <= 0 || sz <= 0 || g.resolution < 2 || g.heights.size() < samples) return WorldPass::straight_down;
    const Vec3 at{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
    const Vec2 o = g.origin();
    const bool ring = ring_drawn && !g.ring.empty();
    const float out = ring ? g.ring.reach : 0;
    const float x0 = at.x + o.x * sx, x1 = x0 + g.size.x * sx, z0 = at.z + o.y * sz, z1 = z0 + g.size.y * sz;
    const float edge = std::min({eye.x - x0 + out * sx, x1 + out * sx - eye.x, eye.z - z0 + out * sz, z1 + out * sz - eye.z});
    if (!(edge > 0)) return WorldPass::straight_down;
    // The highest corner of the cell under the eye; over the ring, its highest point.
    const bool over_grid = eye.x >= x0 && eye.x <= x1 && eye.z >= z0 && eye.z <= z1;
    float top = ring ? g.ring.top : lowest;
    if (over_grid) {
        const int last = g.resolution - 2;
        const int ix = std::clamp(static_cast<int>((eye.x - x0) / (sx * g.cell)), 0, last);
        const int iz = std::clamp(static_cast<int>((eye.z - z0) / (sz * g.cell)), 0, last);
        auto height = [&](int x, int z) { return g.heights[static_cast<std::size_t>(g.index(x, z))]; };
        top = std::max({height(ix, iz), height(ix + 1, iz), height(ix, iz + 1), height(ix + 1, iz + 1)});
    }
    if (eye.y - (at.y + top * sy) < std::max(4 * near, 1.0f)) return WorldPass::straight_down;
    const float drop = eye.y - (at.y + lowest * sy);
    if (drop >= reach) return WorldPass::straight_down;
    // And a little, for the far edge's last slivers.
    return -std::max(std::atan2(drop, edge), std::asin(drop / reach)) - 0.02f;
}

// False when the box lies wholly outside one plane of the view volume.
bool box_visible(const Mat4& clip_from_local, Vec3 lo, Vec3 hi) {
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        float c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = clip_from_local.at(r, 0) * p.x + clip_from_local.at(r, 1) * p.y + clip_from_local.at(r, 2) * p.z +
                   clip_from_local.at(r, 3);
        outside[0] += c[0] < -c[3];
        outside[1] += c[0] > c[3];
        outside[2] += c[1] < -c[3];
        outside[3] += c[1] > c[3];
        outside[4] += c[2] < -c[3];
        outside[5] += c[2] > c[3];
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

void set_color(int location, Color c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

// Horizontal distance, squared, from `eye` to a box in the world, in square metres.
float flat_distance_squared(Vec3 eye, Vec3 lo, Vec3 hi) {
    const float gx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x}), gz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
    return gx * gx + gz * gz;
}

Vec3 lower(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 upper(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

void upload(unsigned& vao, unsigned& vbo, unsigned& ibo, const std::vector<float>& vertices,
            const std::vector<std::uint32_t>& indices, std::initializer_list<int> layout) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    int stride = 0;
    for (int n : layout) stride += n;
    int offset = 0;
    GLuint location = 0;
    for (int n : layout) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset) * sizeof(float)));
        offset += n;
        ++location;
    }
    glBindVertexArray(0);
}

}  // namespace

void WorldPass::delete_geometry(Geometry& g) {
    for (unsigned a : {g.vao, g.hills_vao})
        if (a) glDeleteVertexArrays(1, &a);
    for (unsigned b : {g.vbo, g.ibo, g.patch_ibo, g.hills_vbo})
        if (b) glDeleteBuffers(1, &b);
}

WorldPass::~WorldPass() {
    for (auto& [key, g] : geometry_) delete_geometry(g);
    for (auto& by_points : ground_programs_)
        for (auto& by_shadows : by_points)
            for (GroundProgram& p : by_shadows)
                if (p.id) glDeleteProgram(p.id);
    for (unsigned p : {water_program_.id, weather_program_.id, hills_program_.id})
        if (p) glDeleteProgram(p);
    for (unsigned b : {water_vbo_, water_ibo_, weather_seed_vbo_})
        if (b) glDeleteBuffers(1, &b);
    for (unsigned a : {water_vao_, weather_vao_})
        if (a) glDeleteVertexArrays(1, &a);
}

const WorldPass::GroundProgram* WorldPass::ground_program(int terrain, int points, int shadows) {
    GroundProgram& slot = ground_programs_[terrain][points][shadows];
    if (slot.tried) return slot.id ? &slot : nullptr;
    const std::string defines = std::string(terrain ? "#define TERRAIN\n" : "") +
                                (points ? "#define POINT_LIGHTS " + std::to_string(points) + "\n" : std::string()) +
                                (shadows ? "#define SHADOWS\n" : "");
    const GroundProgram* p = gl::program(slot, "ground", gl::ground_vs, gl::ground_fs, defines);
    if (p) {
        gl::set_sampler(p->id, "u_layer0", 0);
        gl::set_sampler(p->id, "u_shadow_map", 1);
    }
    return p;
}

bool WorldPass::init(std::string&) {

    // The water grid: the unit square in x/z, wound like the ground (clockwise from above).
    std::vector<float> grid;
    std::vector<std::uint32_t> idx;
    const int n = water_cells + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            grid.insert(grid.end(), {static_cast<float>(x) / water_cells - 0.5f, static_cast<float>(z) / water_cells - 0.5f});
    for (int z = 0; z < water_cells; ++z)
        for (int x = 0; x < water_cells; ++x) {
            const auto a = static_cast<std::uint32_t>(z * n + x), b = a + static_cast<std::uint32_t>(n);
            idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    upload(water_vao_, water_vbo_, water_ibo_, grid, idx, {2});
    water_indices_ = static_cast<int>(idx.size());

    // Weather: the particles' quad, and a fixed random place and pace for every drop there can be.
    std::vector<float> seeds;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < Weather::max_count * 4; ++i) seeds.push_back(unit(rng));
    glGenVertexArrays(1, &weather_vao_);
    glBindVertexArray(weather_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer_.particle_quad_vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &weather_seed_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, weather_seed_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(seeds.size() * sizeof(float)), seeds.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    return true;
}

WorldPass::Geometry& WorldPass::terrain_geometry(const TerrainGrid& g) {
    auto [it, fresh] = geometry_.try_emplace(g.version);
    Geometry& geo = it->second;
    geo.last_frame = frame_;
    if (!fresh) return geo;
    const int n = g.resolution;
    const Vec2 o = g.origin();
    std::vector<float> v;
    v.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 10);
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            const auto i = static_cast<std::size_t>(g.index(ix, iz));
            const Vec3 nm = g.normals[i];
            const auto& w = g.weights[i];
            v.insert(v.end(), {o.x + static_cast<float>(ix) * g.cell, g.heights[i], o.y + static_cast<float>(iz) * g.cell,
                               nm.x, nm.y, nm.z, w[0], w[1], w[2], w[3]});
        }
    // Indices chunk by chunk, each chunk's triangles together so it can be culled on its own;
    // cells split along the same diagonal as the collider. A far chunk uses every other sample.
    // Where chunks at the two levels of detail meet, the fine edge leaves the coarse one at
    // every other sample, by as much as the ground there bends: a skirt that deep, hanging from
    // each of the two edges, closes the crack, and a side where the ground runs straight (all
    // of a flat terrain) needs none. At the terrain's edge a deeper skirt gives the world's
    // end some earth; where the ground goes on beyond it (a ring), the edge is a seam like the
    // others. Skirts are drawn only where needed (see draw_ground).
    const bool ringed = !g.ring.empty();
    std::vector<std::uint32_t> idx;
    const float edge_drop = g.cell * 1.5f;
    auto height = [&](int x, int z) { return g.heights[static_cast<std::size_t>(g.index(x, z))]; };
    auto lowered = [&](int x, int z, float drop) {
        const auto k = static_cast<std::size_t>(g.index(x, z)) * 10;
        std::vector<float> copy(v.begin() + static_cast<std::ptrdiff_t>(k), v.begin() + static_cast<std::ptrdiff_t>(k + 10));
        copy[1] -= drop;
        v.insert(v.end(), copy.begin(), copy.end());
        return static_cast<std::uint32_t>(v.size() / 10 - 1);
    };
    float deepest = 0;  // the chunk's deepest skirt
    auto cells = [&](Chunk& c, int level, int cx, int cz, int ex, int ez, int step) {
        c.cell_range[level].first = static_cast<std::uint32_t>(idx.size());
        for (int z = cz; z < ez; z += step)
            for (int x = cx; x < ex; x += step) {
                const auto a = static_cast<std::uint32_t>(g.index(x, z)), b = static_cast<std::uint32_t>(g.index(x, z + step));
                const auto a1 = static_cast<std::uint32_t>(g.index(x + step, z)), b1 = static_cast<std::uint32_t>(g.index(x + step, z + step));
                idx.insert(idx.end(), {a, b, a1, a1, b, b1});
            }
        c.cell_range[level].count = static_cast<std::uint32_t>(idx.size()) - c.cell_range[level].first;
        // Both windings: a crack may be seen from either side.
        auto side = [&](int k, int x0, int z0, int dx, int dz, int len, bool terrain_edge) {
            float drop = terrain_edge ? edge_drop : 0;
            for (int t = 1; !terrain_edge && t < len; t += 2) {
                const int x = x0 + dx * t, z = z0 + dz * t;
                const float bend = height(x, z) - 0.5f * (height(x - dx, z - dz) + height(x + dx, z + dz));
                drop = std::max(drop, std::abs(bend));
            }
            c.skirts[level][k].first = static_cast<std::uint32_t>(idx.size());
            if (drop > 1e-4f) {
                drop += 0.02f * g.cell;  // and a little more, for the rasteriser's rounding
                deepest = std::max(deepest, drop);
                std::uint32_t sa = lowered(x0, z0, drop);
                for (int t = 0; t < len; t += step) {
                    const int xa = x0 + dx * t, za = z0 + dz * t, xb = x0 + dx * (t + step), zb = z0 + dz * (t + step);
                    const auto a = static_cast<std::uint32_t>(g.index(xa, za)), b = static_cast<std::uint32_t>(g.index(xb, zb));
                    const std::uint32_t sb = lowered(xb, zb, drop);
                    idx.insert(idx.end(), {a, b, sa, sa, b, sb, a, sa, b, b, sa, sb});
                    sa = sb;
                }
            }
            c.skirts[level][k].count = static_cast<std::uint32_t>(idx.size()) - c.skirts[level][k].first;
        };
        side(0, cx, cz, 1, 0, ex - cx, !ringed && cz == 0);
        side(1, cx, ez, 1, 0, ex - cx, !ringed && ez == n - 1);
        side(2, cx, cz, 0, 1, ez - cz, !ringed && cx == 0);
        side(3, ex, cz, 0, 1, ez - cz, !ringed && ex == n - 1);
    };
    geo.columns = (n - 2) / chunk_cells + 1;
    for (int cz = 0; cz < n - 1; cz += chunk_cells)
        for (int cx = 0; cx < n - 1; cx += chunk_cells) {
            Chunk c;
            deepest = 0;
            const int ex = std::min(cx + chunk_cells, n - 1), ez = std::min(cz + chunk_cells, n - 1);
            cells(c, 0, cx, cz, ex, ez, 1);
            c.cells[0] = cx; c.cells[1] = cz; c.cells[2] = ex; c.cells[3] = ez;
            if ((ex - cx) % 2 == 0 && (ez - cz) % 2 == 0) cells(c, 1, cx, cz, ex, ez, 2);
            float lo = 1e30f, hi = -1e30f;
            for (int z = cz; z <= ez; ++z)
                for (int x = cx; x <= ex; ++x) {
                    lo = std::min(lo, height(x, z));
                    hi = std::max(hi, height(x, z));
                }
            c.lo = {o.x + static_cast<float>(cx) * g.cell, lo - deepest, o.y + static_cast<float>(cz) * g.cell};
            c.hi = {o.x + static_cast<float>(ex) * g.cell, hi, o.y + static_cast<float>(ez) * g.cell};
            geo.chunks.push_back(c);
        }
    geo.lowest = *std::min_element(g.heights.begin(), g.heights.end());
    geo.patched.assign(geo.chunks.size(), false);
    add_horizon(g, geo, v, idx);
    upload(geo.vao, geo.vbo, geo.ibo, v, idx, {3, 3, 4});
    return geo;
}

WorldPass::Geometry& WorldPass::road_geometry(const SurfaceMesh& m) {
    auto [it, fresh] = geometry_.try_emplace(m.version);
    Geometry& geo = it->second;
    geo.last_frame = frame_;
    if (!fresh) return geo;
    std::vector<float> v;
    v.reserve(m.positions.size() * 8);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i], nm = m.normals[i];
        const Vec2 uv = m.uvs[i];
        v.insert(v.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, uv.x, uv.y});
    }
    // Pieces of consecutive triangles (a road's run along its line), so the view culls them and
    // only those a shadow may fall on pay for the look-up.
    geo.lowest = 1e30f;
    Chunk piece;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 lo = m.positions.at(m.indices[i]), hi = lo;
        for (std::size_t k = i + 1; k < i + 3; ++k) {
            lo = lower(lo, m.positions.at(m.indices[k]));
            hi = upper(hi, m.positions.at(m.indices[k]));
        }
        if (piece.count > 0) {
            const Vec3 joined_lo = lower(piece.lo, lo), joined_hi = upper(piece.hi, hi);
            if (std::max(joined_hi.x - joined_lo.x, joined_hi.z - joined_lo.z) <= road_piece) {
                lo = joined_lo;
                hi = joined_hi;
            } else {
                geo.chunks.push_back(piece);
                piece = Chunk{};
                piece.first = static_cast<std::uint32_t>(i);
            }
        }
        piece.lo = lo;
        piece.hi = hi;
        piece.count += 3;
    }
    if (piece.count > 0) geo.chunks.push_back(piece);
    for (const Chunk& c : geo.chunks) geo.lowest = std::min(geo.lowest, c.lo.y);
    upload(geo.vao, geo.vbo, geo.ibo, v, m.indices, {3, 3, 2});
    return geo;
}

void WorldPass::drop_unused() {
    for (auto it = geometry_.begin(); it != geometry_.end();) {
        if (frame_ - it->second.last_frame > keep_frames) {
            delete_geometry(it->second);
            it = geometry_.erase(it);
        } else {
            ++it;
        }
    }
}

Vec3 WorldPass::mean_colour(const std::shared_ptr<Texture>& texture) {
    MeanColour& slot = means_[texture.get()];
    if (slot.source.lock() == texture && slot.version == texture->version) return slot.colour;
    double sum[3] = {};
    const std::size_t pixels = texture->rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c) sum[c] += texture->rgba[i * 4 + c];
    const double scale = pixels ? 1.0 / (255.0 * static_cast<double>(pixels)) : 0.0;
    slot = {texture, texture->version,
            {static_cast<float>(sum[0] * scale), static_cast<float>(sum[1] * scale), static_cast<float>(sum[2] * scale)}};
    return slot.colour;
}

void WorldPass::bind_texture(const std::shared_ptr<Texture>& texture) {
    glActiveTexture(GL_TEXTURE0);  // unit 1 holds the shadow map
    glBindTexture(GL_TEXTURE_2D, renderer_.texture_name(texture));
}

bool WorldPass::shadow_patch(Geometry& geo, const TerrainGrid& g, const std::vector<Spot>& spots) {
    const int last = g.resolution - 1;
    const Vec2 o = g.origin();
    auto cell = [&](float at, float origin) { return static_cast<int>(std::floor((at - origin) / g.cell)); };
    int window[4] = {last, last, 0, 0};
    for (const Spot& s : spots) {
        window[0] = std::min(window[0], std::max(cell(s.x0, o.x), 0));
        window[1] = std::min(window[1], std::max(cell(s.z0, o.y), 0));
        window[2] = std::max(window[2], std::min(cell(s.x1, o.x) + 1, last));
        window[3] = std::max(window[3], std::min(cell(s.z1, o.y) + 1, last));
    }
    const int w = window[2] - window[0], h = window[3] - window[1];
    if (spots.empty() || w <= 0 || h <= 0) {
        geo.shaded = geo.rest = 0;
        geo.shaded_runs.clear();
        geo.patch_marks.clear();
        std::fill(geo.patched.begin(), geo.patched.end(), false);
        return false;
    }
    // By cell: 0 outside every spot, else the top bit and those of the lights that reach it.
    constexpr unsigned spot_bit = 0x80;
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(w * h), 0);
    for (const Spot& s : spots) {
        const int x0 = std::max(cell(s.x0, o.x), window[0]), x1 = std::min(cell(s.x1, o.x) + 1, window[2]);
        const int z0 = std::max(cell(s.z0, o.y), window[1]), z1 = std::min(cell(s.z1, o.y) + 1, window[3]);
        for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x)
                marks[static_cast<std::size_t>((z - window[1]) * w + x - window[0])] |= static_cast<std::uint8_t>(spot_bit | s.lights);
    }
    if (marks == geo.patch_marks && std::equal(std::begin(window), std::end(window), std::begin(geo.patch_window)))
        return geo.shaded > 0;
    geo.patch_marks = marks;
    std::copy(std::begin(window), std::end(window), std::begin(geo.patch_window));
    auto marked = [&](int x, int z) {
        return x >= window[0] && x < window[2] && z >= window[1] && z < window[3] &&
               marks[static_cast<std::size_t>((z - window[1]) * w + x - window[0])];
    };
    // The very triangles of the full-detail chunks, corner for corner, so the shaded cells
    // and the rest meet without a crack.
    std::vector<std::uint32_t> idx;
    auto add_cell = [&](int x, int z) {
        const auto a = static_cast<std::uint32_t>(g.index(x, z)), b = static_cast<std::uint32_t>(g.index(x, z + 1));
        const auto a1 = static_cast<std::uint32_t>(g.index(x + 1, z)), b1 = static_cast<std::uint32_t>(g.index(x + 1, z + 1));
        idx.insert(idx.end(), {a, b, a1, a1, b, b1});
    };
    // The shaded cells in runs of the same lights, each drawn with only those.
    std::vector<std::uint8_t> kinds(marks);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    geo.shaded_runs.clear();
    for (const std::uint8_t kind : kinds) {
        if (!kind) continue;
        const std::size_t before = idx.size();
        for (int z = window[1]; z < window[3]; ++z)
            for (int x = window[0]; x < window[2]; ++x)
                if (marks[static_cast<std::size_t>((z - window[1]) * w + x - window[0])] == kind) add_cell(x, z);
        geo.shaded_runs.emplace_back(kind & ~spot_bit, static_cast<int>(idx.size() - before));
    }
    geo.shaded = static_cast<int>(idx.size());
    for (std::size_t i = 0; i < geo.chunks.size(); ++i) {
        const int* c = geo.chunks[i].cells;
        geo.patched[i] = c[0] < window[2] && window[0] < c[2] && c[1] < window[3] && window[1] < c[3];
        if (!geo.patched[i]) continue;
        for (int z = c[1]; z < c[3]; ++z)
            for (int x = c[0]; x < c[2]; ++x)
                if (!marked(x, z)) add_cell(x, z);
    }
    geo.rest = static_cast<int>(idx.size()) - geo.shaded;
    if (!geo.patch_ibo) glGenBuffers(1, &geo.patch_ibo);
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geo.patch_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_DYNAMIC_DRAW);
    return geo.shaded > 0;
}

// What draw_ground's steps share for one frame.
struct WorldPass::GroundFrame {
    WorldPass& pass;
    const RenderList& list;
    const Mat4& view_proj;
    Vec3 eye;
    const Mat4* shadow;  // world to shadow map, when the frame has sun shadows
    const std::vector<Caster>& casters;
    float near, far;  // the view's planes, metres
    // Ground wholly past the fog's reach (horizontally) is the fog's colour, as the sky's floor
    // is, which covers it instead: it is left out (the far, coarse cells near the horizon, all
    // slivers, cost a software rasteriser dearly).
    float fog_reach;
    int points;  // the frame's point lights
    std::vector<Spot> lit{};  // where the frame's point and spot lights reach
    std::vector<std::uint8_t> levels{};  // by chunk of the geometry being drawn: 1 where drawn coarse

    // Ranges next to each other in the bound index buffer go in one draw: `add` them, then `flush`.
    void add(std::uint32_t first, std::uint32_t count) {
        if (run_count > 0 && run_first + run_count == first) {
            run_count += count;
            return;
        }
        flush();
        run_first = first;
        run_count = count;
    }
    void flush() {
        if (run_count > 0) pass.draw_range(run_first, run_count);
        run_count = 0;
    }

    bool near_enough(Vec3 lo, Vec3 hi) const { return flat_distance_squared(eye, lo, hi) < fog_reach * fog_reach; }

    // Makes `p` current with the frame's light, the shadow matrix when it reads the map, and
    // the snow cover.
    void begin(const GroundProgram& p, float cover, unsigned lights = ~0u) const {
        pass.renderer_.set_frame_uniforms(p.id, p.u, list, view_proj, eye, nullptr, lights);
        if (shadow) glUniformMatrix4fv(p.u.shadow_matrix, 1, GL_FALSE, shadow->m.data());
        glUniform1f(p.u.cover, cover);
    }

    // Where ground no lower than `floor` (world height) needs the costlier program: where the
    // lights reach, and where the casters' shadows can fall: each one's sphere swept along
    // the sunlight, as a box, and only within the shadows' reach of the eye (the look-up fades
    // out by shadow_distance).
    std::vector<Spot> spots_above(float floor) const {
        std::vector<Spot> spots = lit;
        if (!shadow) return spots;
        const float reach = list.shadow_distance;
        const Vec3 light = list.sun_direction.normalized();
        const float down = std::max(-light.y, 0.05f);  // a sun at the horizon throws far but not forever
        const float sx = light.x / down, sz = light.z / down;
        for (const Caster& c : casters) {
            const float spread = c.radius / down, drop = std::max(c.centre.y - floor, 0.0f);
            const float ax = c.centre.x - sx * c.radius, az = c.centre.z - sz * c.radius;  // from the sphere's top
            const float bx = c.centre.x + sx * drop, bz = c.centre.z + sz * drop;          // to the floor
            Spot s{std::max(std::min(ax, bx) - spread, eye.x - reach), std::max(std::min(az, bz) - spread, eye.z - reach),
                   std::min(std::max(ax, bx) + spread, eye.x + reach), std::min(std::max(az, bz) + spread, eye.z + reach)};
            if (s.x0 < s.x1 && s.z0 < s.z1) spots.push_back(s);
        }
        return spots;
    }
    static bool touches(const std::vector<Spot>& spots, Vec3 lo, Vec3 hi) {
        return std::any_of(spots.begin(), spots.end(),
                           [&](const Spot& s) { return lo.x < s.x1 && s.x0 < hi.x && lo.z < s.z1 && s.z0 < hi.z; });
    }

    std::uint32_t run_first = 0, run_count = 0;  // the run `add` gathers
};

void WorldPass::draw_range(std::uint32_t first, std::uint32_t count) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    ++renderer_.draw_calls_;
}

float WorldPass::draw_ground(const RenderList& list, const Mat4& view_proj, Vec3 eye, const Mat4* shadow,
                             const std::vector<Caster>& casters, const std::vector<LightReach>& lights) {
    ++frame_;
    drop_unused();
    const WorldList& w = list.world;
    float fills_below = WorldPass::straight_down;
    if (w.terrains.empty() && w.roads.empty()) return fills_below;
    // The view's near and far planes, from the (left-handed) projection.
    const float a = list.projection.at(2, 2), b = list.projection.at(2, 3);
    GroundFrame f{*this, list, view_proj, eye, shadow, casters, b / (-1 - a), b / (1 - a),
                  list.fog_distance > 0 ? list.fog_distance : 1e30f, GlRenderer::frame_point_lights(list)};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightReach& r = lights[i];
        f.lit.push_back({r.lo().x, r.lo().z, r.hi().x, r.hi().z, 1u << i});
    }
    // Roads first: they lie on the ground and hide it.
    if (!w.roads.empty()) draw_roads(f);
    if (!w.terrains.empty()) {
        const GroundProgram* plain = ground_program(1, 0, 0);
        const GroundProgram* shaded = f.lit.empty() && !shadow ? nullptr : ground_program(1, f.points, shadow ? 1 : 0);
        bool hills_drawn = false;  // one horizon is enough
        for (const TerrainDraw& t : w.terrains) fills_below = std::max(fills_below, draw_terrain(f, t, plain, shaded, hills_drawn));
    }
    glBindVertexArray(0);
    return fills_below;
}

template <class Keep>
void WorldPass::draw_chunks(GroundFrame& f, const GroundProgram& p, const Geometry& geo, const Mat4& model, Keep keep) {
    glUniformMatrix4fv(p.u.model, 1, GL_FALSE, model.m.data());
    const Mat4 clip = f.view_proj * model;
    glBindVertexArray(geo.vao);
    // Every chunk's level of detail first, in view or not: a terrain's chunk has a skirt
    // only along a side where its neighbour has the other level, or none (the edge).
    // The patch (the cells a shadow may fall on) is at full detail, and draws the cells.
    auto patched = [&](std::size_t i) { return i < geo.patched.size() && geo.patched[i]; };
    f.levels.assign(geo.chunks.size(), 0);
    for (std::size_t i = 0; geo.columns > 0 && i < geo.chunks.size(); ++i) {
        const Chunk& c = geo.chunks[i];
        const Vec3 lo = model.transform_point(c.lo), hi = model.transform_point(c.hi);
        f.levels[i] = !patched(i) && c.cell_range[1].count > 0 &&
                      flat_distance_squared(f.eye, lo, hi) > coarse_distance * coarse_distance;
    }
    const int columns = geo.columns, rows = columns > 0 ? static_cast<int>(geo.chunks.size()) / columns : 0;
    for (std::size_t i = 0; i < geo.chunks.size(); ++i) {
        const Chunk& c = geo.chunks[i];
        const Vec3 lo = model.transform_point(c.lo), hi = model.transform_point(c.hi);
        if (!keep(lo, hi) || !box_visible(clip, c.lo, c.hi)) continue;
        const int level = f.levels[i];
        if (columns == 0) {  // a road's piece
            f.add(c.first, c.count);
            continue;
        }
        if (!patched(i)) f.add(c.cell_range[level].first, c.cell_range[level].count);
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const int next[4][2] = {{col, row - 1}, {col, row + 1}, {col - 1, row}, {col + 1, row}};
        for (int k = 0; k < 4; ++k) {
            const int x = next[k][0], z = next[k][1];
            const bool edge = x < 0 || z < 0 || x >= columns || z >= rows;
            if (edge || f.levels[static_cast<std::size_t>(z * columns + x)] != level)
                f.add(c.skirts[level][k].first, c.skirts[level][k].count);
        }
    }
    f.flush();
}

void WorldPass::draw_roads(GroundFrame& f) {
    const std::vector<SurfaceDraw>& roads = f.list.world.roads;
    const GroundProgram* plain = ground_program(0, 0, 0);
    const GroundProgram* shaded = f.lit.empty() && !f.shadow ? nullptr : ground_program(0, f.points, f.shadow ? 1 : 0);
    std::vector<std::vector<Spot>> spots;
    for (const SurfaceDraw& r : roads)
        spots.push_back(f.spots_above(r.model.transform_point({0, road_geometry(*r.mesh).lowest, 0}).y));
    for (const GroundProgram* p : {shaded, plain}) {
        if (!p) continue;
        f.begin(*p, f.list.world.ground_cover * 0.35f);
        for (std::size_t k = 0; k < roads.size(); ++k) {
            const SurfaceDraw& r = roads[k];
            set_color(p->u.color, r.color);
            bind_texture(r.texture);
            draw_chunks(f, *p, road_geometry(*r.mesh), r.model, [&](Vec3 lo, Vec3 hi) {
                return !shaded || (p == shaded) == GroundFrame::touches(spots[k], lo, hi);
            });
        }
    }
}

void WorldPass::draw_patch(const Geometry& geo, int first, int count) {
    glBindVertexArray(geo.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geo.patch_ibo);
    draw_range(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(count));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geo.ibo);
}

float WorldPass::draw_terrain(GroundFrame& f, const TerrainDraw& t, const GroundProgram* plain,
                              const GroundProgram* shaded, bool& hills_drawn) {
    const bool horizon = !(renderer_.left_out & frame_horizon);
    // A layer without a texture takes the first one's colour; a terrain without any texture
    // is a plain meadow green.
    float colours[12];
    const Vec3 first = t.layers[0] ? mean_colour(t.layers[0]) : Vec3{0.42f, 0.62f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        const auto& layer = t.layers[static_cast<std::size_t>(i)];
        const Vec3 c = layer ? mean_colour(layer) : first;
        colours[i * 3] = c.x; colours[i * 3 + 1] = c.y; colours[i * 3 + 2] = c.z;
    }
    auto set_up = [&](const GroundProgram& p, unsigned lights = ~0u) {
        f.begin(p, f.list.world.ground_cover, lights);
        glUniform3fv(p.u.layer_color, 4, colours);
        glUniform1f(p.u.variation, terrain_variation);
        set_color(p.u.color, Color::white());
        glUniformMatrix4fv(p.u.model, 1, GL_FALSE, t.model.m.data());
    };
    Geometry& geo = terrain_geometry(*t.grid);
    // Spots in the terrain's frame, a translation and a scale.
    std::vector<Spot> spots;
    const float sx = t.model.at(0, 0), sz = t.model.at(2, 2);
    if (shaded && plain && sx > 0 && sz > 0)
        for (Spot s : f.spots_above(t.model.transform_point({0, geo.lowest, 0}).y)) {
            const float tx = t.model.at(0, 3), tz = t.model.at(2, 3);
            spots.push_back({(s.x0 - tx) / sx, (s.z0 - tz) / sz, (s.x1 - tx) / sx, (s.z1 - tz) / sz, s.lights});
        }
    const bool patch = shadow_patch(geo, *t.grid, spots);
    const GroundProgram* p = plain ? plain : shaded;
    if (!p) return WorldPass::straight_down;
    if (patch) {
        int at = 0;
        for (const auto& [lights, count] : geo.shaded_runs) {
            const GroundProgram* q = ground_program(1, std::popcount(lights), f.shadow ? 1 : 0);
            if (q) {
                set_up(*q, lights);
                draw_patch(geo, at, count);
            }
            at += count;
        }
    }
    set_up(*p);
    draw_chunks(f, *p, geo, t.model, [&](Vec3 lo, Vec3 hi) { return f.near_enough(lo, hi); });
    if (geo.rest > 0) draw_patch(geo, geo.shaded, geo.rest);
    if (horizon) {  // the ground past the edges, on the chunks' buffers, lit where a light reaches
        glBindVertexArray(geo.vao);
        const Mat4 clip = f.view_proj * t.model;
        const GroundProgram* lit = f.lit.empty() ? nullptr : ground_program(1, f.points, 0);
        for (const GroundProgram* q : {p, lit}) {
            if (!q) continue;
            if (q != p) set_up(*q);
            for (const Geometry::RingPiece& piece : geo.ring) {
                const Vec3 lo = t.model.transform_point(piece.lo), hi = t.model.transform_point(piece.hi);
                if (box_visible(clip, piece.lo, piece.hi) && f.near_enough(lo, hi) &&
                    (!lit || (q == lit) == GroundFrame::touches(f.lit, lo, hi)))
                    f.add(piece.range.first, piece.range.count);
            }
            f.flush();
        }
    }
    const float fills = ground_fills_below(*t.grid, horizon, geo.lowest, t.model, f.eye, f.near, std::min(f.far, f.fog_reach));
    if (horizon && !hills_drawn && geo.hill_segments > 0) {
        draw_hills(f.list, t, geo, f.view_proj, f.eye, f.far, first);
        hills_drawn = true;
    }
    return fills;
}

void WorldPass::draw_water(const RenderList& list, const Mat4& view_proj, Vec3 eye) {
    if (list.world.water.empty()) return;
    const auto* p = gl::program(water_program_, "water", gl::water_vs, gl::water_fs);
    if (!p) return;
    const gl::WaterUniforms& u = p->u;
    renderer_.set_frame_uniforms(p->id, u, list, view_proj, eye);
    glUniform1f(u.time, list.world.time);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(water_vao_);
    for (const WaterDraw& w : list.world.water) {
        if (!box_visible(view_proj * w.model, {-0.5f, -w.wave_height * 2, -0.5f}, {0.5f, w.wave_height * 2, 0.5f})) continue;
        glUniformMatrix4fv(u.model, 1, GL_FALSE, w.model.m.data());
        glUniform1f(u.wave_height, w.wave_height);
        glUniform1f(u.wave_length, w.wave_length);
        glUniform1f(u.ripple, w.ripple_size);
        glUniform2f(u.flow, w.flow.x, w.flow.y);
        glUniform1f(u.opacity, w.opacity);
        set_color(u.shallow, w.shallow);
        set_color(u.deep, w.deep);
        glUniform1i(u.has_map, w.normal_map ? 1 : 0);
        glUniform1i(u.round, w.round ? 1 : 0);
        bind_texture(w.normal_map);
        glDrawElements(GL_TRIANGLES, water_indices_, GL_UNSIGNED_INT, nullptr);
        ++renderer_.draw_calls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void WorldPass::draw_weather(const RenderList& list, const Mat4& view_proj, Vec3 eye) {
    if (list.world.weather.empty()) return;
    const auto* p = gl::program(weather_program_, "weather", gl::weather_vs, gl::weather_fs);
    if (!p) return;
    const gl::WeatherUniforms& u = p->u;
    glUseProgram(p->id);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.m.data());
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    const Vec3 right = view_axis(list.view, 0), up = view_axis(list.view, 1);
    // The box sits a little ahead of the camera, where drops are seen.
    const Vec3 ahead = view_axis(list.view, 2);
    glUniform3f(u.right, right.x, right.y, right.z);
    glUniform3f(u.up, up.x, up.y, up.z);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(weather_vao_);
    for (const WeatherDraw& w : list.world.weather) {
        const Vec3 centre = eye + ahead * (w.area.z * 0.3f);
        glUniform3f(u.centre, centre.x, centre.y, centre.z);
        glUniform3f(u.area, w.area.x, w.area.y, w.area.z);
        glUniform3f(u.velocity, w.velocity.x, w.velocity.y, w.velocity.z);
        glUniform1f(u.time, list.world.time);
        glUniform1f(u.length, w.length);
        glUniform1f(u.size, w.size);
        glUniform1i(u.snow, w.snow ? 1 : 0);
        glUniform1i(u.has_sprite, w.sprite ? 1 : 0);
        set_color(u.color, w.color);
        bind_texture(w.sprite);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, std::min(w.count, Weather::max_count));
        ++renderer_.draw_calls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
