/*
 * Works out how many screen pixels one canvas unit covers, and from that the canvas's size in
 * units and the transform that makes its world space screen pixels. size and fit both go through
 * scale_factor, so layout and placement agree.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/scenes/registry.h"

namespace engine {

void Canvas::reflect(TypeBuilder<Canvas> t) {
    t.name("Canvas")
        .field("sort_order", &Canvas::sort_order)
        .field("scale_mode", &Canvas::scale_mode)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("screen_match", &Canvas::screen_match)
        .field("match", &Canvas::match)
        .field("constant_scale", &Canvas::constant_scale);
}

float Canvas::scale_factor(Vec2 area) const {
    if (scale_mode == ScaleMode::constant_pixel_size) return constant_scale > 0 ? constant_scale : 1.0f;
    // An empty area or reference gives 1, which avoids a division by zero here and in size.
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || area.x <= 0 || area.y <= 0) return 1.0f;
    const float sw = area.x / reference_resolution.x, sh = area.y / reference_resolution.y;
    // A 1600x720 area against 1280x720 gives 1.25 and 1; the smaller wins and the canvas is
    // 1600x720 units.
    if (screen_match == ScreenMatch::expand) return std::min(sw, sh);
    // Blend in log space so that doubling width and halving height cancel out at match 0.5.
    return std::exp2(lerp(std::log2(sw), std::log2(sh), clamp01(match)));
}

Vec2 Canvas::size(Vec2 area) const {
    float s = scale_factor(area);
    return {area.x / s, area.y / s};
}

void Canvas::fit(Rect area) {
    area_ = area;
    float s = scale_factor({area.width, area.height});
    object().set_rotation(Quat::identity());
    const Vec2 centre = area.center();
    object().set_position({centre.x, centre.y, 0});
    Vec3 parent_scale = object().parent() ? object().parent()->lossy_scale() : Vec3::one();
    auto safe = [](float v) { return v != 0 ? v : 1.0f; };
    // The parent's scale is divided out so that only `s` remains; a zero scale counts as 1.
    object().set_local_scale({s / safe(parent_scale.x), s / safe(parent_scale.y), 1 / safe(parent_scale.z)});
}

}  // namespace engine
