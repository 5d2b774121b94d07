// The UI's fonts are baked at the sizes drawn (so text stays sharp at any window size), a
// frame with no new size does not rebuild the atlas, and missing font files fall back to the
// built-in font with one clear line. Needs ImGui's context only, no window.
#include <gtest/gtest.h>
#include <imgui.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/gl/ui_fonts.h"

namespace engine {
namespace {

struct Fonts : ::testing::Test {
    ImGuiContext* context = ImGui::CreateContext();
    ~Fonts() override { ImGui::DestroyContext(context); }

    static UiDrawCommand text(float px, bool bold) {
        UiDrawCommand c;
        c.kind = UiDrawCommand::Kind::text;
        c.text = "PLAY";
        c.font_px = px;
        c.bold = bold;
        return c;
    }
};

TEST_F(Fonts, EverySizeIsBakedAndDrawnAtItsWholePixels) {
    for (float px = UiFonts::min_px; px <= UiFonts::max_px; px += 0.37f) {
        const float baked = UiFonts::bake_size(px);
        ASSERT_EQ(baked, std::round(baked)) << px << " px";
        ASSERT_TRUE(baked <= px + 0.01f && baked > px - 1) << px << " px: the whole pixels below, never wider than laid out";
        ASSERT_EQ(UiFonts::drawn_size(px), UiFonts::bake_size(px)) << px << " px";
    }
}

TEST_F(Fonts, TheSizesOfAFrameAreBakedOnceInTheirFace) {
    UiFonts fonts;
    ASSERT_FALSE(fonts.fallback(false));
    ASSERT_FALSE(fonts.fallback(true));
    // The same layout at 1280x720 and at 1920x1080 (canvas scale 1.5).
    const std::vector<UiDrawCommand> frame720 = {text(28, false), text(34, true), text(76, true)};
    const std::vector<UiDrawCommand> frame1080 = {text(42, false), text(51, true), text(114, true)};
    for (const auto* frame : {&frame720, &frame1080}) {
        EXPECT_TRUE(fonts.prepare(*frame));
        EXPECT_FALSE(fonts.prepare(*frame)) << "nothing new: no rebuild";
        for (const UiDrawCommand& c : *frame) {
            ImFont* f = fonts.font(c.bold, c.font_px);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->FontSize, UiFonts::drawn_size(c.font_px)) << c.font_px << ": drawn one to one";
            EXPECT_EQ(f, fonts.font(c.bold, c.font_px + 0.4f));
        }
        EXPECT_NE(fonts.font(true, 34), fonts.font(false, 34)) << "bold is its own face";
    }
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
}

// A size close to one baked already (a caption growing in a pop-in) draws from it until it has held
// for a few frames, so a text in motion does not rebuild the atlas each frame; a size far from any
// is baked at once.
TEST_F(Fonts, ASizeInMotionWaitsForItsOwnBakeAndOneFarFromAnyDoesNot) {
    UiFonts fonts;
    ASSERT_TRUE(fonts.prepare({text(40, true)}));
    int rebuilds = 0;
    for (float px = 41; px < 44.5f; px += 0.5f) rebuilds += fonts.prepare({text(px, true)});
    EXPECT_EQ(rebuilds, 0) << "a size a frame or two: drawn from the 40";
    EXPECT_EQ(fonts.font(true, 43)->FontSize, 40);
    for (int frame = 0; frame < UiFonts::default_settle_frames; ++frame) EXPECT_FALSE(fonts.prepare({text(43, true)}));
    EXPECT_TRUE(fonts.prepare({text(43, true)})) << "held: baked";
    EXPECT_EQ(fonts.font(true, 43)->FontSize, 43);
    EXPECT_TRUE(fonts.prepare({text(43, true), text(60, true)})) << "nothing within 10%: at once";
    EXPECT_EQ(fonts.font(true, 60)->FontSize, 60);
    fonts.set_settle_frames(0);
    EXPECT_TRUE(fonts.prepare({text(61, true)})) << "measuring: every size at once";
}

// A title's size holds the characters drawn at it (and a counter's digits), not the whole set;
// a character new to it rebuilds the atlas, keeping what it had.
TEST_F(Fonts, LargeSizesHoldTheCharactersDrawnAtThemAndGainNewOnes) {
    UiFonts fonts;
    auto at = [](float px, bool bold, const char* s) {
        UiDrawCommand c = text(px, bold);
        c.text = s;
        return c;
    };
    const std::vector<UiDrawCommand> frame = {at(88, true, "PLAY"), at(20, true, "PLAY")};
    ASSERT_TRUE(fonts.prepare(frame));
    EXPECT_FALSE(fonts.prepare(frame));
    auto has = [&](float px, ImWchar c) { return fonts.font(true, px)->FindGlyphNoFallback(c) != nullptr; };
    EXPECT_TRUE(has(88, 'P') && has(88, 'Y'));
    EXPECT_TRUE(has(88, '7') && has(88, ':')) << "a timer's digits";
    EXPECT_FALSE(has(88, 'Z')) << "a large size bakes only what is drawn at it";
    EXPECT_TRUE(has(20, 'Z') && has(20, 0x00E9)) << "a small size has the whole set";

    EXPECT_TRUE(fonts.prepare({at(88, true, "ZOO\xC3\xA9"), at(20, true, "PLAY")})) << "Z, O and \xC3\xA9 are new";
    EXPECT_TRUE(has(88, 'Z') && has(88, 0x00E9));
    EXPECT_TRUE(has(88, 'P')) << "what the size had is kept";
    EXPECT_FALSE(fonts.prepare(frame));
}

TEST_F(Fonts, MissingFontFilesFallBackToTheBuiltInFontWithOneLineEach) {
    LogCapture log;
    UiFonts fonts({"/nonexistent/Regular.ttf", UiFonts::default_files().bold});
    EXPECT_EQ(log.count("UI font: cannot read /nonexistent/Regular.ttf"), 1);
    EXPECT_TRUE(fonts.fallback(false));
    EXPECT_FALSE(fonts.fallback(true));
    fonts.prepare({text(30, false), text(30, true)});
    ASSERT_NE(fonts.font(false, 30), nullptr);
    EXPECT_NE(fonts.font(false, 30), fonts.font(true, 30));

    UiFonts none({"/nonexistent/a.ttf", "/nonexistent/b.ttf"});
    none.prepare({text(30, true)});
    EXPECT_NE(none.font(true, 30), nullptr) << "the built-in font stands in";
}

// A damaged font file is refused with one line naming it before ImGui reads it (its reader
// trusts every offset in the file: these crashed it or aborted its atlas build), and the text
// is drawn in the built-in font; the other face is unaffected.
TEST_F(Fonts, ADamagedFontFileIsOneErrorLineAndTheBuiltInFontStandsIn) {
    const std::string good = read_file(UiFonts::default_files().regular).value_or("");
    ASSERT_GT(good.size(), 10000u);
    auto u16 = [](const std::string& d, std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(d[at]) << 8 | static_cast<unsigned char>(d[at + 1]));
    };
    auto u32 = [&](const std::string& d, std::size_t at) { return u16(d, at) << 16 | u16(d, at + 2); };
    auto put32 = [](std::string& d, std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) d[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
    };
    // The directory entry of a table.
    auto entry = [&](const std::string& d, const char* tag) {
        for (std::size_t i = 0, n = u16(d, 4); i < n; ++i)
            if (d.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
        return std::size_t{0};
    };
    using Edit = std::function<void(std::string&)>;
    struct Case {
        const char* what;
        Edit edit;
    };
    const Case cases[] = {
        {"cut to 100 bytes", [](std::string& d) { d.resize(100); }},
        {"cut in half", [](std::string& d) { d.resize(d.size() / 2); }},
        {"all zeros", [](std::string& d) { d.assign(d.size(), '\0'); }},
        {"a picture", [](std::string& d) { d = "\x89PNG\r\n\x1a\n" + std::string(4000, 'x'); }},
        {"65535 tables", [](std::string& d) { d[4] = d[5] = '\xff'; }},
        {"character map past the end", [&](std::string& d) { put32(d, entry(d, "cmap") + 8, 0x7ffffff0); }},
        {"character maps of an unknown format", [&](std::string& d) {
             const std::size_t cmap = u32(d, entry(d, "cmap") + 8);
             for (std::size_t i = 0, n = u16(d, cmap + 2); i < n; ++i) {
                 const std::size_t sub = cmap + u32(d, cmap + 4 + 8 * i + 4);
                 d[sub] = 0, d[sub + 1] = 2;
             }
         }},
        {"glyph index past the glyph table", [&](std::string& d) { put32(d, entry(d, "loca") + 8, u32(d, entry(d, "glyf") + 8)); }},
    };
    char tmpl[] = "/tmp/fonts-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/Damaged.ttf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.edit(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        LogCapture log;
        UiFonts fonts({path, UiFonts::default_files().bold});
        EXPECT_EQ(log.count("UI font: " + path + " cannot be used ("), 1);
        EXPECT_TRUE(fonts.fallback(false));
        EXPECT_FALSE(fonts.fallback(true));
        EXPECT_TRUE(fonts.prepare({text(30, false), text(30, true), text(90, false)}));
        ASSERT_NE(fonts.font(false, 30), nullptr);
        EXPECT_NE(fonts.font(false, 30), fonts.font(true, 30));
        EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    }
    // Bytes changed at random where the reader looks first (the directory and the small tables
    // that follow it): each file is either refused or baked.
    std::mt19937 random(26);
    for (int k = 0; k < 40; ++k) {
        std::string bytes = good;
        for (int n = 0; n < 6; ++n) bytes[random() % 4096] = static_cast<char>(random());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        LogCapture log;
        UiFonts fonts({path, path});
        fonts.prepare({text(30, false), text(90, true)});
        EXPECT_NE(fonts.font(false, 30), nullptr) << k;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
