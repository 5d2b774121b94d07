#include "engine/gl/imgui_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
namespace {

ImU32 to_imgui(Color c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color mix(Color a, Color b, float t) { return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)}; }

// Screen pixels (bottom-left origin) to ImGui points and back.
struct Space {
    Vec2 screen;
    float ppp;
    ImVec2 pt(Vec2 p) const { return ImVec2(p.x / ppp, (screen.y - p.y) / ppp); }
    Vec2 px(ImVec2 p) const { return {p.x * ppp, screen.y - p.y * ppp}; }
};

// A quad's own frame: point(s, t) = origin + u * s + v * t.
struct Frame {
    Vec2 origin, u, v;
    float w, h;
    explicit Frame(const UiDrawCommand& c) : origin(c.corners[0]), u(c.corners[1] - c.corners[0]), v(c.corners[3] - c.corners[0]) {
        w = u.length();
        h = v.length();
    }
    // (s, t) of a screen point.
    Vec2 local(Vec2 p) const {
        const float det = u.x * v.y - u.y * v.x;
        if (std::fabs(det) < 1e-9f) return {0, 0};
        const Vec2 d = p - origin;
        return {(d.x * v.y - d.y * v.x) / det, (u.x * d.y - u.y * d.x) / det};
    }
};

// The rounded outline of the quad, clockwise on ImGui's y-down screen, as its anti-aliasing
// wants: the other way round it puts the fringe's opaque side outside, and the shape comes out
// half a point too big with jagged edges.
void outline(const Frame& f, float radius, const Space& s, std::vector<ImVec2>& out) {
    out.clear();
    if (f.w <= 0 || f.h <= 0) return;
    const Vec2 eu = f.u * (1 / f.w), ev = f.v * (1 / f.h);
    const float w = f.w, h = f.h;
    const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    const Vec2 o = f.origin;
    const Vec2 centres[4] = {o + eu * r + ev * r, o + eu * (w - r) + ev * r, o + eu * (w - r) + ev * (h - r),
                             o + eu * r + ev * (h - r)};
    const int n = r <= 0.5f ? 0 : std::clamp(static_cast<int>(r / (3 * s.ppp)) + 2, 2, 48);
    const bool mirrored = f.u.x * f.v.y - f.u.y * f.v.x < 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float a0 = 3.14159265f * (1.0f + 0.5f * static_cast<float>(corner));  // ll starts at 180 degrees
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + 1.5707963f * static_cast<float>(i) / static_cast<float>(std::max(n, 1));
            const ImVec2 p = s.pt(centres[corner] + eu * (r * std::cos(a)) + ev * (r * std::sin(a)));
            // A pill's or circle's arcs meet end to end; a repeated point spikes the outline.
            const bool repeat = !out.empty() && std::fabs(out.back().x - p.x) + std::fabs(out.back().y - p.y) < 0.05f;
            if (!repeat) out.push_back(p);
            if (n == 0) break;
        }
    }
    if (out.size() > 1 && std::fabs(out.back().x - out.front().x) + std::fabs(out.back().y - out.front().y) < 0.05f)
        out.pop_back();
    // Counter-clockwise in the quad's frame is counter-clockwise on screen too, y flipped or not.
    if (!mirrored) std::reverse(out.begin(), out.end());
}

bool plain(const UiDrawCommand& c) {
    return c.radius <= 0 && c.border_px <= 0 && c.feather <= 0 && !c.top_color;
}

