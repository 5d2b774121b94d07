#include "engine/render/imgui_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

ImU32 to_imgui(Color c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Lays the text out in its box (top-left corner and size in ImGui points).
void draw_text(ImDrawList* dl, ImFont* font, const UiDrawCommand& c, float size, ImVec2 top_left, float box_w,
               float box_h) {
    float wrap = c.wrap ? std::max(box_w, 1.0f) : 0.0f;
    const char* begin = c.text.c_str();
    const char* end = begin + c.text.size();
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    int a = static_cast<int>(c.alignment);
    int col = a % 3, row = a / 3;  // upper/middle/lower, left/center/right
    float x = top_left.x + (box_w - extent.x) * 0.5f * static_cast<float>(col);
    float y = top_left.y + (box_h - extent.y) * 0.5f * static_cast<float>(row);
    // Centred lines of a wrapped block are laid out one by one so each line centres.
    if (col == 0 || wrap == 0) {
        dl->AddText(font, size, ImVec2(x, y), to_imgui(c.color), begin, end, wrap, nullptr);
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
        float lx = top_left.x + (box_w - w.x) * 0.5f * static_cast<float>(col);
        dl->AddText(font, size, ImVec2(lx, line_y), to_imgui(c.color), line, line_end);
        line_y += size;
        line = line_end;
        while (line < end && (*line == ' ' || *line == '\n')) ++line;
    }
}

}  // namespace

void draw_ui_with_imgui(const std::vector<UiDrawCommand>& commands, Vec2 screen, float pixels_per_point,
                        GlRenderer& renderer, ImFont* font) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float ppp = pixels_per_point > 0 ? pixels_per_point : 1;
    auto pt = [&](Vec2 p) { return ImVec2(p.x / ppp, (screen.y - p.y) / ppp); };
    if (!font) font = ImGui::GetFont();
    for (const UiDrawCommand& c : commands) {
        // Clipped commands (inside a RectMask) draw with the mask's rectangle pushed.
        struct ClipScope {
            ImDrawList* dl;
            bool on;
            ~ClipScope() {
                if (on) dl->PopClipRect();
            }
        } scope{dl, c.clipped};
        if (c.clipped) dl->PushClipRect(pt({c.clip_min.x, c.clip_max.y}), pt({c.clip_max.x, c.clip_min.y}), true);
        if (c.kind == UiDrawCommand::Kind::quad) {
            auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(renderer.texture_name(c.texture)));
            // ImGui wants the corners clockwise on screen: upper-left first, as y flips.
            dl->AddImageQuad(id, pt(c.corners[3]), pt(c.corners[2]), pt(c.corners[1]), pt(c.corners[0]),
                             ImVec2(c.uvs[3].x, c.uvs[3].y), ImVec2(c.uvs[2].x, c.uvs[2].y),
                             ImVec2(c.uvs[1].x, c.uvs[1].y), ImVec2(c.uvs[0].x, c.uvs[0].y), to_imgui(c.color));
            continue;
        }
        float size = c.font_px / ppp;
        if (size <= 0.5f) continue;
        const int first_vertex = dl->VtxBuffer.Size;
        draw_text(dl, font, c, size, pt({c.box_min.x, c.box_max.y}), (c.box_max.x - c.box_min.x) / ppp,
                  (c.box_max.y - c.box_min.y) / ppp);
        if (c.angle != 0) {
            // Turn what was just added about the box's centre; the screen's y grows downwards.
            const ImVec2 centre = pt((c.box_min + c.box_max) * 0.5f);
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
