// The UI's draw calls: rounded shapes are one quad each for the shape program and plain colour
// quads go to the solid one (neither reads a texture), widgets of one kind share a draw unless
// something between overlaps them, a shadow is not drawn under its opaque body, and an
// outlined text is baked once and then drawn as one quad. Needs ImGui's
// context only, no window: the baker is a counting stand-in.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <set>

#include "engine/render/imgui_ui.h"
#include "engine/render/ui_gl.h"

namespace engine {
namespace {

// Made-up texture names. They stay below 100, where the baker starts counting, so a baked texture
// cannot be mistaken for one of them.
constexpr unsigned white = 1, picture = 2, atlas = 3;

// Corners run from the bottom left in UI coordinates, whose y goes up; ImGui's goes down, so a
// check on drawn vertices has to flip it against the 720 high screen.
UiDrawCommand panel(float x, float y, float w, float h) {
    UiDrawCommand c;
    c.corners = {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}};
    c.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    c.color = {0.2f, 0.6f, 0.3f, 1};
    c.radius = 10;
    c.border_px = 2;
    c.border_color = {0.3f, 1, 0.4f, 1};
    return c;
}

// No radius and no border make this a plain quad. The texture can stay empty, since frame() only
// asks whether the pointer is set.
UiDrawCommand image(float x, float y, float w, float h) {
    UiDrawCommand c = panel(x, y, w, h);
    c.radius = 0;
    c.border_px = 0;
    c.color = {1, 1, 1, 1};
    c.texture = std::make_shared<Texture>();
    return c;
}

UiDrawCommand label(float x, float y, float w, float h, const std::string& text) {
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::text;
    c.text = text;
    c.box_min = {x, y};
    c.box_max = {x + w, y + h};
    c.font_px = 28;
    c.bold = true;
    c.color = {1, 1, 1, 1};
    return c;
}

// A caption with an outline and a shadow needs several copies of its glyphs, which is what makes
// it worth baking.
UiDrawCommand title(float x, float y, const std::string& text = "PICKUP MISSIONS") {
    UiDrawCommand c = label(x, y, 700, 100, text);
    c.font_px = 88;
    c.outline_color = {0.1f, 0.16f, 0.32f, 1};
    c.outline_px = 5;
    c.shadow_color = {0, 0, 0, 0.5f};
    c.shadow_px = {0, -4};
    return c;
}

// Hands out rising names without drawing anything. live holds the names baked and not yet
// released, which lets the tests find leaks and lets frame() tell the planner which textures are
// baked.
struct CountingBaker : UiTextureBaker {
    unsigned next = 100;
    std::set<unsigned> live;
    int bakes = 0;
    bool covers_everything = true;
    unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float ppp) override {
        // Vertices are in points but the rectangle is in pixels, hence the ppp. The flag is only
        // ever and-ed, so one vertex outside in one bake keeps it false for the rest of the test.
        for (const ImDrawVert& v : list.VtxBuffer)
            covers_everything = covers_everything && v.pos.x * ppp >= origin.x && v.pos.y * ppp >= origin.y &&
                                v.pos.x * ppp <= origin.x + static_cast<float>(width) &&
                                v.pos.y * ppp <= origin.y + static_cast<float>(height);
        ++bakes;
        live.insert(next);
        return next++;
    }
    void release(unsigned texture) override { EXPECT_EQ(live.erase(texture), 1u) << "released twice or never baked"; }
};

struct UiDraws : ::testing::Test {
    // Declared first so that the ImGui context exists before the other members are made. The
    // destructor's body destroys it before they go.
    ImGuiContext* context = ImGui::CreateContext();
    UiFonts fonts;
    CountingBaker baker;
    // Without a file name ImGui neither loads nor saves its window settings, so runs leave nothing
    // behind for each other.
    UiDraws() { ImGui::GetIO().IniFilename = nullptr; }
    ~UiDraws() override { ImGui::DestroyContext(context); }

    // One frame of `commands`, planned as the GL pass would draw it.
    UiBatchPlan frame(const std::vector<UiDrawCommand>& commands, UiTextCache* texts = nullptr) {
        // Glyphs have to be in the atlas before NewFrame, which locks it until the frame ends.
        fonts.prepare(commands);
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(atlas)));
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        // Filled while drawing and read by the planner, so it has to belong to the same frame as
        // the draw data.
        std::vector<UiShape> shapes;
        draw_ui_with_imgui(
            ImGui::GetForegroundDrawList(), commands, {1280, 720}, 1,
            [](const std::shared_ptr<Texture>& t) { return t ? picture : white; }, &fonts, shapes, texts);
        ImGui::Render();
        UiBatchPlan plan;
        // Runs after Render, which makes the draw data ready. The live names are gathered here,
        // after drawing, so textures baked during this very frame are included.
        plan_ui_batches(*ImGui::GetDrawData(), white, {baker.live.begin(), baker.live.end()}, shapes, plan);
        // Batching may reorder triangles but must not lose or repeat one, whatever the commands
        // were.
        EXPECT_EQ(plan.indices.size(), static_cast<std::size_t>(ImGui::GetDrawData()->TotalIdxCount))
            << "every triangle is drawn, once";
        return plan;
    }
    static std::vector<UiShading> shadings(const UiBatchPlan& plan) {
        std::vector<UiShading> out;
        for (const UiBatch& b : plan.batches) out.push_back(b.shading);
        return out;
    }
};

