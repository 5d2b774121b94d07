// Canvas: the root of a UI tree, drawn over the 3D view. With `scale_with_screen`, the
// canvas has the reference resolution's size scaled to fit the screen (blending between
// matching width and height by `match`), so layouts made for 1280x720 keep their look at
// any window size.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas> t);

    enum class ScaleMode { constant_pixel_size, scale_with_screen };

    int sort_order = 0;  // higher draws on top and is hit first
    ScaleMode scale_mode = ScaleMode::scale_with_screen;
    Vec2 reference_resolution{1280, 720};
    float match = 0.5f;  // 0: match width, 1: match height
    float constant_scale = 1.0f;

    // Canvas units to screen pixels.
    float scale_factor(Vec2 screen) const;
    // Size of the canvas in canvas units for this screen.
    Vec2 size(Vec2 screen) const;
    // Places and scales the canvas object so its world space is screen pixels; the UI
    // system calls this before laying out the elements.
    void fit(Vec2 screen);
    Vec2 screen() const { return screen_; }

private:
    Vec2 screen_{1280, 720};
};

}  // namespace engine
