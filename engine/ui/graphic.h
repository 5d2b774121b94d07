// Drawable UI elements: Image (a sprite or plain colour, optionally filled part-way) and
// Text. Both need a RectTransform on their object; the UI system draws them in hierarchy
// order (later siblings on top) and hits them in the opposite order.
#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/scenes/reflect.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    // The fields every graphic has; a graphic's reflect adds them.
    template <class T>
    static void reflect_fields(TypeBuilder<T> t) {
        t.field("color", &Graphic::color).field("raycast_target", &Graphic::raycast_target);
    }

    Color color = Color::white();
    bool raycast_target = true;  // takes pointer hits

    RectTransform* rect_transform() const;
    // Colour after a selectable's tint (a disabled button greys its image).
    Color tinted_color() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    Color tint = Color::white();  // set by Button, Slider, Toggle
};

class Image : public Graphic {
public:
    static void reflect(TypeBuilder<Image> t);

    enum class Type { simple, filled };
    enum class FillMethod { horizontal, vertical, radial_360 };

    std::shared_ptr<Texture> sprite;  // empty: a plain rectangle of `color`
    Type type = Type::simple;
    FillMethod fill_method = FillMethod::horizontal;
    // One of, by fill_method: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom,
    // 1 right, 2 top, 3 left.
    int fill_origin = 0;
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    float fill_amount = 1.0f;  // 0..1; drawing clamps values set out of range
    void set_fill_amount(float v) { fill_amount = clamp01(v); }

    // The skin's look, all in canvas units. A radius past half the shorter side gives a pill
    // or a circle. Shadows and borders follow the rounded outline, not the sprite's pixels.
    float corner_radius = 0;
    Color border_color = Color::clear();
    float border_width = 0;               // canvas units
    Color shadow_color = Color::clear();  // clear: no shadow
    Vec2 shadow_offset{0, -4};            // canvas units
    float shadow_softness = 8;            // canvas units of the shadow's blurred edge
    // Vertical shading, 0..1: the top edge this much lighter and the bottom this much darker (0 flat).
    float gradient = 0;
};

// A modal panel's dim: its colour over the whole area of its canvas, drawn under its object's
// other graphics, taking the presses that miss the panel, so what lies below (a level's
// controls under its pause menu) shows through but cannot be pressed.
class Backdrop : public Graphic {
public:
    static void reflect(TypeBuilder<Backdrop> t);
};

class Text : public Graphic {
public:
    static void reflect(TypeBuilder<Text> t);

    enum class Align { upper_left, upper_center, upper_right, middle_left, middle_center, middle_right, lower_left,
                       lower_center, lower_right };

    std::string text;
    float font_size = 24;  // canvas units
    Align alignment = Align::middle_center;
    bool wrap = true;
    bool bold = false;
    // Readable on any background: a drop shadow and an outline, in canvas units (clear: none).
    Color shadow_color = Color::clear();
    Vec2 shadow_offset{0, -2};  // canvas units
    Color outline_color = Color::clear();
    float outline_width = 0;    // canvas units

    Text() { raycast_target = false; }
    void set_text(std::string t) { text = std::move(t); }
};

}  // namespace engine
