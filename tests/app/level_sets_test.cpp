// A level set is its record file: the tests play a copy of the game's files with one more
// record and see the menus, the level scene and the last level follow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game.h"
#include "engine/scenes/scene_loader.h"
#include "engine/ui/graphic.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/level_selection.h"
#include "game/menu/menu_links.h"
#include "game/menu/mian_menu.h"
#include "game/missions/game_play.h"
#include "tests/app/level_game.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace engine;
using level_test::TempDir;

namespace {

// The game's files copied to `dir`, with the checkpoint set's record `copy_of` added once more
// at the end as a towing level; the new set's number of levels.
int copy_assets_with_one_more_record(const fs::path& dir, int copy_of) {
    fs::copy(PICKUP_ASSETS_DIR, dir, fs::copy_options::recursive);
    const fs::path file = dir / "levels" / "checkpoint.json";
    std::string text;
    EXPECT_TRUE(read_text_file(file.string(), text));
    json set = json::parse(text, nullptr, true, /*ignore_comments=*/true);
    json record = set["levels"][size_t(copy_of)];
    record["note"] = "one more level";
    set["levels"].push_back(record);
    const int count = int(set["levels"].size());
    set["towing"].push_back(count - 1);
    std::ofstream(file) << set.dump(1);
    return count;
}

struct GameRun {
    TempDir data;
    Game game;
    Engine& start(const fs::path& assets, const char* scene, std::optional<int> level = {}) {
        Options o;
        o.headless = true;
        o.assets_dir = assets.string();
        o.data_dir = data.path.string();
        o.scene = scene ? scene : "";
        o.level = level;
        o.autopilot = level.has_value();
        std::string error;
        EXPECT_TRUE(game.init(o, error)) << error;
        EXPECT_TRUE(game.start());
        return game.engine();
    }
};

bool shown(Engine& e, const std::string& path) {
    Object* o = e.find(path);
    return o && o->active_in_hierarchy();
}

}  // namespace

TEST(LevelSets, OneMoreRecordIsOneMoreButtonALevelThatPlaysAndTheOnlyLastLevel) {
    TempDir dir;
    const fs::path assets = dir.path / "assets";
    const int count = copy_assets_with_one_more_record(assets, 1);
    const std::string last = std::to_string(count);

    {  // The menu's level panel for the checkpoint missions: one button per record.
        GameRun run;
        Engine& e = run.start(assets, "Menu");
        e.run_for(1, 1.0f / 60);
        auto* sets = e.find_component<LevelSets>();
        ASSERT_TRUE(MianMenu::ins && sets && sets->Grid);
        sets->Select_Set(0);
        const auto& levels = MianMenu::ins->Levels;
        ASSERT_EQ(levels.size(), size_t(count));
        EXPECT_EQ(levels.back()->name(), "Level" + last);
        EXPECT_TRUE(levels.back()->active_self());
        Object* beyond = sets->Grid->child(count);
        EXPECT_TRUE(!beyond || !beyond->active_self()) << "no button past the set";
    }
    {  // The quick-play screen: its three sub-pages hold one button per record.
        GameRun run;
        Engine& e = run.start(assets, "Level Selection");
        e.run_for(1, 1.0f / 60);
        auto* screen = e.find_component<levelSelection>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->b.size(), size_t(count));
        EXPECT_EQ(screen->b.back()->find_child("Number")->get_component<Text>()->text, last);
    }
    // The new level tows as its record says, plays to its end, and is the one without NEXT.
    for (int level : {count - 2, count - 1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameRun run;
        Engine& e = run.start(assets, nullptr, level);
        GamePlay* gp = e.find_component<GamePlay>();
        ASSERT_TRUE(gp);
        const bool added = level == count - 1;
        if (added) {
            EXPECT_TRUE(gp->is_towing());
            EXPECT_EQ(gp->InsText->text, GamePlay::towing_text);
        }
        int frames = 0;
        while (run.game.frame(1.0f / 60) && ++frames < 200 * 60) {
        }
        ASSERT_TRUE(gp->ending.won()) << gp->ending.reason;
        EXPECT_TRUE(shown(e, "ResultUI/LevelCompletePanel"));
        EXPECT_EQ(shown(e, "ResultUI/LevelCompletePanel/Next"), !added);
    }
}
