// What the UI asks to be drawn this frame, in order: textured quads and texts in screen
// pixels (origin bottom-left). Built without any graphics API, so tests can read it; the
// desktop front end hands it to ImGui's draw lists.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UiDrawCommand {
    enum class Kind { quad, text };
    Kind kind = Kind::quad;
    // quad: corners lower-left, lower-right, upper-right, upper-left (a triangle repeats one)
    std::array<Vec2, 4> corners{};
    std::array<Vec2, 4> uvs{};  // texture coordinates, v = 0 at the top of the image
    std::shared_ptr<Texture> texture;  // empty: plain colour
    Color color;  // quads with a gradient: the bottom edge's colour
    // Skinned quads, in screen pixels: rounded corners (0: sharp), the top edge's colour (none:
    // flat), a border drawn inside the outline, and a blurred edge this wide (shadows).
    float radius = 0;
    std::optional<Color> top_color;
    Color border_color = Color::clear();
    float border_px = 0;
    float feather = 0;
    // Only the blurred edge is drawn: the middle lies under the opaque body drawn next (a
    // shadow), so the software rasteriser does not fill it twice.
    bool hollow = false;
    // text: the box it is laid out in (screen pixels, before rotation), font size in pixels,
    // and the box's turn about its centre (radians, counter-clockwise on screen)
    std::string text;
    Vec2 box_min, box_max;
    float angle = 0;
    float font_px = 0;
    Text::Align alignment = Text::Align::middle_center;
    bool wrap = true;
    bool bold = false;
    Color shadow_color = Color::clear();  // text shadow (clear: none), offset in pixels, y up
    Vec2 shadow_px;
    Color outline_color = Color::clear();
    float outline_px = 0;
    // Inside a RectMask: drawn only within this screen rectangle.
    bool clipped = false;
    Vec2 clip_min, clip_max;
};

// Quads for an image with the given screen corners (lower-left first), honouring its type,
// fill amount and skin (a shadow first, then the body); `px_per_unit` turns the skin's canvas
// units into pixels. Appends nothing for a fill of zero.
void append_image_quads(const Image& image, const std::array<Vec2, 4>& corners, std::vector<UiDrawCommand>& out,
                        float px_per_unit = 1);
// The command for a text element laid out in the given screen corners.
UiDrawCommand text_command(const Text& text, const std::array<Vec2, 4>& corners, float px_per_unit);
// Scales a command about `centre` (a pressed or highlighted widget).
void scale_command(UiDrawCommand& c, Vec2 centre, float k);
// Greys a command (a widget that is not interactable).
void grey_command(UiDrawCommand& c);

}  // namespace engine
