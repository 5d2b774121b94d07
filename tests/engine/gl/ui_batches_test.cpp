// The UI's draw calls: a rounded shape's edge goes to the shape program and its middle, like
// plain colour quads, to the solid one (neither reads a texture), widgets of one kind share a draw unless
// something between overlaps them, a shadow is not drawn under its opaque body, and an
// outlined text is baked once and then drawn as one quad. Needs ImGui's
// context only, no window: the baker is a counting stand-in.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <set>

#include "engine/gl/imgui_ui.h"
#include "engine/gl/ui_gl.h"

namespace engine {
namespace {

// Texture ids of the test's own; nothing is uploaded. The baker numbers its textures from 100, so
// a baked one is never mistaken for these.
constexpr unsigned white = 1, picture = 2, atlas = 3;

// An opaque rounded rectangle with a border. UI coordinates run upwards, so the corners start at
// the bottom left and go round by way of the bottom right, while v is 1 at the bottom and 0 at the
// top.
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

// A square-cornered quad with a texture of its own. The texture is empty, as only its presence
// counts: the frame helper maps it to the picture id.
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

// Outline and shadow together make this text costly to draw directly, which is what the text cache
// is for. Only the position and the wording vary between calls.
UiDrawCommand title(float x, float y, const std::string& text = "PICKUP MISSIONS") {
    UiDrawCommand c = label(x, y, 700, 100, text);
    c.font_px = 88;
    c.outline_color = {0.1f, 0.16f, 0.32f, 1};
    c.outline_px = 5;
    c.shadow_color = {0, 0, 0, 0.5f};
    c.shadow_px = {0, -4};
    return c;
}

struct CountingBaker : UiTextureBaker {
    unsigned next = 100;
    // Ids baked and not yet released; what is left at the end would be a leak.
    std::set<unsigned> live;
    int bakes = 0;
    // Once false it stays false, so one check covers all bakes so far.
    bool covers_everything = true;
    unsigned bake(const ImDrawList& list, ImVec2 origin, int width, int height, float ppp) override {
        // Vertices are in points and the rectangle in pixels, so each position is scaled by ppp
        // before it is compared. A vertex outside the rectangle would be cut off in the baked
        // texture.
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
    // Declared first, so the context exists before the fonts are constructed.
    ImGuiContext* context = ImGui::CreateContext();
    UiFonts fonts;
    CountingBaker baker;
    // Keeps ImGui from reading or writing its settings file during the tests.
    UiDraws() { ImGui::GetIO().IniFilename = nullptr; }
    ~UiDraws() override { ImGui::DestroyContext(context); }

    // One frame of `commands`, planned as the GL pass would draw it.
    UiBatchPlan frame(const std::vector<UiDrawCommand>& commands, UiTextCache* texts = nullptr) {
        // Comes before NewFrame, since ImGui needs a built atlas when a frame starts.
        fonts.prepare(commands);
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(atlas)));
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        UiExtras extras;
        // A command with no texture gets the white id and any other the picture id. With no text
        // cache given, outlined text is drawn copy by copy.
        draw_ui_with_imgui(
            ImGui::GetForegroundDrawList(), commands, {1280, 720}, 1,
            [](const std::shared_ptr<Texture>& t) { return t ? picture : white; }, &fonts, extras, texts);
        ImGui::Render();
        UiBatchPlan plan;
        // The baker's live ids tell the planner which textures are baked texts, to be drawn as
        // premultiplied.
        plan_ui_batches(*ImGui::GetDrawData(), white, {baker.live.begin(), baker.live.end()}, &extras, plan);
        // Batching may move indices about but must neither lose nor repeat one.
        EXPECT_EQ(plan.indices.size(), static_cast<std::size_t>(ImGui::GetDrawData()->TotalIdxCount))
            << "every triangle is drawn, once";
        expect_overlaps_keep_their_order(plan);
        return plan;
    }
    // ImGui writes each triangle's vertices as it draws them, so a triangle's first vertex tells
    // its place in the UI's order; two that overlap must still be drawn in that order.
    static void expect_overlaps_keep_their_order(const UiBatchPlan& plan) {
        struct Triangle {
            std::uint32_t order;
            ImVec4 box;
        };
        std::vector<Triangle> drawn;
        for (std::size_t i = 0; i + 2 < plan.indices.size(); i += 3) {
            // The box starts inside out, so the first vertex sets all four sides.
            Triangle t{plan.indices[i], {1e30f, 1e30f, -1e30f, -1e30f}};
            for (std::size_t k = i; k < i + 3; ++k) {
                const ImVec2 p = plan.vertices[plan.indices[k]].pos;
                t.order = std::min(t.order, plan.indices[k]);
                t.box = {std::min(t.box.x, p.x), std::min(t.box.y, p.y), std::max(t.box.z, p.x), std::max(t.box.w, p.y)};
            }
            drawn.push_back(t);
        }
        int wrong = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const ImVec4 &a = drawn[i].box, &b = drawn[j].box;
                const bool overlap = a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
                // The triangle at i is drawn before the one at j, so its order must not be the
                // larger if the two overlap. For example, order 40 drawn before order 12 is fine
                // side by side but wrong on top of each other. Boxes that merely touch do not
                // count, and since boxes can overlap where their triangles do not, the test errs
                // on the strict side.
                if (overlap && drawn[i].order > drawn[j].order) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "overlapping triangles drawn out of order";
    }
    static std::vector<UiShading> shadings(const UiBatchPlan& plan) {
        std::vector<UiShading> out;
        for (const UiBatch& b : plan.batches) out.push_back(b.shading);
        return out;
    }
};

TEST_F(UiDraws, ShapesReadNoTextureAndWidgetsOfAKindShareADrawUnlessSomethingBetweenOverlaps) {
    using S = UiShading;
    // With the texture taken away it maps to white and becomes a plain colour quad.
    UiDrawCommand flat = image(600, 100, 100, 50);
    flat.texture.reset();
    UiDrawCommand masked = label(700, 300, 200, 50, "MASKED");
    // The clip is half as wide as the label's box. A draw has one clip rectangle, so this text
    // cannot join its unmasked neighbour although both use the atlas.
    masked.clipped = true;
    masked.clip_min = {700, 300};
    masked.clip_max = {800, 350};
    UiDrawCommand see_through = panel(150, 120, 300, 80);
    see_through.color.a = 0.6f;
    // The expected list is in drawing order. Two buttons with icon and caption make four draws,
    // not eight: both middles, both edges, both icons, both captions. In the pop-up case the
    // second middle covers the first caption and so needs a new solid draw after it, while its
    // edge still joins the first shape draw.
    struct Case {
        const char* what;
        std::vector<UiDrawCommand> commands;
        std::vector<S> expected;
    } cases[] = {
        {"a panel with its caption", {panel(100, 100, 300, 80), label(100, 100, 300, 80, "PLAY")},
         {S::solid, S::shape, S::textured}},
        {"a plain colour quad", {flat}, {S::solid}},
        {"a row of buttons, each with an icon and a caption",
         {panel(100, 100, 300, 80), image(110, 110, 60, 60), label(100, 100, 300, 80, "PLAY"),
          panel(500, 100, 300, 80), image(510, 110, 60, 60), label(500, 100, 300, 80, "SHOP")},
         {S::solid, S::shape, S::textured, S::textured}},
        {"a pop-up over a caption keeps it underneath",
         {panel(100, 100, 300, 80), label(100, 100, 300, 80, "PLAY"), panel(150, 120, 300, 200),
          label(150, 120, 300, 200, "SURE?")},
         {S::solid, S::shape, S::textured, S::solid, S::textured}},
        {"a caption inside a mask is its own draw", {label(100, 300, 200, 50, "FREE"), masked}, {S::textured, S::textured}},
        {"a see-through panel over an opaque one", {panel(100, 100, 300, 80), see_through},
         {S::solid, S::shape, S::solid}},
    };
    for (const Case& c : cases) {
        const UiBatchPlan plan = frame(c.commands);
        EXPECT_EQ(shadings(plan), c.expected) << c.what;
        for (const UiBatch& b : plan.batches) {
            EXPECT_EQ(b.texture == white, b.shading == S::solid) << c.what << ": only the white texture is solid";
            // Unblended exactly where every pixel is solid colour of full alpha.
            bool full = b.shading == S::solid;
            // Looks at the alpha byte of each vertex; a single one below 255 means the batch has
            // to be blended.
            for (std::uint32_t i = b.first_index; i < b.first_index + b.index_count; ++i)
                full = full && (plan.vertices[plan.indices[i]].col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
            EXPECT_EQ(b.opaque, full) << c.what;
        }
    }
}

// Area of the triangles drawn with `shading` whose first vertex passes `which`.
template <class Which>
float area(const UiBatchPlan& plan, UiShading shading, Which which) {
    float sum = 0;
    for (const UiBatch& b : plan.batches) {
        if (b.shading != shading) continue;
        for (std::uint32_t i = b.first_index; i + 2 < b.first_index + b.index_count; i += 3) {
            const UiVertex &v0 = plan.vertices[plan.indices[i]], &v1 = plan.vertices[plan.indices[i + 1]],
                           &v2 = plan.vertices[plan.indices[i + 2]];
            if (!which(v0)) continue;
            // Half the cross product of two sides; the absolute value makes the winding
            // irrelevant.
            sum += std::fabs((v1.pos.x - v0.pos.x) * (v2.pos.y - v0.pos.y) - (v2.pos.x - v0.pos.x) * (v1.pos.y - v0.pos.y)) / 2;
        }
    }
    return sum;
}

TEST_F(UiDraws, ARoundedShapeIsAPlainMiddleAndEdgeBandsAndAShadowSkipsWhatItsBodyCovers) {
    auto any = [](const UiVertex&) { return true; };
    const UiBatchPlan one = frame({panel(100, 100, 300, 80)});
    // Five quads of two triangles each take 5 x 6 = 30 indices.
    EXPECT_LE(one.indices.size(), 30u) << "at most five quads, not a fan of slivers";
    // The quads tile the shape and half a point of fade around it, most of it plain colour.
    const float middle = area(one, UiShading::solid, any), edge = area(one, UiShading::shape, any);
    // The shape is 300 x 80 and the fade adds 0.51 on each side, which gives 301.02 x 81.02. A gap
    // or an overlap between the quads would show in the sum.
    EXPECT_NEAR(middle + edge, 301.02f * 81.02f, 1);
    EXPECT_GT(middle, 0.8f * 300 * 80);
    for (const UiBatch& b : one.batches)
        for (std::uint32_t i = b.first_index; b.shading == UiShading::shape && i < b.first_index + b.index_count; ++i) {
            const UiVertex& v = one.vertices[one.indices[i]];
            // Half of 300 and half of 80: the shape program gets the whole shape's size at every
            // vertex, not that of the band it is drawing.
            EXPECT_EQ(v.half_x, 150);
            EXPECT_EQ(v.half_y, 40);
            EXPECT_EQ(v.radius, 10);
            EXPECT_EQ(v.border, 2);
            EXPECT_EQ(v.ramp, 1);
            EXPECT_LE(std::fabs(v.uv.x), 150.52f) << "its frame's point, from the centre";
            EXPECT_LE(std::fabs(v.uv.y), 40.52f);
        }

    // A hard shadow 6 px below an opaque button, as the menu's buttons have.
    UiDrawCommand shadow = panel(100, 94, 300, 80);
    shadow.border_px = 0;
    shadow.color = {0.1f, 0.4f, 0.2f, 1};
    shadow.feather = 1;
    // Converted to ImGui's packed form, so the shadow's vertices can be picked out by exact
    // colour; no other shape in these frames may use it.
    const ImU32 shadow_colour = ImGui::ColorConvertFloat4ToU32(ImVec4(0.1f, 0.4f, 0.2f, 1));
    auto of_shadow = [&](const UiVertex& v) { return v.col == shadow_colour; };
    // The shadow may be split between the two programs, so both parts are added up.
    auto shadow_area = [&](const UiBatchPlan& plan) {
        return area(plan, UiShading::solid, of_shadow) + area(plan, UiShading::shape, of_shadow);
    };
    UiDrawCommand see_through = panel(100, 100, 300, 80);
    see_through.color.a = 0.8f;
    EXPECT_NEAR(shadow_area(frame({shadow, see_through})), 301.02f * 81.02f, 1)
        << "under a see-through body the whole shadow shows";
    const UiBatchPlan covered = frame({shadow, panel(100, 100, 300, 80)});
    // The limit is 4800 square points, against some 24389 for the whole shadow in the see-through
    // case.
    EXPECT_LT(shadow_area(covered), 0.2f * 300 * 80) << "the shadow is drawn under its body";
    EXPECT_EQ(covered.batches.size(), 2u) << "shadow and edge in one draw, the middle in another";
    // Nothing of the shadow is left under the body's middle (ImGui's y runs down from the top).
    for (const UiBatch& b : covered.batches)
        for (std::uint32_t i = b.first_index; i < b.first_index + b.index_count; i += 3) {
            if (!of_shadow(covered.vertices[covered.indices[i]])) continue;
            ImVec2 mid(0, 0);
            for (std::uint32_t k = i; k < i + 3; ++k) {
                mid.x += covered.vertices[covered.indices[k]].pos.x / 3;
                mid.y += covered.vertices[covered.indices[k]].pos.y / 3;
            }
            // The body spans 100 to 400 across and 100 to 180 up. This window lies 30 inside its
            // sides and 20 inside its top and bottom, with y turned over for the 720 high display,
            // so any shadow triangle centred here would be hidden work.
            EXPECT_FALSE(mid.x > 130 && mid.x < 370 && mid.y > 720 - 160 && mid.y < 720 - 120) << "a band under the body";
        }
}

TEST_F(UiDraws, AnOutlinedTextIsBakedOnceAndDrawnAsOneQuad) {
    // Drawn without a cache, for comparison in the message below.
    const std::size_t direct = frame({title(290, 560)}).indices.size();  // copy by copy
    {
        // The cache lives in this inner block so that it is gone before the last check, which
        // looks at what its destructor released.
        UiTextCache texts(baker);
        UiBatchPlan first = frame({title(290, 560)}, &texts);
        EXPECT_EQ(baker.bakes, 1);
        EXPECT_TRUE(baker.covers_everything) << "the bake's rectangle crops the outline";
        EXPECT_EQ(shadings(first), std::vector<UiShading>{UiShading::premultiplied});
        EXPECT_EQ(first.indices.size(), 6u) << "one quad instead of " << direct << " indices";

        const UiBatchPlan again = frame({title(290, 560)}, &texts);
        // A different place but the same text and style, so the baked texture must serve again.
        const UiBatchPlan moved = frame({title(300, 540)}, &texts);
        EXPECT_EQ(baker.bakes, 1) << "nothing new: nothing baked";
        EXPECT_EQ(again.batches.front().texture, first.batches.front().texture);
        EXPECT_EQ(moved.batches.front().texture, first.batches.front().texture) << "moved by whole pixels";
        EXPECT_FLOAT_EQ(moved.vertices.front().pos.x - again.vertices.front().pos.x, 10);
        // Moving from y 560 to 540 is 20 down in the UI, which is plus 20 in ImGui's downward y.
        EXPECT_FLOAT_EQ(moved.vertices.front().pos.y - again.vertices.front().pos.y, 20);

        UiDrawCommand recoloured = title(290, 560);
        recoloured.outline_color = {0.5f, 0, 0, 1};
        frame({recoloured}, &texts);
        // The outline's colour is part of the baked picture, so a new colour needs a second bake.
        EXPECT_EQ(baker.bakes, 2);

        // More texts in one frame than the cache keeps: the rest are drawn directly, and the next
        // frame's new ones push out the least recently drawn.
        std::vector<UiDrawCommand> many;
        // The loop includes max_entries itself, so there is one text more than the cache can hold.
        for (std::size_t i = 0; i <= UiTextCache::max_entries; ++i) many.push_back(title(0, 0, "T" + std::to_string(i)));
        // The one text left over goes through the font atlas; entries already drawn in this frame
        // are not given up for it.
        EXPECT_EQ(frame(many, &texts).count(UiShading::textured), 1);
        EXPECT_EQ(texts.size(), UiTextCache::max_entries);
        // Changes every text, so none of the cached entries fits and the frame has to make room by
        // evicting old ones.
        for (UiDrawCommand& c : many) c.text += "b";
        frame(many, &texts);
        EXPECT_EQ(texts.size(), UiTextCache::max_entries);
        // As many live textures as entries means each eviction released its texture; the baker
        // itself fails on a double release.
        EXPECT_EQ(baker.live.size(), UiTextCache::max_entries) << "evicted textures are released";
    }
    EXPECT_TRUE(baker.live.empty()) << "the cache releases what it holds";
}

}  // namespace
}  // namespace engine