// A rectangle of a shape's own frame, in points from its centre (y up).
struct LocalRect {
    float x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

bool upright(const Frame& f) { return std::fabs(f.u.y) <= 1e-3f * f.w && std::fabs(f.v.x) <= 1e-3f * f.h; }

// Quads over the parts of `outer` outside `hole` (all of it when they do not meet), written
// by `vertex(local point)`.
template <class Vertex>
void add_quads_around(ImDrawList* dl, std::vector<unsigned>& pieces, const LocalRect& outer, const LocalRect* hole,
                      Vertex vertex) {
    LocalRect parts[4] = {outer};
    int count = 1;
    if (hole) {
        const LocalRect h{std::max(hole->x0, outer.x0), std::max(hole->y0, outer.y0), std::min(hole->x1, outer.x1),
                          std::min(hole->y1, outer.y1)};
        if (!h.empty()) {
            count = 0;
            for (const LocalRect& r : {LocalRect{outer.x0, outer.y0, outer.x1, h.y0},
                                       LocalRect{outer.x0, h.y1, outer.x1, outer.y1},
                                       LocalRect{outer.x0, h.y0, h.x0, h.y1}, LocalRect{h.x1, h.y0, outer.x1, h.y1}})
                if (!r.empty()) parts[count++] = r;
        }
    }
    for (int k = 0; k < count; ++k) {
        const LocalRect& r = parts[k];
        pieces.push_back(static_cast<unsigned>(dl->IdxBuffer.Size));
        dl->PrimReserve(6, 4);
        const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        for (const ImVec2& l : {ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y0), ImVec2(r.x1, r.y1), ImVec2(r.x0, r.y1)})
            vertex(l);
        for (int i : {0, 1, 2, 0, 2, 3}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    }
}

// An untextured skinned quad: its edge (fade, border, corners) for the shape program, its
// whole middle as a plain colour quad (cheaper per pixel). Given the part of its frame that an
// opaque body drawn next covers (`hidden`, a shadow's case), that part is left out instead.
// `fill` off draws the border alone (over a textured body). Turned shapes are one quad: bands
// would meet at edges that are not exactly shared.
void add_shape(ImDrawList* dl, const UiDrawCommand& c, const Space& s, ImTextureID shape_texture, ImTextureID white,
               UiExtras& extras, const LocalRect* hidden, bool fill = true) {
    const Frame f(c);
    if (f.w <= 0 || f.h <= 0) return;
    UiShape shape;
    shape.half = ImVec2(f.w * 0.5f / s.ppp, f.h * 0.5f / s.ppp);
    shape.radius = std::clamp(c.radius / s.ppp, 0.0f, std::min(shape.half.x, shape.half.y));
    shape.border = c.border_color.a > 0 ? std::max(c.border_px, 0.0f) / s.ppp : 0;
    // A soft edge (a shadow's) fades over its blur, at most the shape's half size (its full
    // size for a hollow one); a sharp one over a point, as ImGui's anti-aliasing does.
    const float blur = std::min(c.feather, std::min(f.w, f.h) * (c.hollow ? 1.0f : 0.5f)) / s.ppp;
    shape.ramp = std::max(blur, 1.0f);
    const Color bottom = fill ? c.color : Color::clear(), top = fill ? c.top_color.value_or(c.color) : Color::clear();
    shape.top = to_imgui(top);
    shape.border_color = to_imgui(c.border_color);
    const ImU32 bottom_colour = to_imgui(bottom);
    const float pad = shape.ramp * 0.5f + 0.01f;
    const LocalRect all{-shape.half.x - pad, -shape.half.y - pad, shape.half.x + pad, shape.half.y + pad};
    const Vec2 eu = f.u * (s.ppp / f.w), ev = f.v * (s.ppp / f.h);  // one point along each axis
    const Vec2 centre = f.origin + f.u * 0.5f + f.v * 0.5f;
    auto at = [&](ImVec2 l) { return s.pt(centre + eu * l.x + ev * l.y); };
    // The middle: clear of the fade, the border and the corners' arcs by half a point.
    const float edge = std::max(shape.ramp * 0.5f, shape.border + 0.5f) + 0.5f, r = shape.radius;
    const float in = r > edge ? r - (r - edge) * 0.70710678f : edge;
    const LocalRect middle{-shape.half.x + in, -shape.half.y + in, shape.half.x - in, shape.half.y - in};
    const bool banded = upright(f);
    const bool split = banded && !hidden && !middle.empty();
    if (split && fill) {
        dl->PushTextureID(white);
        add_quads_around(dl, extras.pieces, middle, nullptr, [&](ImVec2 l) {
            const float t = std::clamp(l.y / (2 * shape.half.y) + 0.5f, 0.0f, 1.0f);
            dl->PrimWriteVtx(at(l), ImVec2(0, 0), to_imgui(mix(bottom, top, t)));
        });
        dl->PopTextureID();
    }
    dl->PushTextureID(shape_texture);
    shape.first_vertex = dl->VtxBuffer.Size;
    const LocalRect* hole = !banded ? nullptr : hidden ? hidden : split ? &middle : nullptr;
    add_quads_around(dl, extras.pieces, all, hole, [&](ImVec2 l) { dl->PrimWriteVtx(at(l), l, bottom_colour); });
    shape.vertex_count = dl->VtxBuffer.Size - shape.first_vertex;
    dl->PopTextureID();
    extras.shapes.push_back(shape);
}

// The part of `shadow`'s frame that `body` (drawn right after it) covers with full opacity, or
// nothing when it may not: see-through, textured, turned, or clipped differently.
std::optional<LocalRect> covered_by(const UiDrawCommand& shadow, const UiDrawCommand& body, const Space& s) {
    if (body.kind != UiDrawCommand::Kind::quad || body.texture || body.color.a < 0.999f ||
        (body.top_color && body.top_color->a < 0.999f) || body.clipped != shadow.clipped)
        return std::nullopt;
    if (body.clipped && (body.clip_min != shadow.clip_min || body.clip_max != shadow.clip_max)) return std::nullopt;
    const Frame fs(shadow), fb(body);
    if (fs.w <= 0 || fs.h <= 0 || fb.w <= 0 || fb.h <= 0 || !upright(fs) || !upright(fb)) return std::nullopt;
    // Inside the corners' arcs by more than half the width its edge fades over (as add_shape).
    const float r = std::clamp(body.radius, 0.0f, std::min(fb.w, fb.h) * 0.5f);
    const float fade = std::max(std::min(body.feather, std::min(fb.w, fb.h) * (body.hollow ? 1.0f : 0.5f)), s.ppp);
    const float in = plain(body) ? 0.0f : r * (1 - 0.70710678f) + fade * 0.5f + 0.5f;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vec2& p : body.corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Into the shadow's frame: points from its centre, its axes.
    LocalRect out{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2& p : {Vec2{lo.x + in, lo.y + in}, Vec2{hi.x - in, hi.y - in}}) {
        const Vec2 st = fs.local(p);
        const float x = (st.x - 0.5f) * fs.w / s.ppp, y = (st.y - 0.5f) * fs.h / s.ppp;
        out = {std::min(out.x0, x), std::min(out.y0, y), std::max(out.x1, x), std::max(out.y1, y)};
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// A textured rounded quad: the picture as an anti-aliased polygon, the border on top as a shape.
void draw_textured_shape(ImDrawList* dl, const UiDrawCommand& c, const Space& s, ImTextureID texture,
                         ImTextureID shape_texture, UiExtras& extras) {
    const Frame f(c);
    static thread_local std::vector<ImVec2> points;
    const Color top = c.top_color.value_or(c.color);
    if (c.color.a > 0 || top.a > 0) {
        const float feather = std::min(c.feather, std::min(f.w, f.h) * 0.5f) / s.ppp;
        outline(f, c.radius, s, points);
        if (points.size() < 3) return;
        const float fringe = dl->_FringeScale;
        if (feather > 1) dl->_FringeScale = feather;
        dl->PushTextureID(texture);
        const int first = dl->VtxBuffer.Size;
        dl->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), IM_COL32_WHITE);
        dl->PopTextureID();
        dl->_FringeScale = fringe;
        // The white fill's alpha is the edge coverage; colour, gradient and texture go on top.
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            ImDrawVert& vert = dl->VtxBuffer[i];
            const Vec2 st = f.local(s.px(vert.pos));
            Color col = mix(c.color, top, std::clamp(st.y, 0.0f, 1.0f));
            col.a *= static_cast<float>((vert.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
            vert.col = to_imgui(col);
            const float a = std::clamp(st.x, 0.0f, 1.0f), b = std::clamp(st.y, 0.0f, 1.0f);
            const Vec2 lower = c.uvs[0] + (c.uvs[1] - c.uvs[0]) * a, upper = c.uvs[3] + (c.uvs[2] - c.uvs[3]) * a;
            const Vec2 uv = lower + (upper - lower) * b;
            vert.uv = ImVec2(uv.x, uv.y);
        }
    }
    if (c.border_px > 0 && c.border_color.a > 0) add_shape(dl, c, s, shape_texture, ImTextureID{}, extras, nullptr, false);
}

// The width its lines wrap at (0: none) and the size of the block they take, in ImGui points.
std::pair<float, ImVec2> text_layout(ImFont* font, const UiDrawCommand& c, float size, float box_w) {
    const float wrap = c.wrap ? std::max(box_w, 1.0f) : 0.0f;
    return {wrap, font->CalcTextSizeA(size, FLT_MAX, wrap, c.text.c_str(), c.text.c_str() + c.text.size())};
}

// Lays the text out in its box (top-left corner and size in ImGui points).
void draw_text(ImDrawList* dl, ImFont* font, const UiDrawCommand& c, ImU32 colour, float size, ImVec2 top_left,
               float box_w, float box_h) {
    const auto [wrap, extent] = text_layout(font, c, size, box_w);
    const char* begin = c.text.c_str();
    const char* end = begin + c.text.size();
    int a = static_cast<int>(c.alignment);
    int col = a % 3, row = a / 3;  // upper/middle/lower, left/center/right
    // Whole pixels: glyphs baked at this size stay crisp only on the pixel grid.
    float x = std::round(top_left.x + (box_w - extent.x) * 0.5f * static_cast<float>(col));
    float y = std::round(top_left.y + (box_h - extent.y) * 0.5f * static_cast<float>(row));
    // Centred lines of a wrapped block are laid out one by one so each line centres.
    if (col == 0 || wrap == 0) {
        dl->AddText(font, size, ImVec2(x, y), colour, begin, end, wrap, nullptr);
        return;
    }
    const char* line = begin;
    float line_y = y;
    while (line < end) {
        const char* line_end = font->CalcWordWrapPositionA(size / font->FontSize, line, end, wrap);
        if (line_end == line) line_end = line + 1;
        const char* nl = std::find(line, line_end, '\n');
        if (nl != line_end) line_end = nl;
        ImVec2 w = font->CalcTextSizeA(size, FLT_MAX, 0, line, line_end);
        float lx = std::round(top_left.x + (box_w - w.x) * 0.5f * static_cast<float>(col));
        dl->AddText(font, size, ImVec2(lx, line_y), colour, line, line_end);
        line_y += size;
        line = line_end;
        while (line < end && (*line == ' ' || *line == '\n')) ++line;
    }
}

// The text with its outline and shadow under it.
void draw_styled_text(ImDrawList* dl, ImFont* font, const UiDrawCommand& c, float size, const Space& s) {
    const ImVec2 top_left = s.pt({c.box_min.x, c.box_max.y});
    const float box_w = (c.box_max.x - c.box_min.x) / s.ppp, box_h = (c.box_max.y - c.box_min.y) / s.ppp;
    auto at = [&](Vec2 offset_px) { return ImVec2(top_left.x + offset_px.x / s.ppp, top_left.y - offset_px.y / s.ppp); };
    if (c.shadow_color.a > 0) {
        Vec2 off = c.shadow_px;
        if (c.outline_px > 0) off = off + Vec2{0, off.y < 0 ? -c.outline_px : c.outline_px};  // below the outline
        draw_text(dl, font, c, to_imgui(c.shadow_color), size, at(off), box_w, box_h);
    }
    if (c.outline_px > 0 && c.outline_color.a > 0) {
        const ImU32 oc = to_imgui(c.outline_color);
        // Copies around a circle, close enough that a thick outline has no notches.
        const int steps = std::clamp(static_cast<int>(6.2831853f * c.outline_px / (2 * s.ppp)), 8, 32);
        for (int i = 0; i < steps; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
            draw_text(dl, font, c, oc, size, at({std::cos(a) * c.outline_px, std::sin(a) * c.outline_px}), box_w, box_h);
        }
    }
    draw_text(dl, font, c, to_imgui(c.color), size, top_left, box_w, box_h);
}

// Appends the values' bytes: equal keys mean equal pictures.
template <class... T>
void put(std::string& key, const T&... values) {
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
}

// The baked picture as one quad, its top-left at `origin` (pixels, y down).
void add_baked_quad(ImDrawList* dl, const UiTextCache::Baked& b, ImVec2 origin, float ppp) {
    const float x0 = origin.x / ppp, y0 = origin.y / ppp;
    const float x1 = (origin.x + static_cast<float>(b.width)) / ppp, y1 = (origin.y + static_cast<float>(b.height)) / ppp;
    // The texture's first row is the picture's bottom one (rendered with the screen's y up).
    dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(b.texture)), ImVec2(x0, y0),
                     ImVec2(x1, y0), ImVec2(x1, y1), ImVec2(x0, y1), ImVec2(0, 1), ImVec2(1, 1), ImVec2(1, 0),
                     ImVec2(0, 0), IM_COL32_WHITE);
}

