// The UI's fonts are baked near the sizes drawn (so text stays sharp at any window size), a
// frame with no new size does not rebuild the atlas, and missing font files fall back to the
// built-in font with one clear line. Needs ImGui's context only, no window.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/ui_fonts.h"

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

TEST_F(Fonts, EverySizeIsBakedWithinFivePercent) {
    for (float px = UiFonts::min_px; px <= UiFonts::max_px; px += 0.37f)
        ASSERT_NEAR(UiFonts::bake_size(px) / px, 1.0f, 0.055f) << px << " px";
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
            EXPECT_NEAR(f->FontSize / c.font_px, 1.0f, 0.055f) << c.font_px;
            EXPECT_EQ(f, fonts.font(c.bold, c.font_px * 1.01f));
        }
        EXPECT_NE(fonts.font(true, 34), fonts.font(false, 34)) << "bold is its own face";
    }
    EXPECT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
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

}  // namespace
}  // namespace engine
