// The UI as a player sees it: every element of a set of canvases in draw order, with its screen
// box cut by the RectMasks above it, and whether a graphic drawn later hides it. The UI system
// keeps the keyboard focus off hidden widgets with it; the layout check asks it which widgets a
// player can press or must read, also for panels that are not shown at the moment ("as shown").
#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A screen box, pixels from the bottom-left.
struct ScreenBox {
    Vec2 min, max;
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    ScreenBox cut(const ScreenBox& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
};

// The bounds of an element's rectangle on the screen.
ScreenBox screen_box(const RectTransform& r);

// Whether an object is drawn, by its own flag (its parents are asked on the way down); empty:
// its active flag.
using ShownTest = std::function<bool(const Object&)>;

// Fits the canvases to `area` and lays out the rectangles of what `shown` lets through, top-down.
void lay_out(const std::vector<Canvas*>& canvases, Rect area, const ShownTest& shown = nullptr);

// A widget a player can press: an enabled, interactable Selectable, or a component that takes
// pointer events.
bool pressable(const Object& o);
// A text a player must read: an enabled Text with something in it that is not see-through.
bool readable(const Text& t);

class UiSight {
public:
    // Where a text's glyphs land in its element's screen box; empty: the whole box.
    using TextBox = std::function<ScreenBox(const Text&, const std::array<Vec2, 4>& corners)>;

    // The canvases, bottom first, as drawn after lay_out.
    explicit UiSight(const std::vector<Canvas*>& canvases, const ShownTest& shown = nullptr, TextBox text_box = nullptr);

    struct Element {
        Object* object;
        std::array<Vec2, 4> corners;    // on screen: lower-left, lower-right, upper-right, upper-left
        std::optional<ScreenBox> clip;  // what the RectMasks above it leave
        ScreenBox box;                  // its corners' bounds, cut by the clip (empty: masked away)
        std::size_t subtree_end;        // index past its last descendant
    };
    // Drawn elements (those with a RectTransform), in draw order, parents before children.
    const std::vector<Element>& elements() const { return elements_; }
    const Element* find(const Object* o) const;

    // A raycast-target graphic drawn later, outside the element's own subtree, lies over the
    // middle of its box: presses there go elsewhere.
    bool hidden_from_pointer(const Element& e) const { return covered(e, e.box.centre(), true); }
    // An opaque image drawn later, outside its subtree, lies over the middle of `box`.
    bool hidden_from_eye(const Element& e, const ScreenBox& box) const { return covered(e, box.centre(), false); }
    // The box of a text's glyphs, cut by its masks.
    ScreenBox text_box(const Element& e, const Text& t) const;

private:
    bool covered(const Element& e, Vec2 at, bool pointer) const;

    TextBox text_box_;
    std::vector<Element> elements_;
    std::unordered_map<const Object*, std::size_t> index_;
};

}  // namespace engine
