/*
 * Computes UI rectangles from anchors and places objects to match. Sizes are worked out on demand:
 * rect() asks parent_rect(), which asks the parent's rect(), up to a canvas. layout() turns the
 * anchored position into the object's local position and takes outside moves back into it. World
 * corners and screen hits read the object's pose, so they are current only after the element and
 * its ancestors have been laid out.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/scenes/registry.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Where the pivot sits in the parent's local coordinates when the anchored position is zero.
Vec2 anchor_reference(const RectTransform& r, const Rect& parent) {
    // The pivot picks a point between the anchors. In a parent {-400, -300, 800, 600}, anchors 0
    // to 1 with pivot 0.5 give 0 on x, while top_left gives (-400, 300).
    Vec2 a{lerp(r.anchor_min.x, r.anchor_max.x, r.pivot.x), lerp(r.anchor_min.y, r.anchor_max.y, r.pivot.y)};
    return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

}  // namespace

void RectTransform::reflect(TypeBuilder<RectTransform> t) {
    t.name("RectTransform")
        .field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("size_delta", &RectTransform::size_delta)
        .field("anchored_position", &RectTransform::anchored_position)
        .preset("layout",
                [](RectTransform& rt, const json& j) {
                    if (!j.is_string()) field_type_error("a layout name", j);
                    const LayoutPreset* p = find_layout_preset(j.get<std::string>());
                    if (!p)
                        throw SceneError("unknown layout '" + j.get<std::string>() +
                                         "' (stretch, top_left, top, top_right, left, center, right, bottom_left, "
                                         "bottom, bottom_right, top_wide, bottom_wide, left_wide, right_wide)");
                    rt.apply_layout(*p);
                })
        .tidy([](const RectTransform& rt, json& fields) {
            // Written as its preset when it has one, with only what the preset does not give.
            const LayoutPreset* p = matching_layout_preset(rt.anchor_min, rt.anchor_max, rt.pivot);
            // The center preset equals the members' default anchors and pivot, so it is not
            // written by name. The string_view makes this a comparison of text, not of pointers.
            if (!p || std::string_view(p->name) == "center") return;
            // Starts from the default size_delta (100, 100) and applies the preset, giving what
            // the name alone implies: (0, 100) for top_wide. A stretch element sized (100, 100)
            // must still write its size, since the preset would make it (0, 0).
            RectTransform preset_only;
            preset_only.apply_layout(*p);
            fields.erase("anchor_min");
            fields.erase("anchor_max");
            fields.erase("pivot");
            fields["size_delta"] = json::array({float_json(rt.size_delta.x), float_json(rt.size_delta.y)});
            if (preset_only.size_delta == rt.size_delta) fields.erase("size_delta");
            fields["layout"] = p->name;
        });
}

// A RectTransform on the parent takes precedence over a Canvas there. A canvas of 800 by 600 gives
// {-400, -300, 800, 600}, centred on its origin. With neither, the rectangle is empty and the
// element's size is its size_delta alone.
Rect RectTransform::parent_rect() const {
    Object* p = object().parent();
    if (!p) return {};
    if (auto* pr = p->get_component<RectTransform>()) return pr->rect();
    if (auto* c = p->get_component<Canvas>()) {
        Vec2 s = c->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    return {};
}

namespace {
// Each set of anchors and pivot occurs once, so a match is unambiguous. Lookups return pointers
// into this static table. The error text in reflect repeats the names and has to change with them.
constexpr LayoutPreset k_presets[] = {
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"top_left", {0, 1}, {0, 1}, {0, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"top_right", {1, 1}, {1, 1}, {1, 1}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"bottom_left", {0, 0}, {0, 0}, {0, 0}},
    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"bottom_right", {1, 0}, {1, 0}, {1, 0}},
    {"top_wide", {0, 1}, {1, 1}, {0.5f, 1}},
    {"bottom_wide", {0, 0}, {1, 0}, {0.5f, 0}},
    {"left_wide", {0, 0}, {0, 1}, {0, 0.5f}},
    {"right_wide", {1, 0}, {1, 1}, {1, 0.5f}},
};
}  // namespace

const LayoutPreset* find_layout_preset(std::string_view name) {
    for (const LayoutPreset& p : k_presets)
        if (name == p.name) return &p;
    return nullptr;
}

const LayoutPreset* matching_layout_preset(Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot) {
    for (const LayoutPreset& p : k_presets)
        if (p.anchor_min == anchor_min && p.anchor_max == anchor_max && p.pivot == pivot) return &p;
    return nullptr;
}

void RectTransform::apply_layout(const LayoutPreset& preset) {
    anchor_min = preset.anchor_min;
    anchor_max = preset.anchor_max;
    pivot = preset.pivot;
    // Only a stretched axis loses its size_delta: top_wide fills the width but keeps its height.
    if (anchor_min.x != anchor_max.x) size_delta.x = 0;
    if (anchor_min.y != anchor_max.y) size_delta.y = 0;
}

Rect RectTransform::rect() const {
    Rect p = parent_rect();
    // size_delta is added to the span between the anchors. Across a parent 800 wide, anchors 0 to
    // 1 and -20 give 780, and a pivot of 0.5 puts the left edge at -390.
    float w = p.width * (anchor_max.x - anchor_min.x) + size_delta.x;
    float h = p.height * (anchor_max.y - anchor_min.y) + size_delta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

void RectTransform::set_size(Vec2 size) {
    Rect p = parent_rect();
    // The inverse of rect() for the parent's present size: 300 wide across a stretched 800 stores
    // -500. If the parent is resized later, a stretched element changes size with it.
    size_delta = {size.x - p.width * (anchor_max.x - anchor_min.x), size.y - p.height * (anchor_max.y - anchor_min.y)};
}

void RectTransform::layout() {
    Vec2 ref = anchor_reference(*this, parent_rect());
    Vec3 lp = object().local_position();
    // The object's position is taken over only after a first layout and while anchored_position is
    // unchanged. With the reference at -400 and an anchored x of 20, the object sits at -380; a
    // tween to -350 makes the anchored x 50. If both changed, the object's move is overwritten.
    if (laid_out_ && anchored_position == applied_ && !(lp == *laid_out_))
        anchored_position = {lp.x - ref.x, lp.y - ref.y};
    // Depth is not laid out, so z stays as the object has it.
    Vec3 placed{ref.x + anchored_position.x, ref.y + anchored_position.y, lp.z};
    object().set_local_position(placed);
    // Both values are remembered together so that the next layout can tell an outside move from
    // its own write, even when the parent's size has shifted the reference.
    laid_out_ = placed;
    applied_ = anchored_position;
}

std::array<Vec3, 4> RectTransform::world_corners() const {
    Rect r = rect();
    const Object& o = object();
    // As transform_point for each corner, with the world pose walked up the parents once.
    const Vec3 pos = o.position(), scl = o.lossy_scale();
    const Quat rot = o.rotation();
    auto at = [&](float x, float y) { return pos + rot * engine::scale(scl, {x, y, 0}); };
    return {at(r.x, r.y), at(r.x + r.width, r.y), at(r.x + r.width, r.y + r.height), at(r.x, r.y + r.height)};
}

Canvas* RectTransform::canvas() const { return object().get_component_in_parent<Canvas>(); }

std::optional<Vec2> RectTransform::screen_to_local(Vec2 screen) const {
    if (!canvas()) return std::nullopt;
    const Object& o = object();
    Vec3 s = o.lossy_scale();
    // A scale near zero has no usable inverse for the transform below.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return std::nullopt;
    // The screen point looks along +z; meet the element's plane.
    Vec3 normal = o.rotation() * Vec3::forward();
    Vec3 origin{screen.x, screen.y, 0};
    Vec3 dir = Vec3::forward();
    float denom = dot(dir, normal);
    if (std::fabs(denom) < 1e-4f) return std::nullopt;
    // Solves for the distance at which the ray from the screen point meets the plane through the
    // pivot. For an unturned element denom is 1 and t is simply its z.
    float t = dot(o.position() - origin, normal) / denom;
    Vec3 hit = origin + dir * t;
    Vec3 local = o.inverse_transform_point(hit);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return Vec2{local.x, local.y};
}

bool RectTransform::contains_screen_point(Vec2 screen) const {
    auto local = screen_to_local(screen);
    // A failed conversion counts as a miss; points exactly on an edge count as inside.
    return local && rect().contains(*local);
}

}  // namespace engine