TEST_F(UiDraws, ShapesReadNoTextureAndWidgetsOfAKindShareADrawUnlessSomethingBetweenOverlaps) {
    using S = UiShading;
    // Without a texture the lookup in frame() answers white, which is what sends the quad to the
    // solid program.
    UiDrawCommand flat = image(600, 100, 100, 50);
    flat.texture.reset();
    // The mask covers only the left half of the label. Its different clip rectangle is what keeps
    // it from sharing a draw with the free caption, although both read the atlas.
    UiDrawCommand masked = label(700, 300, 200, 50, "MASKED");
    masked.clipped = true;
    masked.clip_min = {700, 300};
    masked.clip_max = {800, 350};
    // Expected draws are in drawing order. In the row, the second button spans x 500 to 800 and
    // the first 100 to 400, so its panel can move ahead of the first caption and six commands
    // become three draws. The pop-up starts at x 150, y 120, on top of the first caption, so its
    // panel has to wait and nothing merges.
    struct Case {
        const char* what;
        std::vector<UiDrawCommand> commands;
        std::vector<S> expected;
    } cases[] = {
        {"a panel with its caption", {panel(100, 100, 300, 80), label(100, 100, 300, 80, "PLAY")}, {S::shape, S::textured}},
        {"a plain colour quad", {flat}, {S::solid}},
        {"a row of buttons, each with an icon and a caption",
         {panel(100, 100, 300, 80), image(110, 110, 60, 60), label(100, 100, 300, 80, "PLAY"),
          panel(500, 100, 300, 80), image(510, 110, 60, 60), label(500, 100, 300, 80, "SHOP")},
         {S::shape, S::textured, S::textured}},
        {"a pop-up over a caption keeps it underneath",
         {panel(100, 100, 300, 80), label(100, 100, 300, 80, "PLAY"), panel(150, 120, 300, 200),
          label(150, 120, 300, 200, "SURE?")},
         {S::shape, S::textured, S::shape, S::textured}},
        {"a caption inside a mask is its own draw", {label(100, 300, 200, 50, "FREE"), masked}, {S::textured, S::textured}},
    };
    for (const Case& c : cases) {
        const UiBatchPlan plan = frame(c.commands);
        EXPECT_EQ(shadings(plan), c.expected) << c.what;
        for (const UiBatch& b : plan.batches)
            EXPECT_EQ(b.texture == white, b.shading == S::solid) << c.what << ": only the white texture is solid";
    }
}

TEST_F(UiDraws, ARoundedShapeIsOneQuadCarryingItsOutlineAndAShadowSkipsWhatItsBodyCovers) {
    const UiBatchPlan one = frame({panel(100, 100, 300, 80)});
    ASSERT_EQ(one.indices.size(), 6u) << "two triangles, not a fan of slivers";
    for (std::uint32_t i : one.indices) {
        const UiVertex& v = one.vertices[i];
        // Half of 300 by 80. The shape program gets these sizes with every vertex, and uv holds
        // the offset from the centre instead of a texture position, so its sign depends on the
        // corner.
        EXPECT_EQ(v.half_x, 150);
        EXPECT_EQ(v.half_y, 40);
        EXPECT_EQ(v.radius, 10);
        EXPECT_EQ(v.border, 2);
        EXPECT_EQ(v.ramp, 1);
        // Its frame's point reaches half a point of fade past the outline.
        EXPECT_NEAR(std::fabs(v.uv.x), 150.5f, 0.05f);
        EXPECT_NEAR(std::fabs(v.uv.y), 40.5f, 0.05f);
    }

    // A hard shadow 6 px below an opaque button, as the menu's buttons have.
    UiDrawCommand shadow = panel(100, 94, 300, 80);
    shadow.border_px = 0;
    shadow.color = {0.1f, 0.4f, 0.2f, 1};
    shadow.feather = 1;
    // Adds up all triangles of the first batch, so the body is counted too when it shares that
    // draw. Each area is half a cross product, made positive because the winding may go either
    // way.
    auto shadow_area = [](const UiBatchPlan& plan) {
        const UiBatch& b = plan.batches.front();
        float area = 0;
        for (std::uint32_t i = b.first_index; i + 2 < b.first_index + b.index_count; i += 3) {
            const ImVec2 p0 = plan.vertices[plan.indices[i]].pos, p1 = plan.vertices[plan.indices[i + 1]].pos,
                         p2 = plan.vertices[plan.indices[i + 2]].pos;
            area += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) / 2;
        }
        return area;
    };
    UiDrawCommand see_through = panel(100, 100, 300, 80);
    see_through.color.a = 0.8f;
    const float alone = shadow_area(frame({shadow, see_through}));
    // Both quads are half a point larger on every side, 301 by 81. Neither is cut, so the sum is 2
    // * 24381 = 48762, with 60 allowed for rounding.
    EXPECT_NEAR(alone, 301.0f * 81 + 301 * 81, 60) << "under a see-through body the whole shadow shows";
    const UiBatchPlan covered = frame({shadow, panel(100, 100, 300, 80)});
    EXPECT_EQ(covered.batches.size(), 1u) << "shadow and body in one draw";
    // The body alone takes 24381, which leaves the shadow less than 0.4 * 24000 = 9600, well under
    // half of its full area.
    EXPECT_LT(shadow_area(covered), 301.0f * 81 + 0.4f * 300 * 80) << "the shadow is drawn under its body";
    // Nothing of the shadow left under the body's middle (ImGui's y runs down from the top).
    const UiBatch& b = covered.batches.front();
    // The body is drawn last and is one quad, so the batch's final 6 indices are its own and those
    // before them are the shadow's.
    const std::uint32_t shadow_end = b.index_count - 6;
    for (std::uint32_t i = b.first_index; i < b.first_index + shadow_end; i += 3) {
        ImVec2 mid(0, 0);
        for (int k = 0; k < 3; ++k) {
            mid.x += covered.vertices[covered.indices[i + k]].pos.x / 3;
            mid.y += covered.vertices[covered.indices[i + k]].pos.y / 3;
        }
        // The body covers y 100 to 180, which is 540 to 620 in ImGui's terms. The tested area is
        // set in by 30 at the sides and 20 above and below, so the strips that show around the
        // edge are not caught.
        EXPECT_FALSE(mid.x > 130 && mid.x < 370 && mid.y > 720 - 160 && mid.y < 720 - 120) << "a band under the body";
    }
}

