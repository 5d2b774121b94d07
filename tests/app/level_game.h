// The game in this process on a fresh data folder, started in the level scene as the menu would
// start it: for the level tests that play the real scenes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/game.h"
#include "app/level_runs.h"
#include "engine/net/net_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_links.h"
#include "game/menu/mian_menu.h"
#include "kits/vehicle/vehicle_kit.h"

namespace level_test {

struct TempDir {
    std::filesystem::path path = [] {
        char tmpl[] = "/tmp/pickup-levels-XXXXXX";
        return std::filesystem::path(mkdtemp(tmpl));
    }();
    ~TempDir() { std::filesystem::remove_all(path); }
};

struct LevelGame {
    TempDir dir;  // declared first: goes after the game has closed its files
    Game game;
    AutopilotRun pilot;
    bool autopilot = true;
    std::filesystem::path data_dir;  // empty: `dir`, fresh; another game's folder plays on from it

    // Level `level` of set `set` (0 checkpoint missions, 1 timed drives); `saved` writes saved
    // values first, as the menu would have. Online, so the level's events are written.
    engine::Engine& start(int level, const std::function<void(engine::Prefs&)>& saved = {}, int set = 0) {
        engine::Engine& e = init();
        keys::Level.set(e.prefs(), level);
        keys::LevelSet.set(e.prefs(), set);
        if (saved) saved(e.prefs());
        EXPECT_TRUE(e.load_scene_now(2));
        write_garage_defaults(e);
        e.tick(0);
        watch();
        return e;
    }
    // From the first scene, as a player starts the game, until the menu is up (12 s): the ad
    // manager and its ads come with the first scene.
    engine::Engine& start_at_menu() {
        engine::Engine& e = init();
        EXPECT_TRUE(e.load_scene_now(game.start_scene()));
        e.run_for(12, 1.0f / 60);
        EXPECT_EQ(e.active_scene_index(), 1);
        return e;
    }
    engine::Engine& init() {
        Options o;
        o.headless = true;
        o.assets_dir = PICKUP_ASSETS_DIR;
        o.data_dir = (data_dir.empty() ? dir.path : data_dir).string();
        std::string error;
        EXPECT_TRUE(game.init(o, error)) << error;
        engine::Engine& e = game.engine();
        e.system<engine::net::Net>()->reachability.set_mode(engine::net::ReachabilityMode::force_online);
        return e;
    }
    void watch() {
        if (autopilot) pilot.watch(game.engine());
    }
    // Frames until the autopilot reports the level's end (or `seconds` of real time passed).
    void play(double seconds, const std::function<void()>& each_frame = {}) {
        engine::Engine& e = game.engine();
        const double end = e.time().unscaled_time + seconds;
        while (!pilot.outcome() && e.time().unscaled_time < end) {
            e.tick(1.0f / 60);
            watch();
            if (each_frame) each_frame();
        }
    }
    // Frames for `seconds` of real time, whatever happens.
    void run(double seconds, const std::function<void()>& each_frame = {}) {
        engine::Engine& e = game.engine();
        const double end = e.time().unscaled_time + seconds;
        while (e.time().unscaled_time < end) {
            e.tick(1.0f / 60);
            watch();
            if (each_frame) each_frame();
        }
    }
    // Frames until `done` holds; false when `seconds` passed first.
    bool run_until(const std::function<bool()>& done, double seconds) {
        engine::Engine& e = game.engine();
        const double end = e.time().unscaled_time + seconds;
        while (!done()) {
            if (e.time().unscaled_time >= end) return false;
            e.tick(1.0f / 60);
            watch();
        }
        return true;
    }
    // The menu, loaded after the level, and its mode panel's choice of level set; null (with a
    // test failure) when it is not there.
    LevelSets* open_menu() {
        engine::Engine& e = game.engine();
        EXPECT_TRUE(e.load_scene_now(1));
        e.tick(1.0f / 60);
        LevelSets* sets = nullptr;
        for (engine::Object* root : e.root_objects())
            if (auto* s = root->get_component_in_children<LevelSets>(true)) sets = s;
        EXPECT_TRUE(sets && sets->Menu);
        return sets && sets->Menu ? sets : nullptr;
    }
    engine::Object* truck() {
        auto* v = kits::vehicle::VehicleKit::of(game.engine()).active_player_vehicle();
        return v ? &v->object() : nullptr;
    }
    bool shown(const std::string& path) {
        engine::Object* o = game.engine().find(path);
        return o && o->active_in_hierarchy();
    }
    std::string text(const std::string& path) {
        engine::Object* o = game.engine().find(path);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : "(no text at " + path + ")";
    }
    // START on the start panel, once it takes taps.
    void press_start() {
        run(0.5);
        tap("DriveUI/InstructionPanel/Ok");
    }
    // A tap on a button that is on screen and takes taps.
    void tap(const std::string& path) {
        engine::Object* o = game.engine().find(path);
        ASSERT_TRUE(o) << path << " is not on screen";
        auto* b = o->get_component<engine::Button>();
        ASSERT_TRUE(b && b->is_interactable()) << path << " does not take taps";
        b->click();
    }
};

// The command line of a headless run of `level` on the data folder `dir`.
inline Options headless_level(const TempDir& dir, int level) {
    Options o;
    o.headless = true;
    o.assets_dir = PICKUP_ASSETS_DIR;
    o.data_dir = dir.path.string();
    o.level = level;
    return o;
}

// The game as a command line starts it (its presses and held keys), stepped a frame at a time
// as run() steps it.
struct CommandLineGame {
    Game game;
    explicit CommandLineGame(const Options& o) {
        std::string error;
        EXPECT_TRUE(game.init(o, error)) << error;
        EXPECT_TRUE(game.start());
    }
    engine::Engine& engine() { return game.engine(); }
    // Frames until `t` seconds of the run.
    void until(double t) {
        while (game.engine().time().unscaled_time < t)
            if (!game.frame(1.0f / 60)) return ADD_FAILURE() << "the run ended before " << t << " s";
    }
};

}  // namespace level_test
