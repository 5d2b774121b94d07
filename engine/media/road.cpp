/*
 * Turns a list of points into a textured road ribbon and levels the ground beneath it. The points
 * become a smooth curve, which start() hands in world space to the terrain as a band to flatten;
 * build() lays rows of five vertices along the same curve, at the terrain's height where there is
 * one. The mesh is built on demand by mesh() whenever the dirty flag is set, so start() raises
 * that flag again after it has changed the ground.
 */
#include "engine/media/road.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/media/asset_codecs.h"
#include "engine/media/terrain.h"
#include "engine/scenes/registry.h"

namespace engine {
namespace {

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vec3 catmull_rom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Metres of flattened verge beyond the shoulders, so the ground meets the road level.
constexpr float verge = 0.6f;
// Across the ribbon: shoulder outer edge, road edge, centre, road edge, shoulder outer edge.
constexpr float section_u[5] = {0.0f, 0.125f, 0.5f, 0.875f, 1.0f};

}  // namespace

std::vector<Vec3> smooth_path(const std::vector<Vec3>& points, float spacing, bool closed) {
    // Repeated points would give a zero tangent; drop them first.
    std::vector<Vec3> p;
    for (Vec3 q : points)
        if (p.empty() || (q - p.back()).length_squared() > 1e-6f) p.push_back(q);
    if (closed && p.size() > 2 && (p.front() - p.back()).length_squared() < 1e-6f) p.pop_back();
    if (p.size() < 2) return p;
    const int n = static_cast<int>(p.size());
    const int segments = closed ? n : n - 1;
    auto at = [&](int i) {
        // The added n keeps a negative index in range: with n = 4, i = -1 gives 3, the last point.
        if (closed) return p[static_cast<std::size_t>(((i % n) + n) % n)];
        return p[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    std::vector<Vec3> out{p.front()};
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = at(i), b = at(i + 1);
        // Clamped ends mirror the neighbour so the curve leaves the end point straight.
        const Vec3 before = (!closed && i == 0) ? a * 2 - b : at(i - 1);
        const Vec3 after = (!closed && i + 1 == n - 1) ? b * 2 - a : at(i + 2);
        // Rounded up, so a 5 m chord at a spacing of 2 makes 3 steps of about 1.67 m; the floor of
        // 0.1 keeps a zero spacing from dividing by zero.
        const int steps = std::max(1, static_cast<int>(std::ceil((b - a).length() / std::max(spacing, 0.1f))));
        for (int s = 1; s <= steps; ++s) out.push_back(catmull_rom(before, a, b, after, static_cast<float>(s) / steps));
    }
    return out;
}

void Road::reflect(TypeBuilder<Road> t) {
    t.name("Road")
        .field("points", &Road::points)
        .field("width", &Road::width)
        .field("shoulder", &Road::shoulder)
        .field("camber", &Road::camber)
        .field("lift", &Road::lift)
        .field("repeat_length", &Road::repeat_length)
        .field("closed", &Road::closed)
        .field("follow_terrain", &Road::follow_terrain)
        .field("texture", &Road::texture)
        .field("color", &Road::color);
}

std::vector<Vec3> Road::centre_line() const { return smooth_path(points, 2.0f, closed); }

Terrain* Road::terrain() const {
    if (points.empty()) return nullptr;
    const Vec3 first = object().transform_point(points.front());
    for (Object* root : engine().root_objects())
        for (Terrain* t : root->get_components_in_children<Terrain>())
            if (t->enabled() && t->contains(first.x, first.z)) return t;
    return nullptr;
}

void Road::start() {
    // The band may be added only once, as the terrain keeps every one it is given; without a
    // terrain the flag stays unset and a later start() tries again.
    if (levelled_ || !follow_terrain) return;
    Terrain* t = terrain();
    if (!t) return;
    TerrainFlatten band;
    for (Vec3 p : centre_line()) band.points.push_back(object().transform_point(p));
    // With the default fields this is 7 + 2.4 + 1.2 = 10.6 m flat, blending out over 7 m.
    band.width = width + 2 * shoulder + 2 * verge;
    band.blend = std::max(4.0f, width);
    t->flatten_along(std::move(band));
    levelled_ = true;
    dirty_ = true;
}

const SurfaceMesh& Road::mesh() const {
    if (dirty_) build();
    return mesh_;
}

void Road::build() const {
    dirty_ = false;
    SurfaceMesh& m = mesh_;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.indices.clear();
    std::vector<Vec3> line = centre_line();
    if (closed && line.size() > 2) line.push_back(line.front());
    // Set before the early return, so a ribbon that has become empty also shows a new version.
    m.version = next_surface_build();
    if (line.size() < 2) return;

    Terrain* ground = follow_terrain ? terrain() : nullptr;
    if (ground)
        for (Vec3& p : line) {
            const Vec3 w = object().transform_point(p);
            // Only y changes: the ground height is taken in world space and brought back to the
            // object's frame.
            p.y = object().inverse_transform_point({w.x, ground->height_at(w.x, w.z), w.z}).y;
        }

    const float half = std::max(width, 0.5f) * 0.5f, outer = half + std::max(shoulder, 0.0f);
    const float offsets[5] = {-outer, -half, 0, half, outer};
    const float rise = camber * half;
    // Default fields give a half width of 3.5 and a centre 0.07 m above the road edges.
    const float drops[5] = {-0.04f, 0, rise, 0, -0.04f};
    float along = 0;
    const std::size_t count = line.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Tangent from the neighbours; a closed road's seam uses the same one at both ends.
        Vec3 prev = i > 0 ? line[i - 1] : (closed ? line[count - 2] : line[i]);
        Vec3 next = i + 1 < count ? line[i + 1] : (closed ? line[1] : line[i]);
        Vec3 t{next.x - prev.x, 0, next.z - prev.z};
        // Points stacked above each other leave no horizontal direction, so a fixed one stands in.
        t = t.length_squared() > 1e-8f ? t.normalized() : Vec3::forward();
        const Vec3 right{t.z, 0, -t.x};
        if (i > 0) along += (line[i] - line[i - 1]).length();
        const float v = along / std::max(repeat_length, 0.5f);
        const float slope_y = (next.y - prev.y) / std::max(Vec3{next.x - prev.x, 0, next.z - prev.z}.length(), 1e-3f);
        for (int k = 0; k < 5; ++k) {
            m.positions.push_back(line[i] + right * offsets[k] + Vec3{0, lift + drops[k], 0});
            m.uvs.push_back({section_u[k], v});
            // Across, each side leans by its camber or shoulder drop; along, the road's slope.
            const float across = k == 2 ? 0 : (k < 2 ? -1.0f : 1.0f) * (k == 0 || k == 4 ? 0.06f : camber);
            m.normals.push_back((Vec3{0, 1, 0} + right * across - t * slope_y).normalized());
        }
    }
    for (std::uint32_t s = 0; s + 1 < static_cast<std::uint32_t>(count); ++s)
        for (std::uint32_t k = 0; k < 4; ++k) {
            // Rows hold five vertices, so b is the vertex straight ahead of a: the first quad is
            // 0, 5, 6 and 0, 6, 1.
            const std::uint32_t a = s * 5 + k, b = a + 5;
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
}

}  // namespace engine
