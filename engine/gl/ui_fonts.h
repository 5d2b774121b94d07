// The UI's fonts: a regular and a bold TrueType face baked into ImGui's font atlas at the whole
// pixel sizes the UI draws this frame, and text is drawn at its size rounded down to a whole pixel, so
// its glyphs land one to one on the screen's pixels and stay sharp at 1280x720, 2340x1080 or any
// window size. A size new to the atlas rebuilds it between frames; one that lies within 10% of a
// size baked already (a caption growing in a pop-in, a window being resized) first draws from that
// size, scaled, and is baked once it has held for `settle_frames` frames, so a text in motion does
// not rebuild the atlas each frame. Sizes up to `all_glyphs_px` get every
// glyph of the set menus use; larger ones (titles, a timer's digits) only the characters drawn
// at them, as baking big glyphs is most of the work: a character new to such a size rebuilds
// the atlas too. Without the font files, or with files that are damaged (checked before ImGui
// reads them), the UI says so once and falls back to ImGui's built-in font.
//
// CPU only: needs an ImGui context, not a GL one (the caller uploads the atlas).
#pragma once
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_draw.h"


namespace engine {

class UiFonts {
public:
    struct Files {
        std::string regular, bold;
    };
    // DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core.
    static Files default_files();

    explicit UiFonts(Files files = default_files());
    // Bakes the sizes `commands` need that the atlas lacks (at least one font, before the first
    // frame). True when the atlas was rebuilt, so its texture must be made again; call outside
    // an ImGui frame.
    bool prepare(const std::vector<UiDrawCommand>& commands);
    // The baked font of that face nearest `px` (after a prepare; never null then).
    ImFont* font(bool bold, float px) const;
    // The size `px` is baked at: its whole pixels (rounded down), within min_px .. max_px.
    static float bake_size(float px);
    // The size a text of `px` is drawn (and measured) at: its whole pixels, rounded down.
    static float drawn_size(float px) { return std::max(1.0f, std::floor(px + 0.01f)); }
    // Frames a size near a baked one waits before it is baked itself; 0 bakes every size at once
    // (measuring, where no frame follows).
    void set_settle_frames(int frames) { settle_frames_ = frames; }
    // True when the TrueType face could not be read (the built-in font stands in).
    bool fallback(bool bold) const { return data_[bold ? 1 : 0].empty(); }
    std::size_t baked_count() const { return fonts_.size(); }

    static constexpr float min_px = 8, max_px = 240, all_glyphs_px = 40;
    // Past this many baked fonts, a rebuild keeps only the sizes in use (a window resized often).
    static constexpr std::size_t max_fonts = 40;
    static constexpr int default_settle_frames = 3;

private:
    using Key = std::pair<int, int>;  // face (0 regular, 1 bold), whole pixels
    static int step_of(float px);
    static float px_of(int step) { return static_cast<float>(step); }
    // A font of that face is baked within 10% of the key's size.
    bool near_baked(const Key& k) const;
    void rebuild(const std::vector<Key>& keys);

    std::string data_[2];
    std::map<Key, ImFont*> fonts_;
    // For the large sizes: the characters each must hold, and ImGui's ranges built from them
    // (which the atlas reads again whenever it is built).
    std::map<Key, std::set<unsigned>> chars_;
    std::map<Key, std::vector<ImWchar>> ranges_;
    std::map<Key, int> waiting_;  // sizes drawn from a near one: frames in a row they were asked for
    int settle_frames_ = default_settle_frames;
};

}  // namespace engine
