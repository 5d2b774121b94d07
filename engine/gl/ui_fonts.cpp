#include "engine/gl/ui_fonts.h"

#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/gl/truetype_check.h"

namespace engine {
namespace {

// Latin-1 and the punctuation and arrows that menus use.
const ImWchar k_glyphs[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E, 0x2022, 0x2022,
                            0x2026, 0x2026, 0x2190, 0x2193, 0x2713, 0x2714, 0};

}  // namespace

UiFonts::Files UiFonts::default_files() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
}

UiFonts::UiFonts(Files files) {
    const std::string* paths[2] = {&files.regular, &files.bold};
    for (int face = 0; face < 2; ++face) {
        data_[face] = read_file(*paths[face]).value_or(std::string());
        if (data_[face].empty()) {
            log_error("UI font: cannot read " + *paths[face] +
                      " (Debian package fonts-dejavu-core); drawing with the built-in font");
        } else if (const std::string problem = truetype_problem(data_[face]); !problem.empty()) {
            // ImGui's font reader trusts the file: a damaged one would crash it.
            log_error("UI font: " + *paths[face] + " cannot be used (" + problem + "); drawing with the built-in font");
            data_[face].clear();
        }
    }
}

int UiFonts::step_of(float px) {
    px = std::clamp(std::isfinite(px) ? px : min_px, min_px, max_px);
    // Down, not to the nearest: a text never draws wider than it was laid out (no new wraps).
    return static_cast<int>(std::floor(px + 0.01f));
}

float UiFonts::bake_size(float px) { return px_of(step_of(px)); }

bool UiFonts::near_baked(const Key& k) const {
    return std::any_of(fonts_.begin(), fonts_.end(), [&](const auto& f) {
        return f.first.first == k.first && std::abs(f.first.second - k.second) <= k.second / 10;
    });
}

bool UiFonts::prepare(const std::vector<UiDrawCommand>& commands) {
    std::set<Key> needed;
    bool missing = false;
    for (const UiDrawCommand& c : commands) {
        if (c.kind != UiDrawCommand::Kind::text || c.font_px <= 0.5f) continue;
        const Key key{c.bold ? 1 : 0, step_of(c.font_px)};
        needed.insert(key);
        if (px_of(key.second) <= all_glyphs_px) continue;
        std::set<unsigned>& chars = chars_[key];
        for (const char* p = c.text.c_str(); *p;) {
            unsigned cp = 0;
            p += ImTextCharFromUtf8(&cp, p, nullptr);
            // Characters of a size still waiting are baked with it.
            missing = (chars.insert(cp).second && fonts_.contains(key)) || missing;
        }
    }
    if (needed.empty() && fonts_.empty()) needed.insert({0, step_of(24)});  // ImGui needs a font for its frame
    std::erase_if(waiting_, [&](const auto& w) { return !needed.contains(w.first); });  // in a row only
    std::set<Key> keys;
    for (const Key& k : needed) {
        if (fonts_.contains(k)) keys.insert(k);
        else if (!near_baked(k) || ++waiting_[k] > settle_frames_) {
            missing = true;
            keys.insert(k);
        }
    }
    if (!missing) return false;
    for (const Key& k : keys) waiting_.erase(k);
    if (fonts_.size() + keys.size() <= max_fonts)
        for (auto& [k, f] : fonts_) keys.insert(k);
    rebuild({keys.begin(), keys.end()});
    return true;
}

void UiFonts::rebuild(const std::vector<Key>& keys) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    fonts_.clear();
    std::erase_if(chars_, [&](const auto& e) { return std::find(keys.begin(), keys.end(), e.first) == keys.end(); });
    ranges_.clear();
    for (const Key& k : keys) {
        const float px = px_of(k.second);
        const ImWchar* glyphs = k_glyphs;
        if (auto chars = chars_.find(k); chars != chars_.end()) {
            // The characters drawn at this size, and the digits and signs of counters and
            // timers, so a count going on does not rebuild the atlas ('?' stands in for a
            // missing glyph).
            std::vector<ImWchar>& r = ranges_[k];
            for (unsigned c : chars->second)
                if (c > 0 && c <= IM_UNICODE_CODEPOINT_MAX) r.insert(r.end(), {static_cast<ImWchar>(c), static_cast<ImWchar>(c)});
            r.insert(r.end(), {' ', ' ', '%', '%', '+', '?', 0});  // + to ? holds , - . / 0-9 : ;
            glyphs = r.data();
        }
        // A bold face that is missing falls back to the regular one, then to the built-in font.
        const int face = !data_[k.first].empty() ? k.first : !data_[0].empty() ? 0 : -1;
        ImFontConfig cfg;
        cfg.OversampleH = 1;  // glyphs on whole pixels: sharp, and half the baking of two
        cfg.PixelSnapH = true;
        cfg.OversampleV = 1;
        cfg.SizePixels = px;
        ImFont* f = nullptr;
        if (face >= 0) {
            cfg.FontDataOwnedByAtlas = false;  // ImGui copies the bytes (freed below)
            f = atlas.AddFontFromMemoryTTF(data_[face].data(), static_cast<int>(data_[face].size()), px, &cfg, glyphs);
        }
        if (!f) f = atlas.AddFontDefault(&cfg);
        fonts_[k] = f;
    }
    if (!atlas.Build() && (!data_[0].empty() || !data_[1].empty())) {
        // Not expected of a checked file; the frame still needs a built atlas.
        log_error("UI font: the fonts could not be baked; drawing with the built-in font");
        data_[0].clear();
        data_[1].clear();
        rebuild(keys);
        return;
    }
    // ImGui keeps a copy of the face's bytes for every size it baked (some 0.7 MB each) to
    // build again; a rebuild here starts afresh from data_, so they go. The texture and the
    // glyphs stay as built.
    atlas.ClearInputData();
    atlas.TexReady = true;
}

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