// An outlined text from the cache, baked on first use. False when it cannot be kept there.
bool draw_cached_text(ImDrawList* dl, ImFont* font, const UiDrawCommand& c, float size, const Space& s,
                      UiTextCache& texts) {
    const ImVec2 top_left = s.pt({c.box_min.x, c.box_max.y});
    // The layout rounds to whole points, so moving by whole points (whole pixels when a point is
    // a whole number of them) moves the picture and changes nothing else.
    const bool whole = std::fabs(s.ppp - std::round(s.ppp)) < 1e-4f;
    const ImVec2 shift_pt = whole ? ImVec2(std::floor(top_left.x), std::floor(top_left.y)) : ImVec2(0, 0);
    const ImVec2 shift(shift_pt.x * s.ppp, shift_pt.y * s.ppp);
    std::string key = c.text;
    key.push_back('\0');
    put(key, font, size, s.ppp, top_left.x - shift_pt.x, top_left.y - shift_pt.y, c.box_max - c.box_min, c.alignment,
        c.wrap, c.color, c.shadow_color, c.shadow_px, c.outline_color, c.outline_px);
    if (const UiTextCache::Baked* b = texts.find(key)) {
        add_baked_quad(dl, *b, ImVec2(b->origin.x + shift.x, b->origin.y + shift.y), s.ppp);
        return true;
    }
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    scratch.PushClipRect(ImVec2(-1e6f, -1e6f), ImVec2(1e6f, 1e6f));  // all of it, on screen or not
    scratch.PushTextureID(font->ContainerAtlas->TexID);
    draw_styled_text(&scratch, font, c, size, s);
    if (scratch.VtxBuffer.empty()) return true;  // nothing visible
    ImVec2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    for (const ImDrawVert& v : scratch.VtxBuffer) {
        lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
        hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
    }
    // Whole pixels with one to spare, so filtering at the edges reads clear texels.
    const ImVec2 origin(std::floor(lo.x * s.ppp) - 1, std::floor(lo.y * s.ppp) - 1);
    const int w = static_cast<int>(std::ceil(hi.x * s.ppp) + 1 - origin.x);
    const int h = static_cast<int>(std::ceil(hi.y * s.ppp) + 1 - origin.y);
    const UiTextCache::Baked* b = texts.insert(key, scratch, origin, shift, w, h, s.ppp);
    if (!b) return false;
    add_baked_quad(dl, *b, origin, s.ppp);
    return true;
}

}  // namespace

