/*
 * Turns images and texts into draw commands in screen pixels. append_image_quads fits and trims an
 * image's frame, then hands it to push_skinned for rounded, bordered, shadowed or shaded looks, or
 * to push_polygon for plain ones; both append to `out`, back to front. text_command builds a
 * single command for a text, and scale_command and grey_command alter finished commands. Lengths
 * in canvas units become pixels through the factor `px`.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// u and v are whole edges, not unit vectors: their lengths are the size in pixels, and a turned
// element needs no special case.
struct Frame {
    Vec2 origin, u, v;  // point(s, t) = origin + u * s + v * t, s/t in 0..1
    Vec2 at(Vec2 st) const { return origin + u * st.x + v * st.y; }
};

void push_polygon(const Image& image, const Frame& f, const std::vector<Vec2>& unit, std::vector<UiDrawCommand>& out) {
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::quad;
    c.texture = image.sprite;
    c.color = image.tinted_color();
    for (std::size_t i = 0; i < 4; ++i) {
        // Three points fill the four corners by repeating the last one, as the radial fill needs.
        Vec2 p = unit[std::min(i, unit.size() - 1)];
        c.corners[i] = f.at(p);
        // Taken from the point's place in the unit square, so a partial fill crops the sprite
        // instead of squeezing it. v is flipped because t runs upwards.
        c.uvs[i] = {p.x, 1 - p.y};
    }
    out.push_back(std::move(c));
}

bool skinned(const Image& image) {
    // A border counts only with both a width and a visible colour, otherwise the image stays on
    // the plain path.
    return image.corner_radius > 0 || (image.border_width > 0 && image.border_color.a > 0) ||
           image.shadow_color.a > 0 || image.gradient != 0;
}

// Moves each channel towards 1 by the share k: 0.5 with k 0.2 gives 0.6. Alpha is kept.
Color lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
Color darker(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

// A rounded image: the shadow under it, then the body over the whole frame `f` (a straight
// fill shortens the frame, so a bar's fill keeps round ends).
void push_skinned(const Image& image, const Frame& f, float px, std::vector<UiDrawCommand>& out) {
    const Color base = image.tinted_color();
    UiDrawCommand body;
    body.kind = UiDrawCommand::Kind::quad;
    body.texture = image.sprite;
    const float w = f.u.length(), h = f.v.length();
    // A radius of 20 pixels on a 100x30 frame is cut to 15, which makes a pill.
    body.radius = std::clamp(image.corner_radius * px, 0.0f, std::min(w, h) * 0.5f);
    const std::array<Vec2, 4> unit{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        body.corners[i] = f.at(unit[i]);
        body.uvs[i] = {unit[i].x, 1 - unit[i].y};
    }
    // A negative gradient swaps the ends, so the top is the darker one.
    const float g = std::clamp(image.gradient, -1.0f, 1.0f);
    body.color = base;
    if (g != 0) {
        body.top_color = g > 0 ? lighter(base, g) : darker(base, -g);
        body.color = g > 0 ? darker(base, g) : lighter(base, -g);
    }
    if (image.border_width > 0 && image.border_color.a > 0) {
        body.border_color = image.border_color;
        // Following the body's alpha makes the border fade out together with the image.
        body.border_color.a *= base.a;
        body.border_px = image.border_width * px;
    }
    if (image.shadow_color.a > 0) {
        // Copied from the body for its corners and radius, so what belongs to the body alone is
        // taken off again below.
        UiDrawCommand shadow = body;
        shadow.texture.reset();
        shadow.border_px = 0;
        shadow.color = image.shadow_color;
        shadow.color.a = image.shadow_color.a * base.a;
        shadow.top_color.reset();
        shadow.feather = std::max(0.0f, image.shadow_softness * px);
        // Pulled in by a third of the blur, so the soft edge peeks out rather than rings the body.
        const Vec2 off = image.shadow_offset * px;
        // A blur of 24 pixels asks for 8, but on a 40x12 frame the limit is 12 * 0.25 = 3, so the
        // shadow of a small element does not collapse.
        const float in = std::min(shadow.feather / 3, std::min(w, h) * 0.25f);
        // Turns the pixel distance into a step along each edge; the lower bound avoids dividing by
        // zero on an empty frame.
        const Vec2 a = f.u * (in / std::max(w, 1e-3f)), b = f.v * (in / std::max(h, 1e-3f));
        // In corner order from the lower left, each one moves towards the inside.
        const Vec2 pull[4] = {a + b, b - a, Vec2{} - a - b, a - b};
        for (std::size_t i = 0; i < 4; ++i) shadow.corners[i] = shadow.corners[i] + off + pull[i];
        shadow.radius = std::max(0.0f, shadow.radius - in);
        // Its solid middle (inside half the blur) stays under an opaque body when the offset is
        // smaller than the pull-in plus half the blur.
        shadow.hollow = base.a >= 0.99f && !image.sprite && off.length() <= in + shadow.feather * 0.5f;
        out.push_back(std::move(shadow));
    }
    out.push_back(std::move(body));
}

}  // namespace

UiDrawCommand text_command(const Text& txt, const std::array<Vec2, 4>& corners, float px) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::text;
    cmd.text = txt.text;
    cmd.color = txt.tinted_color();
    // The element's own box, upright, turned as the element is (an animator may spin a
    // caption with its button).
    const Vec2 along = corners[1] - corners[0], up = corners[3] - corners[0];
    // The box keeps the unturned size about the centre: a 200x50 caption turned by 90 degrees
    // still gets a 200x50 box, so it wraps as before, and `angle` carries the turn.
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const Vec2 half{along.length() * 0.5f, up.length() * 0.5f};
    cmd.box_min = centre - half;
    cmd.box_max = centre + half;
    cmd.angle = std::atan2(along.y, along.x);
    cmd.font_px = txt.font_size * px;
    cmd.alignment = txt.alignment;
    cmd.wrap = txt.wrap;
    cmd.bold = txt.bold;
    if (txt.shadow_color.a > 0) {
        cmd.shadow_color = txt.shadow_color;
        // Uses the tinted alpha, so the shadow fades with the text.
        cmd.shadow_color.a *= cmd.color.a;
        cmd.shadow_px = txt.shadow_offset * px;
    }
    if (txt.outline_color.a > 0 && txt.outline_width > 0) {
        cmd.outline_color = txt.outline_color;
        cmd.outline_color.a *= cmd.color.a;
        cmd.outline_px = txt.outline_width * px;
    }
    return cmd;
}

void scale_command(UiDrawCommand& c, Vec2 centre, float k) {
    // With centre 100 and k 1.04, a point at 200 goes to 204. Passing the same centre for several
    // commands keeps them together as they grow.
    auto at = [&](Vec2 p) { return centre + (p - centre) * k; };
    for (Vec2& p : c.corners) p = at(p);
    c.box_min = at(c.box_min);
    c.box_max = at(c.box_max);
    c.font_px *= k;
    c.radius *= k;
    c.feather *= k;
    c.shadow_px = c.shadow_px * k;
    c.outline_px *= k;
}

void grey_command(UiDrawCommand& c) {
    auto grey = [](Color& x) {
        // The weights sum to 1, so a neutral grey keeps its level in this step.
        const float l = 0.3f * x.r + 0.59f * x.g + 0.11f * x.b;
        // Goes four fifths of the way to grey, then darkens: pure red has l = 0.3 and becomes
        // (0.352, 0.192, 0.192).
        x = {lerp(x.r, l, 0.8f) * 0.8f, lerp(x.g, l, 0.8f) * 0.8f, lerp(x.b, l, 0.8f) * 0.8f, x.a};
    };
    grey(c.color);
    // Present only when the image has a gradient.
    if (c.top_color) grey(*c.top_color);
    grey(c.border_color);
}

void append_image_quads(const Image& image, const std::array<Vec2, 4>& corners, std::vector<UiDrawCommand>& out,
                        float px) {
    // Corners run lower left, lower right, upper right, upper left, as in world_corners; three of
    // them define the frame.
    Frame f{corners[0], corners[1] - corners[0], corners[3] - corners[0]};
    if (image.preserve_aspect && image.sprite && image.sprite->width > 0 && image.sprite->height > 0) {
        float w = f.u.length(), h = f.v.length();
        float aspect = static_cast<float>(image.sprite->width) / static_cast<float>(image.sprite->height);
        if (w > 0 && h > 0) {
            // The frame is wider than the sprite: a square sprite in 200x100 gives s = 0.5, so it
            // is 100 wide and starts 50 in.
            if (w / h > aspect) {
                float s = aspect * h / w;
                f.origin = f.origin + f.u * ((1 - s) * 0.5f);
                f.u = f.u * s;
            } else {
                float s = w / aspect / h;
                f.origin = f.origin + f.v * ((1 - s) * 0.5f);
                f.v = f.v * s;
            }
        }
    }
    float fill = image.type == Image::Type::filled ? clamp01(image.fill_amount) : 1.0f;
    // An empty fill draws nothing at all, not even a shadow.
    if (fill <= 0) return;
    // A partial radial fill cannot be made by shortening the frame, so it takes the plain path
    // below, without the skin.
    if (skinned(image) && (image.type == Image::Type::simple || fill >= 1.0f ||
                           image.fill_method != Image::FillMethod::radial_360)) {
        if (image.type == Image::Type::filled && fill < 1.0f) {
            const bool from_end = image.fill_origin == 1;
            if (image.fill_method == Image::FillMethod::horizontal) {
                // Filling 0.3 from the right moves the origin by 0.7 of the width, so the far edge
                // stays in place.
                if (from_end) f.origin = f.origin + f.u * (1 - fill);
                f.u = f.u * fill;
            } else {
                if (from_end) f.origin = f.origin + f.v * (1 - fill);
                f.v = f.v * fill;
            }
        }
        push_skinned(image, f, px, out);
        return;
    }
    if (image.type == Image::Type::simple || fill >= 1.0f) {
        push_polygon(image, f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, out);
        return;
    }
    switch (image.fill_method) {
        case Image::FillMethod::horizontal: {
            // A fill of 0.3 covers 0 to 0.3, or 0.7 to 1 when it starts at the far end.
            float a = image.fill_origin == 1 ? 1 - fill : 0, b = image.fill_origin == 1 ? 1 : fill;
            push_polygon(image, f, {{a, 0}, {b, 0}, {b, 1}, {a, 1}}, out);
            return;
        }
        case Image::FillMethod::vertical: {
            float a = image.fill_origin == 1 ? 1 - fill : 0, b = image.fill_origin == 1 ? 1 : fill;
            push_polygon(image, f, {{0, a}, {1, a}, {1, b}, {0, b}}, out);
            return;
        }
        case Image::FillMethod::radial_360: {
            // Sweep from the origin side around the centre; the boundary points are the
            // sweep's ends plus the square's corners it passes, so edges stay straight.
            const float start_angles[4] = {-90, 0, 90, 180};  // bottom, right, top, left (degrees)
            // The clamp keeps an out-of-range origin inside the table.
            float start = start_angles[std::clamp(image.fill_origin, 0, 3)];
            float dir = image.fill_clockwise ? -1.0f : 1.0f;
            float sweep = fill * 360.0f;
            std::vector<float> steps = {0, sweep};
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                // Degrees of sweep before this corner is reached; adding 720 keeps the value
                // positive for fmod. Clockwise from the bottom (-90), the corner at 225 gives -315
                // + 720 = 405, so 45.
                float d = std::fmod((corner - start) * dir + 720.0f, 360.0f);
                if (d > 0 && d < sweep) steps.push_back(d);
            }
            // The corners were appended after the sweep's end. A half fill from the bottom gives
            // 0, 45, 135, 180, which makes three triangles.
            std::sort(steps.begin(), steps.end());
            auto edge = [&](float progress) {
                float a = (start + dir * progress) * k_deg2rad;
                Vec2 d{std::cos(a), std::sin(a)};
                // Dividing by the larger component pushes the point from the circle out to the
                // square's edge: 45 degrees lands on (1, 1). Angles are measured in the unit
                // square, so corners stay at 45 degrees on a wide element too.
                float m = std::max(std::fabs(d.x), std::fabs(d.y));
                return Vec2{0.5f + d.x * 0.5f / m, 0.5f + d.y * 0.5f / m};
            };
            for (std::size_t i = 0; i + 1 < steps.size(); ++i)
                push_polygon(image, f, {{0.5f, 0.5f}, edge(steps[i]), edge(steps[i + 1])}, out);
            return;
        }
    }
}

}  // namespace engine
