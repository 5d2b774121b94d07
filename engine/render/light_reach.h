// Where a point or spot light's light can fall. The lit shaders' falloff is exactly zero from
// the light's range on, and a spot's exactly zero outside its cone, so a surface the reach
// misses looks the same drawn without the light: a software rasteriser then skips the
// light's cost on most of a night frame's pixels.
#pragma once
#include "engine/core/math.h"
#include "engine/render/render_list.h"

namespace engine {

class LightReach {
public:
    explicit LightReach(const PointLight& light);

    // Whether any point of the ball may take some of the light.
    bool reaches(Vec3 centre, float radius) const;
    // Whether the box (lo, hi) overlaps the one holding the light's reach.
    bool overlaps(Vec3 lo, Vec3 hi) const {
        return lo.x <= hi_.x && lo_.x <= hi.x && lo.y <= hi_.y && lo_.y <= hi.y && lo.z <= hi_.z && lo_.z <= hi.z;
    }
    // A box holding every point that takes some of the light.
    Vec3 lo() const { return lo_; }
    Vec3 hi() const { return hi_; }

private:
    Vec3 position_, direction_;
    float range_;
    bool spot_;
    float cos_half_ = -1, sin_half_ = 0;  // the cone's half angle, for a spot
    Vec3 lo_, hi_;
};

}  // namespace engine