void UiTextCache::clear() {
    for (auto& [key, b] : entries_) baker_.release(b.texture);
    entries_.clear();
    pixels_ = 0;
}

const UiTextCache::Baked* UiTextCache::find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.last_frame = frame_;
    return &it->second;
}

const UiTextCache::Baked* UiTextCache::insert(const std::string& key, const ImDrawList& list, ImVec2 origin,
                                              ImVec2 shift, int width, int height, float pixels_per_point) {
    const long area = static_cast<long>(width) * height;
    if (width <= 0 || height <= 0 || area > max_pixels) return nullptr;
    while (entries_.size() >= max_entries || pixels_ + area > max_pixels) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.last_frame < b.second.last_frame;
        });
        if (oldest == entries_.end() || oldest->second.last_frame == frame_) return nullptr;
        baker_.release(oldest->second.texture);
        pixels_ -= static_cast<long>(oldest->second.width) * oldest->second.height;
        entries_.erase(oldest);
    }
    const unsigned texture = baker_.bake(list, origin, width, height, pixels_per_point);
    if (!texture) return nullptr;
    ++bakes_;
    pixels_ += area;
    Baked b{texture, ImVec2(origin.x - shift.x, origin.y - shift.y), width, height, frame_};
    return &entries_.insert_or_assign(key, b).first->second;
}

