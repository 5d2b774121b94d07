// Hands the UI's draw commands to an ImGui draw list (inside an ImGui frame): plain quads as
// quads, skinned ones (rounded, bordered, shaded, soft-edged) as quads for UiGlRenderer's
// shape program (textured ones as anti-aliased polygons), texts in their face and size with
// shadow and outline. UI coordinates are screen pixels from the bottom-left; ImGui's are
// window points from the top-left.
#pragma once
#include <imgui.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/texture.h"
#include "engine/gl/ui_fonts.h"
#include "engine/gl/ui_gl.h"
#include "engine/ui/ui_draw.h"

namespace engine {

// Outlined texts baked into textures of their own, so a title drawn as a ring of copies of
// itself costs one quad a frame instead of a dozen or more. An entry is found again by what
// the picture depends on (text, font, colours, box, the position within a pixel), so a text
// moved by whole pixels is found too. Kept to `max_entries` and `max_pixels`; the least
// recently drawn go first, never one drawn this frame.
class UiTextCache {
public:
    static constexpr std::size_t max_entries = 48;
    static constexpr long max_pixels = 4L << 20;

    struct Baked {
        unsigned texture = 0;
        ImVec2 origin;  // top-left pixel (y down), relative to the key's whole-point shift
        int width = 0, height = 0;
        long last_frame = 0;
    };

    explicit UiTextCache(UiTextureBaker& baker) : baker_(baker) {}
    ~UiTextCache() { clear(); }
    UiTextCache(const UiTextCache&) = delete;
    UiTextCache& operator=(const UiTextCache&) = delete;

    // Starts a frame: what is drawn from here on counts as in use.
    void next_frame() { ++frame_; }
    // Releases every texture (the fonts were rebuilt).
    void clear();
    // The entry for `key`, marked as drawn this frame; null when there is none.
    const Baked* find(const std::string& key);
    // Bakes `list` over the pixel rectangle at `origin` (whole pixels) and keeps it under
    // `key`, `shift` pixels from where later finds place it. Null when it does not fit the caps
    // or the baker fails: the caller draws the text directly.
    const Baked* insert(const std::string& key, const ImDrawList& list, ImVec2 origin, ImVec2 shift, int width,
                        int height, float pixels_per_point);

    std::size_t size() const { return entries_.size(); }
    long pixels() const { return pixels_; }
    long bakes() const { return bakes_; }  // since construction

private:
    UiTextureBaker& baker_;
    std::unordered_map<std::string, Baked> entries_;
    long frame_ = 0;
    long pixels_ = 0;
    long bakes_ = 0;
};

// The GL name of a texture (null: the white one, which draws solid colour).
using UiTextureNames = std::function<unsigned(const std::shared_ptr<Texture>&)>;

// Where the lines of an upright text command land in its box, as drawn at one pixel per point:
// the lower-left and upper-right corners of their block, screen pixels from the bottom-left.
// `fonts` has been prepared for the command.
std::pair<Vec2, Vec2> text_block(const UiFonts& fonts, const UiDrawCommand& c);

// Appends `commands` to `list`, and to `extras` what the GL pass needs beyond ImGui's vertices
// (UiGlRenderer draws both). `screen` is the drawable size in pixels; `pixels_per_point` the
// drawable / window ratio. `fonts` has been prepared for these commands (null: ImGui's current
// font). With `texts`, outlined texts are drawn from it (baked as needed).
void draw_ui_with_imgui(ImDrawList* list, const std::vector<UiDrawCommand>& commands, Vec2 screen,
                        float pixels_per_point, const UiTextureNames& texture_names, const UiFonts* fonts,
                        UiExtras& extras, UiTextCache* texts = nullptr);

}  // namespace engine
