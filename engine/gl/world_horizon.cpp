// The world pass's horizon: a terrain's ground beyond its edges, drawn with the terrain's own
// program and buffers, and the hills round the horizon, drawn in the haze near the far plane.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/media/terrain.h"
#include "engine/gl/shader_sources.h"
#include "engine/gl/world_pass.h"

namespace engine {
namespace {

// Where the two ridges stand, as shares of the far plane's distance: near enough to be drawn,
// far enough that driving about never brings them closer (they keep their distance from the eye).
constexpr float near_ridge_at = 0.72f, far_ridge_at = 0.9f;
// How much of a ridge's own colour shows through the haze on a clear day, at its crest.
constexpr float near_ridge_shows = 0.45f, far_ridge_shows = 0.3f;
// The fog distance of a clear day; thicker air (rain, snow) hides the hills more.
constexpr float clear_day_fog = 300;

}  // namespace

void WorldPass::add_horizon(const TerrainGrid& g, Geometry& geo, std::vector<float>& v, std::vector<std::uint32_t>& idx) {
    const TerrainRing& r = g.ring;
    if (r.empty()) return;
    const auto first_vertex = static_cast<std::uint32_t>(v.size() / 10);
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
        const Vec3 p = r.positions[i], n = r.normals[i];
        const auto& w = r.weights[i];
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, w[0], w[1], w[2], w[3]});
    }
    auto piece = [&](auto begin, auto end) {
        if (begin == end) return;
        Geometry::RingPiece& p = geo.ring.emplace_back();
        p.range.first = static_cast<std::uint32_t>(idx.size());
        p.lo = r.positions[*begin];
        p.hi = p.lo;
        for (auto i = begin; i != end; ++i) {
            idx.push_back(first_vertex + *i);
            const Vec3 q = r.positions[*i];
            p.lo = {std::min(p.lo.x, q.x), std::min(p.lo.y, q.y), std::min(p.lo.z, q.z)};
            p.hi = {std::max(p.hi.x, q.x), std::max(p.hi.y, q.y), std::max(p.hi.z, q.z)};
        }
        p.range.count = static_cast<std::uint32_t>(idx.size()) - p.range.first;
    };
    for (std::size_t k = 0; k + 1 < r.pieces.size(); ++k) piece(r.indices.begin() + r.pieces[k], r.indices.begin() + r.pieces[k + 1]);
    piece(r.skirt.begin(), r.skirt.end());

    // The ridges bearing by bearing, the near one first (it hides parts of the far one): a
    // band from a foot a little under the ground, wholly in the haze, to the crest, which shows
    // the most. Per vertex: bearing (x, z on the unit circle, times the ridge's share of the
    // far distance), height above the ring's base, and how much of the ridge shows.
    const TerrainHills& h = g.hills;
    const std::size_t n = std::min(h.near_ridge.size(), h.far_ridge.size());
    if (n == 0) return;
    std::vector<float> hills;
    hills.reserve(n * 12 * 4);
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& [heights, at, shows] : {std::tuple{&h.near_ridge, near_ridge_at, near_ridge_shows},
                                                 std::tuple{&h.far_ridge, far_ridge_at, far_ridge_shows}})
            for (const auto& [step, crest] : {std::pair{0, false}, {1, false}, {0, true}, {1, false}, {1, true}, {0, true}}) {
                const std::size_t k = (i + static_cast<std::size_t>(step)) % n;
                const float a = 2 * k_pi * static_cast<float>(i + static_cast<std::size_t>(step)) / static_cast<float>(n);
                hills.insert(hills.end(), {std::sin(a) * at, crest ? (*heights)[k] : -2.0f, std::cos(a) * at, crest ? shows : 0.0f});
            }
    glGenVertexArrays(1, &geo.hills_vao);
    glBindVertexArray(geo.hills_vao);
    glGenBuffers(1, &geo.hills_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, geo.hills_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(hills.size() * sizeof(float)), hills.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindVertexArray(0);
    geo.hill_segments = static_cast<int>(n);
}

void WorldPass::draw_hills(const RenderList& list, const TerrainDraw& t, const Geometry& geo, const Mat4& view_proj,
                           Vec3 eye, float far, Vec3 land) {
    if (geo.hill_segments == 0) return;
    const auto* p = gl::program(hills_program_, "hills", gl::hills_vs, gl::sky_fs);
    if (!p) return;
    glUseProgram(p->id);
    const gl::HillsUniforms& u = p->u;
    // Lit as level ground by the sky and a share of the sun, and whitened by snow like the rest.
    const WorldList& w = list.world;
    const float sun = std::max(-list.sun_direction.normalized().y, 0.0f) * list.sun_intensity * 0.8f;
    Vec3 albedo = land * 0.8f;
    albedo = albedo + (Vec3{0.93f, 0.95f, 0.99f} - albedo) * std::clamp(w.ground_cover, 0.0f, 1.0f);
    const Vec3 light{(list.ambient.r + list.sun_color.r * sun) * list.exposure, (list.ambient.g + list.sun_color.g * sun) * list.exposure,
                     (list.ambient.b + list.sun_color.b * sun) * list.exposure};
    const float clear = list.fog_distance > 0 ? std::clamp(list.fog_distance / clear_day_fog, 0.2f, 1.0f) : 1.0f;
    const float base = t.model.transform_point({0, t.grid->ring.base, 0}).y;
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, view_proj.m.data());
    glUniform4f(u.centre, eye.x, base, eye.z, far);
    glUniform3f(u.land, albedo.x * light.x, albedo.y * light.y, albedo.z * light.z);
    glUniform3f(u.fog_color, list.sky.r, list.sky.g, list.sky.b);
    glUniform1f(u.clear, clear);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(geo.hills_vao);
    // Only the bearings the view can take in: a software rasteriser pays for every sliver. Seen
    // from a camera tilted up or down the horizon spreads wider than the field of view.
    const Vec3 ahead = view_axis(list.view, 2);
    const float flat = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    const float wide = 1.5f / std::max(std::abs(list.projection.at(0, 0)), 1e-3f);
    const float half = flat > 0.1f ? std::atan(wide / flat) + 0.1f : k_pi;
    const float facing = std::atan2(ahead.x, ahead.z);
    const int n = geo.hill_segments;
    const float per = static_cast<float>(n) / (2 * k_pi);  // segments per radian
    const int from = static_cast<int>(std::floor((facing - half) * per));
    int left = std::min(n, static_cast<int>(std::ceil((facing + half) * per)) - from);
    // From the first segment in view round to the last, past the end back to the start.
    for (int start = ((from % n) + n) % n; left > 0; start = 0) {
        const int run = std::min(left, n - start);
        glDrawArrays(GL_TRIANGLES, start * 12, run * 12);
        ++renderer_.draw_calls_;
        left -= run;
    }
    glEnable(GL_CULL_FACE);
}

}  // namespace engine
