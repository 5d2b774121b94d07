#include "engine/render/light_reach.h"

#include <cmath>

namespace engine {
namespace {

// A little more than the exact reach, so rounding never drops a pixel the light touches.
constexpr float slack = 1e-3f;

}  // namespace

LightReach::LightReach(const PointLight& light)
    : position_(light.position),
      direction_(light.direction.normalized()),
      range_(std::max(light.range, 1e-3f) * (1 + slack) + slack),
            // A cone wider than a half ball is reckoned as the ball, which holds it.
      spot_(light.spot_cos >= 0 && direction_.length_squared() > 0.5f) {
    const float axis[3] = {direction_.x, direction_.y, direction_.z};
    float lo[3], hi[3];
    const float p[3] = {position_.x, position_.y, position_.z};
    if (spot_) {
        // The cone is within the light and the ball's cap around its axis; the cap reaches
        // furthest along an axis at the point of the cone's rim nearest to that axis.
        const float half = std::acos(std::min(light.spot_cos, 1.0f));
        cos_half_ = std::cos(half);
        sin_half_ = std::sin(half);
        for (int k = 0; k < 3; ++k) {
            auto furthest = [&](float along) {  // along: the cosine between the spot and +/- the axis
                const float apart = std::acos(std::clamp(along, -1.0f, 1.0f));
                return range_ * (apart <= half ? 1.0f : std::max(std::cos(apart - half), 0.0f));
            };
            hi[k] = p[k] + furthest(axis[k]) + slack;
            lo[k] = p[k] - furthest(-axis[k]) - slack;
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] - range_;
            hi[k] = p[k] + range_;
        }
    }
    lo_ = {lo[0], lo[1], lo[2]};
    hi_ = {hi[0], hi[1], hi[2]};
}

bool LightReach::reaches(Vec3 centre, float radius) const {
    const Vec3 v = centre - position_;
    const float d2 = v.length_squared();
    radius += slack;
    if (d2 > (range_ + radius) * (range_ + radius)) return false;
    if (!spot_) return true;
    // A ball against a cone: past its apex (behind the light), or further from the cone's
    // surface than its radius, on the outside.
    const float along = dot(v, direction_);
    if (along < -radius) return false;
    const float across = std::sqrt(std::max(d2 - along * along, 0.0f));
    return cos_half_ * across - sin_half_ * along <= radius;
}

}  // namespace engine
