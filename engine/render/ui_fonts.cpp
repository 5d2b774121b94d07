/*
 * Bakes the UI's text sizes into ImGui's font atlas on demand. Requested sizes are rounded to a
 * geometric ladder, so nearby sizes share one font. Each frame's commands go through prepare
 * first, which rebuilds the atlas only when a needed face and step is absent; font then picks the
 * closest baked one.
 */
#include "engine/render/ui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/read_file.h"

namespace engine {
namespace {

constexpr float k_ladder_ratio = 1.1f;

// Latin-1 and the punctuation and arrows that menus use.
const ImWchar k_glyphs[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E, 0x2022, 0x2022,
                            0x2026, 0x2026, 0x2190, 0x2193, 0x2713, 0x2714, 0};

// An empty result stands for an unreadable file; the fallbacks test for that.
std::vector<unsigned char> read_font(const std::string& path) {
    const auto bytes = read_file(path);
    return bytes ? std::vector<unsigned char>(bytes->begin(), bytes->end()) : std::vector<unsigned char>{};
}

}  // namespace

UiFonts::Files UiFonts::default_files() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

UiFonts::UiFonts(Files files) {
    const std::string* paths[2] = {&files.regular, &files.bold};
    for (int face = 0; face < 2; ++face) {
        data_[face] = read_font(*paths[face]);
        if (data_[face].empty())
            log_error("UI font: cannot read " + *paths[face] +
                      " (Debian package fonts-dejavu-core); drawing with the built-in font");
    }
}

// Counts ladder steps above min_px. Twice min_px gives ln 2 / ln 1.1 = 7.27, so step 7, baked at
// about 1.95 times min_px. NaN and infinity count as min_px.
int UiFonts::step_of(float px) {
    px = std::clamp(std::isfinite(px) ? px : min_px, min_px, max_px);
    return static_cast<int>(std::lround(std::log(px / min_px) / std::log(k_ladder_ratio)));
}

float UiFonts::bake_size(float px) {
    return min_px * std::pow(k_ladder_ratio, static_cast<float>(step_of(px)));
}

// True means the atlas was rebuilt: ImFont pointers fetched earlier are dead and its texture must
// be uploaded again.
bool UiFonts::prepare(const std::vector<UiDrawCommand>& commands) {
    std::set<Key> needed;
    for (const UiDrawCommand& c : commands)
        if (c.kind == UiDrawCommand::Kind::text && c.font_px > 0.5f) needed.insert({c.bold ? 1 : 0, step_of(c.font_px)});
    if (needed.empty() && fonts_.empty()) needed.insert({0, step_of(24)});  // ImGui needs a font for its frame
    bool missing = false;
    for (const Key& k : needed) missing = missing || !fonts_.contains(k);
    if (!missing) return false;
    std::set<Key> keys = needed;
    // Old fonts are kept only while the two counts together fit; otherwise just the needed ones
    // are baked.
    if (fonts_.size() + needed.size() <= max_fonts)
        for (auto& [k, f] : fonts_) keys.insert(k);
    rebuild({keys.begin(), keys.end()});
    return true;
}

void UiFonts::rebuild(const std::vector<Key>& keys) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    // Clearing the atlas destroyed the fonts these entries point to.
    fonts_.clear();
    for (const Key& k : keys) {
        const float px = min_px * std::pow(k_ladder_ratio, static_cast<float>(k.second));
        // A bold face that is missing falls back to the regular one, then to the built-in font.
        const int face = !data_[k.first].empty() ? k.first : !data_[0].empty() ? 0 : -1;
        ImFontConfig cfg;
        cfg.OversampleH = 1;  // glyphs on whole pixels: sharp, and half the baking of two
        cfg.PixelSnapH = true;
        cfg.OversampleV = 1;
        cfg.SizePixels = px;
        ImFont* f = nullptr;
        if (face >= 0) {
            // Otherwise the atlas would free memory that belongs to the vector.
            cfg.FontDataOwnedByAtlas = false;  // the bytes stay in data_
            f = atlas.AddFontFromMemoryTTF(data_[face].data(), static_cast<int>(data_[face].size()), px, &cfg, k_glyphs);
        }
        if (!f) f = atlas.AddFontDefault(&cfg);
        fonts_[k] = f;
    }
    atlas.Build();
}

// The wrong face costs 1000 steps: for bold at step 5, bold at 9 scores 4 and beats regular at 5.
// Null before anything is baked.
ImFont* UiFonts::font(bool bold, float px) const {
    const int face = bold ? 1 : 0, step = step_of(px);
    ImFont* best = nullptr;
    int best_d = 1 << 30;
    for (auto& [k, f] : fonts_) {
        const int d = std::abs(k.second - step) + (k.first == face ? 0 : 1000);
        if (d < best_d) {
            best = f;
            best_d = d;
        }
    }
    return best;
}

}  // namespace engine
