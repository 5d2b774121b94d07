/*
 * Loads a RectTransform from a scrap of JSON and checks that a "layout" preset becomes anchors and
 * a pivot, then checks the way back, where the scene writer replaces matching anchors with the
 * preset's name. Both tests go through load(), which wraps the scrap into a scene with one object
 * P. Loader and writer share the fixture's registry, so they work from the same types.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"

using namespace engine;

namespace {

struct Presets : ::testing::Test {
    Registry registry;
    JsonSceneLoader loader{registry, "."};
    Presets() { register_ui_types(registry); }
    // rect is spliced in after "type", so it has to be one or more whole JSON fields with no comma
    // at the end. A failed load gives null; error, when passed, is overwritten either way.
    RectTransform* load(Engine& engine, const std::string& rect, std::string* error = nullptr) {
        std::string e;
        bool ok = loader.load_text(engine, R"({"objects": [{"name": "P", "components": [{"type": "RectTransform", )" + rect + "}]}]}",
                                   "p.json", e);
        if (error) *error = e;
        return ok ? engine.find("P")->get_component<RectTransform>() : nullptr;
    }
};

}  // namespace

TEST_F(Presets, APresetSetsAnchorsAndPivotAndTheEntrysOwnFieldsWin) {
    struct Case {
        const char* rect;
        Vec2 anchor_min, anchor_max, pivot, size;
    };
    // The "bottom" entry names no size and keeps 100 by 100, while "stretch" brings a size of
    // zero.
    const Case cases[] = {
        {R"("layout": "stretch")", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}},
        {R"("layout": "top_left", "size_delta": [200, 50])", {0, 1}, {0, 1}, {0, 1}, {200, 50}},
        {R"("layout": "bottom")", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {100, 100}},
        {R"("layout": "top_wide", "size_delta": [0, 60])", {0, 1}, {1, 1}, {0.5f, 1}, {0, 60}},
        // Own fields come after the preset whatever the key order ("anchor_min" sorts before it).
        {R"("anchor_min": [0.2, 0], "layout": "stretch", "pivot": [0, 0], "size_delta": [-40, -40])", {0.2f, 0}, {1, 1},
         {0, 0}, {-40, -40}},
    };
    for (const Case& c : cases) {
        // Each case makes an object P, so a fresh engine keeps find("P") from meeting an earlier
        // one.
        Engine engine;
        RectTransform* r = load(engine, c.rect);
        ASSERT_NE(r, nullptr) << c.rect;
        EXPECT_EQ(r->anchor_min, c.anchor_min) << c.rect;
        EXPECT_EQ(r->anchor_max, c.anchor_max) << c.rect;
        EXPECT_EQ(r->pivot, c.pivot) << c.rect;
        EXPECT_EQ(r->size_delta, c.size) << c.rect;
    }
    Engine engine;
    std::string error;
    EXPECT_EQ(load(engine, R"("layout": "middle")", &error), nullptr);
    EXPECT_NE(error.find("p.json: P: RectTransform.layout: unknown layout 'middle'"), std::string::npos) << error;
}

TEST_F(Presets, TheWriterFoldsAnchorsBackIntoTheirPreset) {
    struct Case {
        const char* rect;
        json written;
    };
    // "size_delta" is left out when it equals what the preset gives, so zero vanishes under
    // "stretch", but 100 by 100, the size without a preset, must be written or a reload would
    // yield zero.
    const Case cases[] = {
        {R"("anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0])", {{"type", "RectTransform"}, {"layout", "stretch"}}},
        {R"("layout": "stretch", "size_delta": [100, 100])",
         {{"type", "RectTransform"}, {"layout", "stretch"}, {"size_delta", {100, 100}}}},
        {R"("anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0], "anchored_position": [-10, 10])",
         {{"type", "RectTransform"}, {"layout", "bottom_right"}, {"anchored_position", {-10, 10}}}},
        // Anchors at a corner with the pivot elsewhere is no preset: written as it is.
        {R"("anchor_min": [0, 0], "anchor_max": [0, 0])",
         {{"type", "RectTransform"}, {"anchor_min", {0, 0}}, {"anchor_max", {0, 0}}}},
    };
    for (const Case& c : cases) {
        Engine engine;
        RectTransform* r = load(engine, c.rect);
        ASSERT_NE(r, nullptr) << c.rect;
        SceneWriter writer(registry, &engine);
        EXPECT_EQ(writer.object_template(r->object())["components"][0], c.written) << c.rect;
    }
}