TEST_F(UiDraws, AnOutlinedTextIsBakedOnceAndDrawnAsOneQuad) {
    // Drawn without a cache; the count only serves the message below.
    const std::size_t direct = frame({title(290, 560)}).indices.size();  // copy by copy
    {
        // The inner block ends the cache's life before the last check, while the baker, a fixture
        // member, is still there to receive the releases.
        UiTextCache texts(baker);
        UiBatchPlan first = frame({title(290, 560)}, &texts);
        EXPECT_EQ(baker.bakes, 1);
        EXPECT_TRUE(baker.covers_everything) << "the bake's rectangle crops the outline";
        EXPECT_EQ(shadings(first), std::vector<UiShading>{UiShading::premultiplied});
        EXPECT_EQ(first.indices.size(), 6u) << "one quad instead of " << direct << " indices";

        const UiBatchPlan again = frame({title(290, 560)}, &texts);
        const UiBatchPlan moved = frame({title(300, 540)}, &texts);
        EXPECT_EQ(baker.bakes, 1) << "nothing new: nothing baked";
        EXPECT_EQ(again.batches.front().texture, first.batches.front().texture);
        EXPECT_EQ(moved.batches.front().texture, first.batches.front().texture) << "moved by whole pixels";
        EXPECT_FLOAT_EQ(moved.vertices.front().pos.x - again.vertices.front().pos.x, 10);
        // Lowering the title from 560 to 540 in UI coordinates adds 20 to ImGui's y.
        EXPECT_FLOAT_EQ(moved.vertices.front().pos.y - again.vertices.front().pos.y, 20);

        UiDrawCommand recoloured = title(290, 560);
        // The outline's colour is part of the baked picture, so changing it needs a new bake,
        // unlike a move.
        recoloured.outline_color = {0.5f, 0, 0, 1};
        frame({recoloured}, &texts);
        EXPECT_EQ(baker.bakes, 2);

        // More texts in one frame than the cache keeps: the rest are drawn directly, and the next
        // frame's new ones push out the least recently drawn.
        std::vector<UiDrawCommand> many;
        // The <= makes one title more than the cache can hold. Entries drawn in this frame cannot
        // be pushed out, so the one left over is drawn from the atlas and gives the single
        // textured batch.
        for (std::size_t i = 0; i <= UiTextCache::max_entries; ++i) many.push_back(title(0, 0, "T" + std::to_string(i)));
        EXPECT_EQ(frame(many, &texts).count(UiShading::textured), 1);
        EXPECT_EQ(texts.size(), UiTextCache::max_entries);
        // Every text is now new, so the entries from the frame before have to make room. The size
        // must stay at the limit, and the baker's live names must match it.
        for (UiDrawCommand& c : many) c.text += "b";
        frame(many, &texts);
        EXPECT_EQ(texts.size(), UiTextCache::max_entries);
        EXPECT_EQ(baker.live.size(), UiTextCache::max_entries) << "evicted textures are released";
    }
    EXPECT_TRUE(baker.live.empty()) << "the cache releases what it holds";
}

}  // namespace
}  // namespace engine
