/*
 * Tests a position against the fall height first, then against its ground distance to one path
 * segment after another, stopping at the first that is near enough.
 */
#include "engine/scenes/registry.h"
#include "game/missions/drivable_area.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {
float distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dz = b.y - a.y;
    const float len2 = dx * dx + dz * dz;
    // The clamp keeps the nearest point on the segment: for a (0,0), b (10,0) and p (13,4), 1.3
    // becomes 1 and the distance is 5. A segment of no length measures to a.
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dz));
}
}  // namespace

void DrivableArea::reflect(engine::TypeBuilder<DrivableArea> t) {
    t.name("DrivableArea")
        .field("paths", &DrivableArea::paths)
        .field("margin", &DrivableArea::margin)
        .field("floor", &DrivableArea::floor);
}

std::string_view DrivableArea::outside(engine::Vec3 p) const {
    if (p.y < floor) return fell_text;
    const Vec2 at{p.x, p.z};
    bool any = false;
    for (const auto& path : paths)
        for (size_t k = 0; k < path.size(); ++k) {
            any = true;
            // The last point is paired with itself, so a path of one point still covers a disc.
            const Vec2 b = path[k + 1 < path.size() ? k + 1 : k];
            if (distance_to_segment(at, path[k], b) <= margin) return {};
        }
    return any ? left_text : std::string_view{};
}
