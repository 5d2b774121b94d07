// A player's store with one damaged value, through the real menu and quick-play screen: the
// damaged key is named once in the log and read as its default, and every other saved value is
// as it was (a damaged first-run flag used to set the sound and the suspensions up afresh).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/game.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/mian_menu.h"

namespace fs = std::filesystem;

namespace saved_values_test {

struct TempDir {
    fs::path path = [] {
        char tmpl[] = "/tmp/pickup-saved-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    ~TempDir() { fs::remove_all(path); }
};

// The store of a player who has played a while.
void write_settled_store(const std::string& db) {
    auto p = engine::Prefs::open(db);
    for (const keys::IntKey* k : {&keys::First, &keys::FirstN, &keys::S1, &keys::Control, &keys::DriveSide, &keys::R2_Buy})
        k->set(*p, 1);
    keys::Wheel(0).set(*p, 1);
    keys::Flag(0).set(*p, 1);
    keys::Sound.set(*p, 0.4f);
    keys::MissionCheck.set(*p, 3);
    keys::TotalCoins.set(*p, 700);
    for (const char* v : keys::vehicle_names) {
        keys::FrontSusp(v).set(*p, 0.5f);
        keys::RearSusp(v).set(*p, 0.45f);
    }
}

// Every row as text ("1", "0.4"), by key.
std::map<std::string, std::string> rows_of(const std::string& db) {
    std::map<std::string, std::string> rows;
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT key, quote(value) FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return rows;
}

}  // namespace saved_values_test



namespace saved_values_test {

TEST(SavedValues, ADamagedValueIsNamedOnceReadAsItsDefaultAndChangesNothingElse) {
    struct Case {
        const char* row;   // key, kind (0 integer, 1 float), value
        const char* line;  // the error line, once
    };
    const Case cases[] = {
        {"'First', 1, 1.0", "\"First\" holds a float, not an integer; read as 1"},
        {"'First', 0, 'yes'", "\"First\" holds a text; read as 1"},
        {"'FirstN', 0, 4294967296", "\"FirstN\" holds an integer past 32 bits; read as 1"},
        {"'FirstN', 0, x'00'", "\"FirstN\" holds a blob; read as 1"},
        {"'S1', 0, 5", "\"S1\" holds 5, outside 0 to 1; read as 1"},
        {"'MissionCheck', 0, -4", "\"MissionCheck\" holds -4, outside 0 to 2147483647; read as 0"},
        {"'PIckUp1FrontSusp', 1, 9e999", "\"PIckUp1FrontSusp\" holds inf, outside 0 to 1; read as 0.35"},
        {"'Sound', 1, 2.5", "\"Sound\" holds 2.5, outside 0 to 1; read as 1"},
    };
    engine::log_set_stdout(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string key = std::string(c.row).substr(1, std::string(c.row).find('\'', 1) - 1);
        TempDir dir;
        const std::string db = (dir.path / "prefs.db").string();
        write_settled_store(db);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, (std::string("INSERT OR REPLACE INTO prefs VALUES(") + c.row + ")").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        std::map<std::string, std::string> before = rows_of(db);
        before.erase(key);

        engine::LogCapture log;
        {
            Game game;
            Options o;
            o.headless = true;
            o.assets_dir = PICKUP_ASSETS_DIR;
            o.data_dir = dir.path.string();
            o.scene = "Menu";
            std::string error;
            ASSERT_TRUE(game.init(o, error)) << error;
            engine::Engine& e = game.engine();
            ASSERT_TRUE(e.load_scene_now(game.start_scene()));
            e.run_for(2, 1.0f / 60);
            // The level buttons of the checkpoint missions: level 0 is open whatever is stored.
            ASSERT_TRUE(MianMenu::ins);
            MianMenu::ins->Select_Mode(0);
            auto* first = MianMenu::ins->Levels.at(0)->get_component<engine::Button>();
            EXPECT_TRUE(first && first->enabled()) << "level 0 is open";
            ASSERT_TRUE(e.load_scene_now(e.scene_index_of("Level Selection")));
            e.run_for(1, 1.0f / 60);
            EXPECT_EQ(log.count(c.line), 1) << "named once";
        }
        std::map<std::string, std::string> after = rows_of(db);
        after.erase(key);
        after.erase("canShowAppOpen");  // the ad manager's, written at every start
        after.erase("Mode");            // the mode chosen above
        EXPECT_EQ(after, before) << "nothing else changed";
    }
    engine::log_set_stdout(true);
}

}  // namespace saved_values_test
