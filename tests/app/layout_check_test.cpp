// --check-layout: the shipped scenes leave every widget clear of the banners, and the check's
// rules on a small scene of its own.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/level_runs.h"
#include "app/layout_check.h"
#include "engine/core/log.h"
#include "tests/app/run_game.h"

namespace fs = std::filesystem;

namespace {

// On the shapes phones and tablets have, each bare and with the safe area such a device leaves
// (a tall phone's notch on one side or both and its gesture bar, a tablet's rounded corners). The
// runs go at once, each on a data folder of its own.
TEST(LayoutCheck, TheShippedScenesLeaveEveryWidgetClearOfTheBannersOnEveryScreen) {
    const char* screens[][2] = {
        {"2340x1080", "132,0,0,63"}, {"2400x1080", "0,0,140,63"}, {"1920x1080", "100,0,100,48"},
        {"1280x720", "66,0,66,32"},  {"2048x1536", "60,60,60,60"},
    };
    struct Run {
        std::string args, dir, out;
        std::future<int> status;
    };
    std::vector<Run> runs;
    for (const auto& [window, notch] : screens)
        for (const std::string inset : {"", notch})
            runs.push_back({std::string("--window ") + window + (inset.empty() ? "" : " --safe-area " + inset), make_fresh_data_dir(), "", {}});
    for (Run& r : runs) {
        ASSERT_FALSE(r.dir.empty());
        r.status = std::async(std::launch::async, [&r] {
            return run_game("--headless --check-layout " + r.args + " --data-dir " + r.dir + " --assets " PICKUP_ASSETS_DIR, r.out);
        });
    }
    for (Run& r : runs) {
        EXPECT_EQ(r.status.get(), 0) << r.args << "\n" << r.out;
        EXPECT_EQ(r.out, "0 widgets under a banner\n") << r.args;
        fs::remove_all(r.dir);
    }
}

// A HUD and two panels, one shown later. The top banner's strip insets the canvas, so only a
// button pushed up past the canvas's top edge is under it; the corner banner counts against the
// topmost panel, not the HUD beside it, and a text under an opaque card is nobody's to read.
constexpr const char* scene = R"({"name": "LayoutFixture", "objects": [
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Hud", "components": [{"type": "RectTransform", "layout": "stretch"}], "children": [
   {"name": "TopRight", "components": [{"type": "RectTransform", "layout": "top_right", "size_delta": [120, 60]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "PastTheTop", "components": [{"type": "RectTransform", "layout": "top", "anchored_position": [0, 40], "size_delta": [120, 60]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "Pedal", "components": [{"type": "RectTransform", "layout": "bottom_right", "size_delta": [120, 120]}, {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Menu", "components": [{"type": "RectTransform", "layout": "stretch"}, {"type": "UiPanel"}], "children": [
   {"name": "Corner", "components": [{"type": "RectTransform", "layout": "bottom_right", "anchored_position": [-200, 20], "size_delta": [160, 60]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "Greyed", "components": [{"type": "RectTransform", "layout": "bottom_right", "anchored_position": [-20, 100], "size_delta": [100, 60]}, {"type": "Image"}, {"type": "Button", "interactable": false}],
    "children": [{"name": "Label", "components": [{"type": "RectTransform", "layout": "stretch"}, {"type": "Text", "text": "SOON"}]}]},
   {"name": "Note", "components": [{"type": "RectTransform", "layout": "bottom_right", "anchored_position": [-20, 20], "size_delta": [200, 40]}, {"type": "Text", "text": "hidden"}]},
   {"name": "Card", "components": [{"type": "RectTransform", "layout": "bottom_right", "size_delta": [240, 80]}, {"type": "Image", "raycast_target": false}]}]},
  {"name": "Later", "active": false, "components": [{"type": "RectTransform", "layout": "stretch"}, {"type": "UiPanel"}], "children": [
   {"name": "Ok", "components": [{"type": "RectTransform", "layout": "bottom_right", "anchored_position": [-40, 40], "size_delta": [100, 60]}, {"type": "Image"}, {"type": "Button"}]}]}]}]})";

TEST(LayoutCheck, StripsCoverWhatLeavesTheCanvasAndCornersWhatThePanelShows) {
    engine::log_set_stdout(false);
    const fs::path dir = make_fresh_data_dir();
    ASSERT_FALSE(dir.empty());
    const std::string file = (dir / "layout_fixture.json").string();
    std::ofstream(file) << scene;
    Options o;
    o.headless = true;
    o.assets_dir = PICKUP_ASSETS_DIR;
    o.data_dir = (dir / "data").string();
    o.scene = file;
    Game game;
    std::string error;
    ASSERT_TRUE(game.init(o, error)) << error;
    ASSERT_TRUE(game.engine().load_scene_now(game.start_scene()));
    game.engine().run_for(0.1);

    std::set<std::string> rows;
    for (const CoveredWidget& w : covered_in_scene(game.engine(), "fixture")) {
        EXPECT_EQ(w.scene, "fixture");
        EXPECT_GT(w.overlap.x * w.overlap.y, 0) << w.path;
        rows.insert(w.path + " | " + w.banner);
    }
    const std::set<std::string> expected = {
        "Canvas/Hud/PastTheTop | anchored_adaptive 1280x90 @top",
        "Canvas/Hud/PastTheTop | banner 320x50 @top",
        "Canvas/Menu/Corner | medium_rectangle 300x250 @bottom_right",
        "Canvas/Menu/Greyed/Label | medium_rectangle 300x250 @bottom_right",
        "Canvas/Later/Ok | medium_rectangle 300x250 @bottom_right",
    };
    EXPECT_EQ(rows, expected);
    fs::remove_all(dir);
}

}  // namespace
