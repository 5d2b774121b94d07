// Canvas: the root of a UI tree, drawn over the 3D view. With `scale_with_screen`, the
// canvas has the reference resolution's size scaled to fit its area (blending between
// matching width and height by `match`), so layouts made for 1280x720 keep their look at
// any window size. Its area is the screen less the safe-area insets (a shown banner's strip,
// a phone's notch): the canvas lays out there as it would in a window of that size.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Screen pixels along each edge of the window that the canvases leave to something else.
struct EdgeInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const EdgeInsets&) const = default;
};

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas> t);

    enum class ScaleMode { constant_pixel_size, scale_with_screen };

    int sort_order = 0;  // higher draws on top and is hit first
    ScaleMode scale_mode = ScaleMode::scale_with_screen;
    Vec2 reference_resolution{1280, 720};
    float match = 0.5f;  // 0: match width, 1: match height
    float constant_scale = 1.0f;

    // Canvas units to screen pixels, laid out in an area of this many pixels.
    float scale_factor(Vec2 area) const;
    // Size of the canvas in canvas units for such an area.
    Vec2 size(Vec2 area) const;
    // Places and scales the canvas object over `area` (screen pixels, origin bottom-left) so
    // its world space is screen pixels; the UI system calls this before laying out the elements.
    void fit(Rect area);
    // The area of the last fit, and the canvas's size in canvas units there.
    Rect area() const { return area_; }
    Vec2 size() const { return size({area_.width, area_.height}); }

private:
    Rect area_{0, 0, 1280, 720};
};

}  // namespace engine
