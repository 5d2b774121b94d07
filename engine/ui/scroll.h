// A scrolling list: RectMask keeps what its children draw (and what they can be hit at) inside
// its own rectangle; ScrollRect moves its `content` up and down inside its rectangle, by drag
// or mouse wheel, so a list taller than the panel shows part at a time.
#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class RectMask : public Component {
public:
    static void reflect(TypeBuilder<RectMask> t);

};

class ScrollRect : public Component {
public:
    static void reflect(TypeBuilder<ScrollRect> t);

    Ref<RectTransform> content;     // stacked top-down from its top edge
    float scroll_sensitivity = 40;  // canvas units per wheel notch

    // How far the content is scrolled, in canvas units: 0 shows its top, max_offset() its end.
    float offset() const { return offset_; }
    float max_offset() const;
    // Positive: towards the end of the content. Clamped to the content.
    void scroll_by(float canvas_units);
    // Scrolls just enough that a span of the content (screen pixels, bottom and top) shows
    // inside this rectangle: keys walking a list bring the focused entry into view.
    void reveal(float screen_bottom, float screen_top);

    void on_pointer_drag(const PointerEvent& e) override;
    void update() override { scroll_by(0); }  // the content may have grown or shrunk

private:
    // Screen pixels per canvas unit at this element (0 before the first layout).
    float pixels_per_unit() const;
    float offset_ = 0;
    bool base_known_ = false;
    float base_y_ = 0;  // the content's anchored y at offset 0
};

}  // namespace engine
