#include "engine/render/imgui_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The rounded outline `inset` pixels inside the quad, counter-clockwise from the lower-left
// in the quad's frame (clockwise on ImGui's y-down screen, as its anti-aliasing wants).
// `segments` fixes the points per corner (and keeps repeated points) so two outlines of one
// quad pair up point by point.
void outline(const Frame& f, float radius, float inset, const Space& s, std::vector<ImVec2>& out, int segments = -1) {
    out.clear();
    if (f.w <= 0 || f.h <= 0) return;
    const Vec2 eu = f.u * (1 / f.w), ev = f.v * (1 / f.h);
    const float w = std::max(f.w - 2 * inset, 0.0f), h = std::max(f.h - 2 * inset, 0.0f);
    const float r = std::clamp(radius - inset, 0.0f, std::min(w, h) * 0.5f);
    const Vec2 o = f.origin + eu * inset + ev * inset;
    const Vec2 centres[4] = {o + eu * r + ev * r, o + eu * (w - r) + ev * r, o + eu * (w - r) + ev * (h - r),
                             o + eu * r + ev * (h - r)};
    const int n = segments >= 0 ? segments : r <= 0.5f ? 0 : std::clamp(static_cast<int>(r / (3 * s.ppp)) + 2, 2, 48);
    const bool mirrored = f.u.x * f.v.y - f.u.y * f.v.x < 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float a0 = 3.14159265f * (1.0f + 0.5f * static_cast<float>(corner));  // ll starts at 180 degrees
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + 1.5707963f * static_cast<float>(i) / static_cast<float>(std::max(n, 1));
            const ImVec2 p = s.pt(centres[corner] + eu * (r * std::cos(a)) + ev * (r * std::sin(a)));
            // A pill's or circle's arcs meet end to end; a repeated point spikes the outline.
            const bool repeat = segments < 0 && !out.empty() && std::fabs(out.back().x - p.x) + std::fabs(out.back().y - p.y) < 0.05f;
            if (!repeat) out.push_back(p);
            if (n == 0) break;
        }
    }
    if (segments < 0 && out.size() > 1 && std::fabs(out.back().x - out.front().x) + std::fabs(out.back().y - out.front().y) < 0.05f)
        out.pop_back();
    if (mirrored) std::reverse(out.begin(), out.end());
}

// The blurred edge of a hollow shadow: a band from full colour half the blur inside the
// outline to nothing half the blur outside it.
void draw_soft_ring(ImDrawList* dl, const UiDrawCommand& c, const Frame& f, const Space& s, float feather) {
    static thread_local std::vector<ImVec2> outer, inner;
    const int n = std::clamp(static_cast<int>((c.radius + feather) / (3 * s.ppp)) + 2, 2, 48);
    outline(f, c.radius, -feather * 0.5f, s, outer, n);
    outline(f, c.radius, feather * 0.5f, s, inner, n);
    const int count = static_cast<int>(outer.size());
    if (count < 3 || inner.size() != outer.size()) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const ImU32 solid = to_imgui(c.color), none = solid & ~IM_COL32_A_MASK;
    dl->PrimReserve(count * 6, count * 2);
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (int i = 0; i < count; ++i) {
        dl->PrimWriteVtx(outer[static_cast<std::size_t>(i)], uv, none);
        dl->PrimWriteVtx(inner[static_cast<std::size_t>(i)], uv, solid);
    }
    for (int i = 0; i < count; ++i) {
        const auto a = static_cast<ImDrawIdx>(base + 2 * i), b = static_cast<ImDrawIdx>(base + 2 * ((i + 1) % count));
        dl->PrimWriteIdx(a);
        dl->PrimWriteIdx(b);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(b + 1));
        dl->PrimWriteIdx(a);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(b + 1));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(a + 1));
    }
}

