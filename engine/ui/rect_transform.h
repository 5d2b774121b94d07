// RectTransform: a UI element's rectangle, laid out inside its parent's rectangle by anchors,
// pivot, anchored position and size delta. The element's object transform carries the
// result: after layout its local position is the pivot's place in the parent, so rotation and
// scale come from the object, and tweens that move the object move the element.
//
// Canvas space is screen pixels, origin bottom-left, y up (the canvas root is placed and
// scaled so that world x/y of any element are screen pixels).
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x/y: lower-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

class Canvas;

// A named placement in the parent: the anchors and pivot at one point (a corner, an edge's
// middle, the centre) so anchored_position is the margin from it, or stretched along an axis
// (size_delta 0 along it fills the parent).
struct LayoutPreset {
    const char* name;
    Vec2 anchor_min, anchor_max, pivot;
};
// "stretch", "top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom",
// "bottom_right", and the bands "top_wide", "bottom_wide", "left_wide", "right_wide".
const LayoutPreset* find_layout_preset(std::string_view name);
// The preset with exactly these anchors and pivot, if any.
const LayoutPreset* matching_layout_preset(Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot);

class RectTransform : public Component {
public:
    static void reflect(TypeBuilder<RectTransform> t);

    // Scene-set layout (anchors and pivot in 0..1 of the parent's rectangle; sizes in canvas units).
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size_delta{100, 100};
    // Pivot offset from the anchors' reference point. Set it directly; a move of the
    // object itself (a tween) is taken over into it at the next layout.
    Vec2 anchored_position{0, 0};  // canvas units
    // The rectangle in local coordinates, relative to the pivot (like x = -pivot.x * width).
    Rect rect() const;
    Vec2 size() const { Rect r = rect(); return {r.width, r.height}; }
    // Sets the size along both axes, keeping the anchors.
    void set_size(Vec2 size);
    // Takes the preset's anchors and pivot; along a stretched axis size_delta becomes 0.
    void apply_layout(const LayoutPreset& preset);

    // Places the object from the parent's rectangle. The UI system calls this top-down
    // every frame. A new anchored_position wins; otherwise a move made to the object since
    // the last layout becomes the new anchored position.
    void layout();
    // The parent's rectangle (the canvas's for its root), in the parent's local coordinates.
    Rect parent_rect() const;

    // World (screen) corners: lower-left, lower-right, upper-right, upper-left.
    std::array<Vec3, 4> world_corners() const;
    // Screen point (pixels, origin bottom-left) to a point in this rectangle's local
    // coordinates. Fails (nullopt) when the element is not on a canvas, is scaled to
    // nothing, or is turned edge-on so no point of its plane lies under the screen point.
    std::optional<Vec2> screen_to_local(Vec2 screen) const;
    // True when the screen point falls inside the rectangle.
    bool contains_screen_point(Vec2 screen) const;

    Canvas* canvas() const;

private:
    std::optional<Vec3> laid_out_;  // local position written by the last layout
    Vec2 applied_{0, 0};            // anchored position used by the last layout
};

}  // namespace engine
