// Canvas: the root of a UI tree, drawn over the 3D view. With `scale_with_screen`, the
// canvas has the reference resolution's size scaled to its area, so layouts made for 1280x720
// keep their look at any window size. By default it expands: scaled to fit the area, it is
// never narrower nor lower than the reference, so a layout made for 1280x720 fits whole on a
// 20:9 phone (wider) and a 4:3 tablet (taller) alike, the extra room going to the edges it is
// anchored to. Else it blends between matching width and height by `match`. Its area is the screen less the safe-area insets (a shown banner's strip,
// a phone's notch): the canvas lays out there as it would in a window of that size.
#pragma once
#include "engine/core/component.h"
#include "engine/core/edge_insets.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas> t);

    enum class ScaleMode { constant_pixel_size, scale_with_screen };
    enum class ScreenMatch { width_or_height, expand };

    int sort_order = 0;                    // draw order: higher draws on top and is hit first
    ScaleMode scale_mode = ScaleMode::scale_with_screen;
    Vec2 reference_resolution{1280, 720};  // pixels of the screen the layout is made for
    ScreenMatch screen_match = ScreenMatch::expand;
    float match = 0.5f;           // 0..1, with width_or_height: 0 matches the width, 1 the height
    float constant_scale = 1.0f;  // pixels per canvas unit with constant_pixel_size; 0 or less: 1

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
