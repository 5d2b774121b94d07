/*
 * Scrolls a list by shifting its content's anchored y. Drags, reveal() and the per-frame update
 * all go through scroll_by(), which keeps the offset between 0 and max_offset(). Extents are
 * measured from world corners in screen pixels and divided by pixels_per_unit(), so they reflect
 * the last layout.
 */
#include "engine/ui/scroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/scenes/registry.h"

namespace engine {

void ScrollRect::reflect(TypeBuilder<ScrollRect> t) {
    t.name("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("scroll_sensitivity", &ScrollRect::scroll_sensitivity);
}

float ScrollRect::pixels_per_unit() const {
    auto* r = object().get_component<RectTransform>();
    // Zero means there is no usable scale; callers test for it before dividing.
    if (!r || r->rect().height <= 0) return 0;
    auto c = r->world_corners();
    return std::fabs(c[3].y - c[0].y) / r->rect().height;
}

float ScrollRect::max_offset() const {
    RectTransform* c = content.get();
    auto* view = object().get_component<RectTransform>();
    const float ppu = pixels_per_unit();
    if (!c || !view || ppu <= 0) return 0;
    // The content's extent: from its top edge down to the lowest of its active entries.
    float top = -1e30f;
    for (Vec3 p : c->world_corners()) top = std::max(top, p.y);
    // Starting at the top gives content without active entries an extent of zero.
    float bottom = top;
    for (Object* child : c->object().children()) {
        if (!child->active_self()) continue;
        if (auto* r = child->get_component<RectTransform>())
            for (Vec3 p : r->world_corners()) bottom = std::min(bottom, p.y);
    }
    // With top 900, bottom 100 and 2 pixels per unit the extent is 400; a view 300 high leaves 100
    // to scroll.
    const float extent = (top - bottom) / ppu;
    return std::max(0.0f, extent - view->rect().height);
}

void ScrollRect::scroll_by(float canvas_units) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(canvas_units)) return;
    // The content's y at the first call becomes the position for offset 0.
    if (!base_known_) {
        base_y_ = c->anchored_position.y;
        base_known_ = true;
    }
    // Even a step of 0 clamps again, so an offset of 100 drops to 40 when shrinking content lowers
    // the maximum to 40.
    const float next = std::clamp(offset_ + canvas_units, 0.0f, max_offset());
    if (next == offset_ && c->anchored_position.y == base_y_ + offset_) return;
    offset_ = next;
    c->anchored_position = {c->anchored_position.x, base_y_ + offset_};
}

void ScrollRect::reveal(float bottom, float top) {
    auto* view = object().get_component<RectTransform>();
    const float ppu = pixels_per_unit();
    if (!view || ppu <= 0) return;
    auto c = view->world_corners();
    const float view_bottom = std::min(c[0].y, c[3].y), view_top = std::max(c[0].y, c[3].y);
    // The top is tested first, so an entry overshooting both edges is aligned by its top.
    if (top > view_top) scroll_by(-(top - view_top) / ppu);
    else if (bottom < view_bottom) scroll_by((view_bottom - bottom) / ppu);
}

void ScrollRect::on_pointer_drag(const PointerEvent& e) {
    const float ppu = pixels_per_unit();
    if (ppu > 0) scroll_by(e.delta.y / ppu);  // the content follows the finger
}

void RectMask::reflect(TypeBuilder<RectMask> t) {
    t.name("RectMask");
}

}  // namespace engine
