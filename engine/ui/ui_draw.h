// What the UI asks to be drawn this frame, in order: textured quads and texts in screen
// pixels (origin bottom-left). Built without any graphics API, so tests can read it; the
// desktop front end hands it to ImGui's draw lists.
#pragma once
#include <array>
#include <memory>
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
    Color color;
    // text: the box it is laid out in (screen pixels, before rotation), font size in pixels,
    // and the box's turn about its centre (radians, counter-clockwise on screen)
    std::string text;
    Vec2 box_min, box_max;
    float angle = 0;
    float font_px = 0;
    Text::Align alignment = Text::Align::middle_center;
    bool wrap = true;
    // Inside a RectMask: drawn only within this screen rectangle.
    bool clipped = false;
    Vec2 clip_min, clip_max;
};

// Quads for an image with the given screen corners (lower-left first), honouring its type
// and fill amount. Appends nothing for a fill of zero.
void append_image_quads(const Image& image, const std::array<Vec2, 4>& corners, std::vector<UiDrawCommand>& out);

}  // namespace engine