std::pair<Vec2, Vec2> text_block(const UiFonts& fonts, const UiDrawCommand& c) {
    const float box_w = c.box_max.x - c.box_min.x, box_h = c.box_max.y - c.box_min.y;
    const ImVec2 extent = text_layout(fonts.font(c.bold, c.font_px), c, UiFonts::drawn_size(c.font_px), box_w).second;
    const int a = static_cast<int>(c.alignment);
    const float col = static_cast<float>(a % 3), row = static_cast<float>(a / 3);
    const Vec2 top_left{c.box_min.x + (box_w - extent.x) * 0.5f * col, c.box_max.y - (box_h - extent.y) * 0.5f * row};
    return {{top_left.x, top_left.y - extent.y}, {top_left.x + extent.x, top_left.y}};
}

void draw_ui_with_imgui(ImDrawList* dl, const std::vector<UiDrawCommand>& commands, Vec2 screen,
                        float pixels_per_point, const UiTextureNames& texture_names, const UiFonts* fonts,
                        UiExtras& extras, UiTextCache* texts) {
    const Space s{screen, pixels_per_point > 0 ? pixels_per_point : 1};
    auto id = [](unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name)); };
    const ImTextureID white = id(texture_names(nullptr)), shape_texture = id(ui_shape_texture);
    if (texts) texts->next_frame();
    extras.list = dl;
    for (std::size_t index = 0; index < commands.size(); ++index) {
        const UiDrawCommand& c = commands[index];
        extras.pieces.push_back(static_cast<unsigned>(dl->IdxBuffer.Size));
        // Clipped commands (inside a RectMask) draw with the mask's rectangle pushed.
        struct ClipScope {
            ImDrawList* dl;
            bool on;
            ~ClipScope() {
                if (on) dl->PopClipRect();
            }
        } scope{dl, c.clipped};
        if (c.clipped) dl->PushClipRect(s.pt({c.clip_min.x, c.clip_max.y}), s.pt({c.clip_max.x, c.clip_min.y}), true);
        if (c.kind == UiDrawCommand::Kind::quad) {
            const ImTextureID texture = c.texture ? id(texture_names(c.texture)) : white;
            if (!plain(c) && c.texture) {
                draw_textured_shape(dl, c, s, texture, shape_texture, extras);
                continue;
            }
            if (!plain(c)) {
                // A shadow is mostly under its opaque body, drawn next: only what shows is drawn.
                std::optional<LocalRect> hidden;
                if (index + 1 < commands.size()) hidden = covered_by(c, commands[index + 1], s);
                add_shape(dl, c, s, shape_texture, white, extras, hidden ? &*hidden : nullptr);
                continue;
            }
            // ImGui wants the corners clockwise on screen: upper-left first, as y flips.
            dl->AddImageQuad(texture, s.pt(c.corners[3]), s.pt(c.corners[2]), s.pt(c.corners[1]), s.pt(c.corners[0]),
                             ImVec2(c.uvs[3].x, c.uvs[3].y), ImVec2(c.uvs[2].x, c.uvs[2].y),
                             ImVec2(c.uvs[1].x, c.uvs[1].y), ImVec2(c.uvs[0].x, c.uvs[0].y), to_imgui(c.color));
            continue;
        }
        if (c.font_px <= 0.5f) continue;
        const float size = UiFonts::drawn_size(c.font_px) / s.ppp;  // whole pixels: the glyphs as baked
        ImFont* font = fonts ? fonts->font(c.bold, c.font_px) : ImGui::GetFont();
        const int first_vertex = dl->VtxBuffer.Size;
        const bool outlined = c.outline_px > 0 && c.outline_color.a > 0;
        if (!(texts && outlined && draw_cached_text(dl, font, c, size, s, *texts))) draw_styled_text(dl, font, c, size, s);
        if (c.angle != 0) {
            // Turn what was just added about the box's centre; the screen's y grows downwards.
            const ImVec2 centre = s.pt((c.box_min + c.box_max) * 0.5f);
            const float cs = std::cos(c.angle), sn = std::sin(c.angle);
            for (int i = first_vertex; i < dl->VtxBuffer.Size; ++i) {
                ImVec2& p = dl->VtxBuffer[i].pos;
                const float dx = p.x - centre.x, dy = p.y - centre.y;
                p = ImVec2(centre.x + dx * cs + dy * sn, centre.y - dx * sn + dy * cs);
            }
        }
    }
}

}  // namespace engine
