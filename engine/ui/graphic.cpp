/*
 * Binds the graphic components to scene data, so their fields and setters can be reached by name.
 * Each reflect function names its type, adds the shared fields through Graphic::reflect_fields and
 * then chains what is its own. The tint is not bound, so it stays run-time state beside the stored
 * color.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/media/asset_codecs.h"
#include "engine/scenes/registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Looked up on each call and not cached, so the result follows the object's present components.
RectTransform* Graphic::rect_transform() const { return object().get_component<RectTransform>(); }

void Image::reflect(TypeBuilder<Image> t) {
    t.name("Image");
    reflect_fields(t);
    // fill_amount is bound straight to the member, so a value written this way skips the clamp in
    // set_fill_amount, which would turn 1.4 into 1.
    t.field("sprite", &Image::sprite)
        .field("image_type", &Image::type)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("fill_amount", &Image::fill_amount)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("corner_radius", &Image::corner_radius)
        .field("border_color", &Image::border_color)
        .field("border_width", &Image::border_width)
        .field("shadow_color", &Image::shadow_color)
        .field("shadow_offset", &Image::shadow_offset)
        .field("shadow_softness", &Image::shadow_softness)
        .field("gradient", &Image::gradient)
        .method("set_fill_amount", &Image::set_fill_amount);
}

void Backdrop::reflect(TypeBuilder<Backdrop> t) {
    t.name("Backdrop");
    reflect_fields(t);
}

void Text::reflect(TypeBuilder<Text> t) {
    t.name("Text");
    reflect_fields(t);
    t.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("bold", &Text::bold)
        .field("shadow_color", &Text::shadow_color)
        .field("shadow_offset", &Text::shadow_offset)
        .field("outline_color", &Text::outline_color)
        .field("outline_width", &Text::outline_width)
        .method("set_text", &Text::set_text);
}

}  // namespace engine