// A rounded, shaded, bordered or soft-edged quad.
// Everything but a textured body goes on the white texture, which is drawn without reading it.
void draw_shape(ImDrawList* dl, const UiDrawCommand& c, const Space& s, ImTextureID texture, ImTextureID white) {
    const Frame f(c);
    static thread_local std::vector<ImVec2> points;
    dl->PushTextureID(white);
    struct Pop {
        ImDrawList* dl;
        ~Pop() { dl->PopTextureID(); }
    } pop{dl};
    if (c.hollow && c.feather > 1 && !c.texture) {
        draw_soft_ring(dl, c, f, s, std::min(c.feather, std::min(f.w, f.h)));
        return;
    }
    const Color top = c.top_color.value_or(c.color);
    const bool has_fill = c.color.a > 0 || top.a > 0;
    if (has_fill) {
        const float feather = std::min(c.feather, std::min(f.w, f.h) * 0.5f) / s.ppp;
        outline(f, c.radius, 0, s, points);
        if (points.size() < 3) return;
        const float fringe = dl->_FringeScale;
        if (feather > 1) dl->_FringeScale = feather;
        if (c.texture) dl->PushTextureID(texture);
        const int first = dl->VtxBuffer.Size;
        dl->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), IM_COL32_WHITE);
        if (c.texture) dl->PopTextureID();
        dl->_FringeScale = fringe;
        // The white fill's alpha is the edge coverage; colour, gradient and texture go on top.
        for (int i = first; i < dl->VtxBuffer.Size; ++i) {
            ImDrawVert& vert = dl->VtxBuffer[i];
            const Vec2 st = f.local(s.px(vert.pos));
            Color col = mix(c.color, top, std::clamp(st.y, 0.0f, 1.0f));
            col.a *= static_cast<float>((vert.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
            vert.col = to_imgui(col);
            if (c.texture) {
                const float a = std::clamp(st.x, 0.0f, 1.0f), b = std::clamp(st.y, 0.0f, 1.0f);
                const Vec2 bottom = c.uvs[0] + (c.uvs[1] - c.uvs[0]) * a, top = c.uvs[3] + (c.uvs[2] - c.uvs[3]) * a;
                const Vec2 uv = bottom + (top - bottom) * b;
                vert.uv = ImVec2(uv.x, uv.y);
            }
        }
    }
    if (c.border_px > 0 && c.border_color.a > 0) {
        outline(f, c.radius, c.border_px * 0.5f, s, points);
        if (points.size() >= 2) {
            // Edges from geometry, not from the font atlas's baked lines: nothing to read.
            const ImDrawListFlags flags = dl->Flags;
            dl->Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
            dl->AddPolyline(points.data(), static_cast<int>(points.size()), to_imgui(c.border_color), ImDrawFlags_Closed,
                            c.border_px / s.ppp);
            dl->Flags = flags;
        }
    }
}

bool plain(const UiDrawCommand& c) {
    return c.radius <= 0 && c.border_px <= 0 && c.feather <= 0 && !c.top_color;
}

// Lays the text out in its box (top-left corner and size in ImGui points).
void draw_text(ImDrawList* dl, ImFont* font, const UiDrawCommand& c, ImU32 colour, float size, ImVec2 top_left,
               float box_w, float box_h) {
    float wrap = c.wrap ? std::max(box_w, 1.0f) : 0.0f;
    const char* begin = c.text.c_str();
    const char* end = begin + c.text.size();
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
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

void draw_ui_with_imgui(ImDrawList* dl, const std::vector<UiDrawCommand>& commands, Vec2 screen,
                        float pixels_per_point, const UiTextureNames& texture_names, const UiFonts* fonts,
                        UiTextCache* texts) {
    const Space s{screen, pixels_per_point > 0 ? pixels_per_point : 1};
    auto id = [](unsigned name) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(name)); };
    const ImTextureID white = id(texture_names(nullptr));
    if (texts) texts->next_frame();
    for (const UiDrawCommand& c : commands) {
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
            if (!plain(c)) {
                draw_shape(dl, c, s, texture, white);
                continue;
            }
            // ImGui wants the corners clockwise on screen: upper-left first, as y flips.
            dl->AddImageQuad(texture, s.pt(c.corners[3]), s.pt(c.corners[2]), s.pt(c.corners[1]), s.pt(c.corners[0]),
                             ImVec2(c.uvs[3].x, c.uvs[3].y), ImVec2(c.uvs[2].x, c.uvs[2].y),
                             ImVec2(c.uvs[1].x, c.uvs[1].y), ImVec2(c.uvs[0].x, c.uvs[0].y), to_imgui(c.color));
            continue;
        }
        float size = c.font_px / s.ppp;
        if (size <= 0.5f) continue;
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
