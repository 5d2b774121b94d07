/*
 * Runs the scene flow from loading screen to menu through the real JSON loader, and checks the
 * saved keys it relies on. The fixture writes three small scenes to a temporary folder and lists
 * them as the engine's build list. A test loads one by index, lets engine time pass and looks at
 * which scene is active. Waits are tested from both sides, just before and just after they should
 * end. The key tests need no engine, only preferences in memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/admob_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/scene_loader.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/level_set.h"
#include "game/flow/scene_flow.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Three tiny scenes in a temporary folder, loaded through the real loader.
struct Flow : ::testing::Test {
    fs::path dir;
    // The order of these members matters. They are destroyed from last to first, so the engine
    // goes before the preferences and the loader it holds plain pointers to, and the loader before
    // the registry it was built from.
    Registry registry;
    std::unique_ptr<JsonSceneLoader> loader;
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    Engine engine;

    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a scene is loaded from it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    void SetUp() override {
        // mkdtemp writes the final name into its argument, so this must be an array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/flow-test-XXXXXX";
        dir = mkdtemp(tmpl);
        register_flow_types(registry);
        loader = std::make_unique<JsonSceneLoader>(registry, dir.string());
        write("loading.json", R"({"objects": [{"name": "Screen", "components": [{"type": "LoadingGame"}]},
                                              {"name": "Keeper", "components": [{"type": "DontDes"}]}]})");
        write("menu.json", R"({"objects": [{"name": "MenuRoot"},
            {"name": "Overlay", "active": false, "components": [{"type": "OffLoading", "time": 2.0}]}]})");
        write("level.json", R"({"objects": [{"name": "LevelRoot", "components": [{"type": "Loading"}]}]})");
        engine.set_scene_loader(loader.get());
        engine.set_prefs(prefs.get());
        // The position in this list is the scene's index: Menu is 1, as the log line "Scene 1
        // (Menu)" shows.
        engine.set_build_list({{"Loading", (dir / "loading.json").string()},
                               {"Menu", (dir / "menu.json").string()},
                               {"Gameplay", (dir / "level.json").string()}});
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(Flow, LoadingScreenReachesTheMenuAfterEightAndAHalfSecondsWithoutAnAd) {
    // With an ads manager present the wait could end differently, so its absence is a
    // precondition.
    ASSERT_EQ(AdmobAdsManager::instance, nullptr);
    LogCapture log;
    ASSERT_TRUE(engine.load_scene_now(scenes::loading));
    // Were the scale kept, 8.5 scaled seconds would take 85000 real ones and the menu would never
    // come up in this test.
    engine.set_time_scale(0.0001f);  // left over from a level: the screen resets it
    engine.run_for(8.45);
    EXPECT_EQ(engine.active_scene_index(), scenes::loading);
    engine.run_for(0.1);
    EXPECT_EQ(engine.active_scene_index(), scenes::menu);
    // Summed frame times may reach 8.5 s just on a frame or just miss it; one frame of 1/60 s
    // later is 8.52.
    EXPECT_TRUE(log.contains("Scene 1 (Menu) loaded at 8.50 s") || log.contains("Scene 1 (Menu) loaded at 8.52 s"))
        << log.texts().back();
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    EXPECT_NE(engine.find("Keeper"), nullptr) << "DontDes keeps its object across the load";
    EXPECT_EQ(engine.find("Screen"), nullptr);
}

TEST_F(Flow, PlainLoadingScreenWaitsTwoScaledSeconds) {
    ASSERT_TRUE(engine.load_scene_now(scenes::gameplay));
    engine.run_for(1.9);
    EXPECT_EQ(engine.active_scene_index(), scenes::gameplay);
    engine.run_for(0.2);
    EXPECT_EQ(engine.active_scene_index(), scenes::menu);
}

TEST_F(Flow, OffLoadingHidesAfterRealTimeEvenWhilePausedAndRestartsOnEachShow) {
    ASSERT_TRUE(engine.load_scene_now(scenes::menu));
    engine.tick(0);
    Object* overlay = engine.root_objects().back();
    ASSERT_EQ(overlay->name(), "Overlay");
    // Counted in scaled time, the 2 s would last 20000 s at this scale.
    engine.set_time_scale(0.0001f);  // a paused level
    overlay->set_active(true);
    engine.run_for(1.5);
    overlay->set_active(false);
    overlay->set_active(true);  // shown again: a fresh 2 s
    // By now 3 s have passed since the first show. The overlay is still up because the second show
    // restarted its count; 0.6 s more makes 2.1 s and hides it.
    engine.run_for(1.5);
    EXPECT_TRUE(overlay->active_self());
    engine.run_for(0.6);
    EXPECT_FALSE(overlay->active_self());
}

TEST(Keys, ComposedKeysAreDistinctPerVehicleAndKeepTheirKind) {
    // These strings are the names values are saved under, so their odd capitals must stay: another
    // spelling would no longer find the saved value.
    EXPECT_EQ(keys::WheelSetOf(keys::vehicle_names[1]).name(), "PIckUp2");
    EXPECT_EQ(keys::FlagOf("PIckUp1").name(), "PIckUp1Flag");
    EXPECT_EQ(keys::FrontSusp("PIckUp3").name(), "PIckUp3FrontSusp");
    EXPECT_EQ(keys::RearSusp("PIckUp3").name(), "PIckUp3RearSusp");
    EXPECT_EQ(keys::Wheel(4).name(), "Wheel4");
    EXPECT_EQ(keys::Flag(5).name(), "Flag5");
    auto prefs = Prefs::open(":memory:");
    keys::WheelSetOf("PIckUp2").set(*prefs, 3);
    EXPECT_EQ(keys::WheelSetOf("PIckUp1").get(*prefs), 0);
    EXPECT_EQ(keys::WheelSetOf("PIckUp2").get(*prefs), 3);
    keys::FrontSusp("PIckUp2").set(*prefs, 0.25f);
    EXPECT_FLOAT_EQ(keys::FrontSusp("PIckUp2").get(*prefs), 0.25f);
}

TEST(LevelSet, TheSavedSetPicksTheLevelSceneFile) {
    struct Case {
        int stored;  // -2: never written
        const char* file;
        bool error;
    };
    // Only 1 selects the timed levels. 2 and 3 are within the key's range, so they give the
    // checkpoint file without a message; 7 is outside it, is read as 0 and is logged.
    for (Case c : {Case{-2, "checkpoint_levels.json", false}, Case{0, "checkpoint_levels.json", false},
                   Case{1, "timed_levels.json", false}, Case{2, "checkpoint_levels.json", false},
                   Case{3, "checkpoint_levels.json", false}, Case{7, "checkpoint_levels.json", true}}) {
        auto prefs = Prefs::open(":memory:");
        if (c.stored != -2) keys::LevelSet.set(*prefs, c.stored);
        LogCapture log;
        EXPECT_EQ(level_scene_file(*prefs), c.file) << c.stored;
        EXPECT_EQ(log.contains("\"LevelSet\" holds " + std::to_string(c.stored) + ", outside 0 to 3; read as 0"), c.error)
            << c.stored;
    }
}
