// The ground beyond a terrain's edges and the hills round the horizon (Terrain::horizon,
// Terrain::horizon_hills): built with the grid, from its edge samples and its seed.
#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/media/terrain.h"

namespace engine {
namespace {

constexpr float ring_blend = 100;  // metres beyond the edge over which the ground eases to its base
constexpr int piece_samples = 32;  // edge samples along a piece of the ring
constexpr int ridge_points = 180;  // bearings round the horizon

float smooth_step(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// The grid's edge samples, walked once round: along -z (x rising), +x, +z, -x; each side's
// first sample is its corner. Each comes with the direction it is pushed out in.
struct Loop {
    std::vector<int> samples;   // grid indices
    std::vector<Vec2> outward;  // (x, z): a side's normal, or a corner's diagonal
};

Loop edge_loop(const TerrainGrid& g) {
    Loop loop;
    const int n = g.resolution, side = n - 1;
    const Vec2 normals[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < side; ++t) {
            int x = 0, z = 0;
            switch (k) {
                case 0: x = t, z = 0; break;
                case 1: x = side, z = t; break;
                case 2: x = side - t, z = side; break;
                default: x = 0, z = side - t; break;
            }
            loop.samples.push_back(g.index(x, z));
            loop.outward.push_back(t == 0 ? normals[k] + normals[(k + 3) % 4] : normals[k]);
        }
    return loop;
}

// A periodic ridge: `points` heights in [0, 1] from sines of whole periods round the circle.
std::vector<float> ridge(int points, int seed, int first_period, int periods, float roughness) {
    std::vector<float> out(static_cast<std::size_t>(points), 0);
    float total = 0;
    for (int k = 0; k < periods; ++k) {
        const float period = static_cast<float>(first_period + k * (k + 2));
        const float phase = terrain_noise(static_cast<float>(k) * 7.1f, 0.5f, seed) * 2 * k_pi * 4;
        const float amp = std::pow(roughness, static_cast<float>(k));
        total += amp;
        for (int i = 0; i < points; ++i) {
            const float a = 2 * k_pi * static_cast<float>(i) / static_cast<float>(points);
            out[static_cast<std::size_t>(i)] += amp * (0.5f + 0.5f * std::sin(period * a + phase));
        }
    }
    for (float& h : out) h /= total;
    return out;
}

}  // namespace

void Terrain::build_ring() const {
    TerrainGrid& g = grid_;
    g.ring = TerrainRing{};
    const float reach = horizon / std::max({std::abs(object().lossy_scale().x), std::abs(object().lossy_scale().z), 1e-3f});
    if (!(reach > 0) || g.resolution < 2) return;
    TerrainRing& r = g.ring;
    r.reach = reach;
    const Loop loop = edge_loop(g);
    const int count = static_cast<int>(loop.samples.size()), side = g.resolution - 1;
    for (int s : loop.samples) r.base += g.heights[static_cast<std::size_t>(s)];
    r.base /= static_cast<float>(count);

    // Rows out from the edge, each with its stride along the loop: cells grow with distance
    // (about half of it across), and every row keeps the four corners.
    std::vector<float> offsets{0};
    for (float o : {ring_blend, 350.0f})
        if (o < reach * 0.8f) offsets.push_back(o);
    offsets.push_back(reach);
    const Vec2 o = g.origin();
    std::vector<std::vector<std::pair<int, std::uint32_t>>> rows;  // (loop index, vertex) per row
    r.top = -1e30f;
    for (float off : offsets) {
        const int stride = std::max(1, static_cast<int>(off * 0.5f / g.cell));
        const float t = smooth_step(off / ring_blend);
        auto& row = rows.emplace_back();
        for (int i = 0; i < count; ++i) {
            if (i % stride != 0 && i % side != 0) continue;
            const auto s = static_cast<std::size_t>(loop.samples[static_cast<std::size_t>(i)]);
            const int ix = static_cast<int>(s) % g.resolution, iz = static_cast<int>(s) / g.resolution;
            const Vec2 out = loop.outward[static_cast<std::size_t>(i)] * off;
            const float h = lerp(g.heights[s], r.base, t);
            r.positions.push_back({o.x + static_cast<float>(ix) * g.cell + out.x, h, o.y + static_cast<float>(iz) * g.cell + out.y});
            r.normals.push_back(lerp(g.normals[s], Vec3::up(), t).normalized());
            const auto& w = g.weights[s];
            r.weights.push_back({lerp(w[0], 1.0f, t), w[1] * (1 - t), w[2] * (1 - t), w[3] * (1 - t)});
            r.top = std::max(r.top, h);
            row.emplace_back(i, static_cast<std::uint32_t>(r.positions.size() - 1));
        }
    }

    // Neighbouring rows zipped together along the loop, each triangle wound clockwise seen from
    // above like the grid's cells.
    const int per_row = (count + piece_samples - 1) / piece_samples;
    std::vector<std::vector<std::uint32_t>> pieces(static_cast<std::size_t>(per_row) * (rows.size() - 1));
    std::size_t piece_row = 0;
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, int loop_index) {
        const Vec3 pa = r.positions[a], pb = r.positions[b], pc = r.positions[c];
        const float turn = (pb.x - pa.x) * (pc.z - pa.z) - (pb.z - pa.z) * (pc.x - pa.x);
        auto& out = pieces[piece_row + static_cast<std::size_t>(std::min(per_row - 1, loop_index / piece_samples))];
        if (turn < 0) out.insert(out.end(), {a, b, c});
        else out.insert(out.end(), {a, c, b});
    };
    for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
        piece_row = k * static_cast<std::size_t>(per_row);
        const auto &inner = rows[k], &outer = rows[k + 1];
        // Past the last point each row closes on its first, one lap on.
        auto at = [&](const auto& row, std::size_t i) {
            return i < row.size() ? row[i] : std::pair{row[i - row.size()].first + count, row[i - row.size()].second};
        };
        std::size_t a = 0, b = 0;
        while (a < inner.size() || b < outer.size()) {
            const auto pa = at(inner, a), pb = at(outer, b), na = at(inner, a + 1), nb = at(outer, b + 1);
            if (b >= outer.size() || (a < inner.size() && na.first <= nb.first)) {
                triangle(pa.second, na.second, pb.second, pa.first);
                ++a;
            } else {
                triangle(pa.second, nb.second, pb.second, pb.first);
                ++b;
            }
        }
    }
    for (const auto& piece : pieces) {
        r.pieces.push_back(static_cast<std::uint32_t>(r.indices.size()));
        r.indices.insert(r.indices.end(), piece.begin(), piece.end());
    }
    r.pieces.push_back(static_cast<std::uint32_t>(r.indices.size()));

