#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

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
        Vec2 p = unit[std::min(i, unit.size() - 1)];
        c.corners[i] = f.at(p);
        c.uvs[i] = {p.x, 1 - p.y};
    }
    out.push_back(std::move(c));
}

}  // namespace

void append_image_quads(const Image& image, const std::array<Vec2, 4>& corners, std::vector<UiDrawCommand>& out) {
    Frame f{corners[0], corners[1] - corners[0], corners[3] - corners[0]};
    if (image.preserve_aspect && image.sprite && image.sprite->width > 0 && image.sprite->height > 0) {
        float w = f.u.length(), h = f.v.length();
        float aspect = static_cast<float>(image.sprite->width) / static_cast<float>(image.sprite->height);
        if (w > 0 && h > 0) {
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
    if (fill <= 0) return;
    if (image.type == Image::Type::simple || fill >= 1.0f) {
        push_polygon(image, f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, out);
        return;
    }
    switch (image.fill_method) {
        case Image::FillMethod::horizontal: {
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
            float start = start_angles[std::clamp(image.fill_origin, 0, 3)];
            float dir = image.fill_clockwise ? -1.0f : 1.0f;
            float sweep = fill * 360.0f;
            std::vector<float> steps = {0, sweep};
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                float d = std::fmod((corner - start) * dir + 720.0f, 360.0f);
                if (d > 0 && d < sweep) steps.push_back(d);
            }
            std::sort(steps.begin(), steps.end());
            auto edge = [&](float progress) {
                float a = (start + dir * progress) * k_deg2rad;
                Vec2 d{std::cos(a), std::sin(a)};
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
