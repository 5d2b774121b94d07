/*
 * Flattens the tree of overlay items into a list of draw commands, appended after whatever the
 * vector already holds. One recursive step handles an item and then its children, so painting
 * order is simply list order. The overlay's scale is read once and applied to border widths and
 * font sizes; the rectangles are used as they come.
 */
#include "engine/render/overlay_draw.h"

#include <algorithm>

namespace engine {
namespace {

void quad(Vec2 min, Vec2 max, Color c, std::vector<UiDrawCommand>& out) {
    if (c.a <= 0 || max.x <= min.x || max.y <= min.y) return;
    UiDrawCommand q;
    q.kind = UiDrawCommand::Kind::quad;
    q.corners = {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}};
    // v runs against y: the corners at min.y get 1, those at max.y get 0.
    q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    q.color = c;
    out.push_back(std::move(q));
}

void append_item(const OverlayItem& item, float scale, std::vector<UiDrawCommand>& out) {
    const OverlayRect& r = item.rect;
    quad(r.min, r.max, item.fill, out);
    if (item.border.a > 0 && item.border_width > 0) {
        // At least a pixel, and never more than half the box, so a small window keeps the frame.
        float w = std::max(1.0f, item.border_width * scale);
        // A box 3 pixels high with a border of 2 gets w = 1.5; the side strips then have no height
        // and quad() drops them.
        w = std::min({w, r.size().x * 0.5f, r.size().y * 0.5f});
        quad(r.min, {r.max.x, r.min.y + w}, item.border, out);
        quad({r.min.x, r.max.y - w}, r.max, item.border, out);
        // The sides fit between the top and bottom strips, so a translucent border is not blended
        // twice at the corners.
        quad({r.min.x, r.min.y + w}, {r.min.x + w, r.max.y - w}, item.border, out);
        quad({r.max.x - w, r.min.y + w}, {r.max.x, r.max.y - w}, item.border, out);
    }
    if (!item.text.empty() && item.text_color.a > 0) {
        UiDrawCommand t;
        t.kind = UiDrawCommand::Kind::text;
        t.text = item.text;
        t.box_min = r.min;
        t.box_max = r.max;
        t.font_px = item.font_size * scale;
        t.color = item.text_color;
        t.alignment = Text::Align::middle_center;
        t.wrap = true;
        out.push_back(std::move(t));
    }
    for (const OverlayItem& c : item.children) append_item(c, scale, out);
}

}  // namespace

void append_overlay_commands(const Overlay& overlay, std::vector<UiDrawCommand>& out) {
    const float scale = overlay.scale();
    for (const OverlayItem* item : overlay.items()) append_item(*item, scale, out);
}

}  // namespace engine