    // The skirt: as deep as row 0 leaves the line through every other sample.
    const auto& edge = rows.front();
    float drop = 0;
    for (std::size_t i = 1; i < edge.size(); i += 2) {
        const float mid = 0.5f * (r.positions[edge[i - 1].second].y + r.positions[edge[(i + 1) % edge.size()].second].y);
        drop = std::max(drop, std::abs(r.positions[edge[i].second].y - mid));
    }
    if (drop > 1e-4f) {
        drop += 0.02f * g.cell;  // and a little more, for the rasteriser's rounding
        const auto first = static_cast<std::uint32_t>(r.positions.size());
        for (const auto& [i, v] : edge) {
            r.positions.push_back(r.positions[v] - Vec3{0, drop, 0});
            r.normals.push_back(r.normals[v]);
            r.weights.push_back(r.weights[v]);
        }
        for (std::size_t i = 0; i < edge.size(); ++i) {
            const std::uint32_t a = edge[i].second, b = edge[(i + 1) % edge.size()].second;
            const std::uint32_t sa = first + static_cast<std::uint32_t>(i), sb = first + static_cast<std::uint32_t>((i + 1) % edge.size());
            r.skirt.insert(r.skirt.end(), {a, b, sa, sa, b, sb, a, sa, b, b, sa, sb});
        }
    }
}

void Terrain::build_hills() const {
    TerrainHills& h = grid_.hills;
    h = TerrainHills{};
    if (!(horizon_hills > 0) || grid_.ring.empty()) return;
    const std::vector<float> far = ridge(ridge_points, seed + 31, 2, 5, 0.55f);
    const std::vector<float> near = ridge(ridge_points, seed + 57, 3, 6, 0.6f);
    for (float v : far) h.far_ridge.push_back(horizon_hills * (0.3f + 0.7f * v));
    // The nearer hills are wooded: crowns of trees break their outline.
    for (std::size_t i = 0; i < near.size(); ++i) {
        const float crowns = terrain_noise(static_cast<float>(i) * 0.9f, 3.3f, seed + 5);
        h.near_ridge.push_back(horizon_hills * (0.12f + 0.38f * near[i] + 0.06f * crowns));
    }
}

}  // namespace engine
