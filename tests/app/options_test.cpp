#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ads/admob_ads_manager.h"
#include "app/game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/scroll.h"
#include "app/options.h"
#include "app/level_runs.h"
#include "app/presses.h"
#include "engine/core/overlay.h"
#include "engine/net/files.h"
#include "engine/net/net_system.h"
#include "game/flow/prefs_keys.h"
#include "engine/media/texture.h"
#include "tests/app/run_game.h"
#include "tests/app/shipped_game.h"
#include "tests/engine/net/test_server.h"

namespace fs = std::filesystem;

TEST(Options, ParsesKnownOptionsAndRejectsBadOnes) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse_options({"--headless", "--seconds", "12.5", "--data-dir", "/tmp/x", "--scene", "Menu"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 12.5);
    EXPECT_EQ(o.data_dir, "/tmp/x");
    EXPECT_EQ(o.scene, "Menu");
    EXPECT_EQ(o.window_width, 1280) << "the default window";
    EXPECT_EQ(o.window_height, 720);
    ASSERT_TRUE(parse_options({"--window", "1920x1080"}, o, error)) << error;
    EXPECT_EQ(o.window_width, 1920);
    EXPECT_EQ(o.window_height, 1080);
    EXPECT_FALSE(o.safe_area);
    ASSERT_TRUE(parse_options({"--safe-area", "132,0,40,63", "--window", "2340x1080"}, o, error)) << error;
    ASSERT_TRUE(o.safe_area);
    EXPECT_EQ(*o.safe_area, (engine::EdgeInsets{132, 40, 0, 63})) << "left, top, right, bottom";
    Options l;
    ASSERT_TRUE(parse_options({"--level", "13", "--autopilot"}, l, error));
    EXPECT_EQ(l.level, 13);
    EXPECT_TRUE(l.autopilot);
    EXPECT_FALSE(o.show_fps);
    Options c;
    ASSERT_TRUE(parse_options({"--show-fps", "--check-layout"}, c, error)) << error;
    EXPECT_TRUE(c.show_fps && c.check_layout);
    ASSERT_TRUE(parse_options({"--press", "MenuCanvas/Main/Play@2.5", "--press", "A/B@0"}, o, error)) << error;
    EXPECT_EQ(o.presses.size(), 2u);
    ASSERT_TRUE(parse_options({"--key", "Up@1-40", "--key", "left shift@0-0.5", "--key", "W@2.5-3"}, o, error)) << error;
    EXPECT_EQ(o.keys.size(), 3u);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    const Bad bad[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "ten"}, "--seconds takes a number"},
        {{"--seconds", "-1"}, "--seconds takes a number"},
        {{"--seconds", "5x"}, "--seconds takes a number"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--demo", "fly"}, "--demo knows only 'drive'"},
        {{"--screenshot", "a.png"}, "--screenshot needs --seconds"},
        {{"--analytics-check", "broken"}, "--analytics-check takes a dependency status"},
        {{"--scene", ""}, "--scene takes a scene name or index"},
        {{"--window", "1920"}, "--window takes a size such as 1920x1080"},
        {{"--window", "1920x"}, "--window takes a size"},
        {{"--window", "-1280x720"}, "--window takes a size"},
        {{"--window", "0x720"}, "--window takes a size"},
        {{"--window", "99999x720"}, "--window takes a size"},
        {{"--window", "1280x720x2"}, "--window takes a size"},
        {{"--safe-area", "132,0,63"}, "--safe-area takes four pixel counts L,T,R,B"},
        {{"--safe-area", "132,0,0,63,1"}, "--safe-area takes four pixel counts"},
        {{"--safe-area", "-1,0,0,0"}, "--safe-area takes four pixel counts"},
        {{"--safe-area", "1.5,0,0,0"}, "--safe-area takes four pixel counts"},
        {{"--safe-area", "400,0,300,0"}, "--safe-area leaves less than half of the 1280x720 window"},
        {{"--window", "2340x1080", "--safe-area", "0,300,0,300"}, "--safe-area leaves less than half of the 2340x1080"},
        {{"--level", "two"}, "--level takes a level number"},
        {{"--level", "-1"}, "--level takes a level number"},
        {{"--check-levels", "--level", "3"}, "--check-levels plays every level"},
        {{"--check-layout", "--scene", "Menu"}, "--check-layout lays out every scene"},
        {{"--press", "MenuCanvas/Main/Play"}, "--press takes PATH@SECONDS"},
        {{"--press", "@3"}, "--press takes PATH@SECONDS"},
        {{"--press", "MenuCanvas/Main/Play@soon"}, "--press takes PATH@SECONDS"},
        {{"--key", "Up@1"}, "--key takes KEY@FROM-TO"},
        {{"--key", "Up"}, "--key takes KEY@FROM-TO"},
        {{"--key", "@1-2"}, "--key takes KEY@FROM-TO"},
        {{"--key", "Up@soon-later"}, "--key takes KEY@FROM-TO"},
        {{"--key", "Up@-1-2"}, "--key takes KEY@FROM-TO"},
        {{"--key", "Up@5-2"}, "the key must be let go after it is pressed"},
        {{"--key", "Up@2-2"}, "the key must be let go after it is pressed"},
        {{"--key", "Hyperdrive@1-2"}, "no key is named 'Hyperdrive'"},
        {{"--key", "F1@1-2"}, "the game reads no key 'F1'"},
        {{"--ads-remote-config", "off"}, "--ads-remote-config takes 0 or 1"},
        {{"--set", "MenuCanvas/MoreApps.logOn=true"}, "--set takes Object/Path:Component.field=value"},
        {{"--set", "MenuCanvas:MoreAppsHandler.logOn"}, "--set takes Object/Path:Component.field=value"},
        {{"--set", "/MenuCanvas:MoreAppsHandler.logOn=1"}, "--set takes Object/Path:Component.field=value"},
        {{"--set", ":MoreAppsHandler.logOn=1"}, "--set takes Object/Path:Component.field=value"},
        // A saved value within its key's range, of its kind; another key's within 32 bits.
        {{"--pref", "TotalCoins=2147483648"}, "--pref TotalCoins=2147483648: \"TotalCoins\" takes a whole number from 0 to 2147483647"},
        {{"--pref", "MissionCheck=-1"}, "\"MissionCheck\" takes a whole number from 0 to"},
        {{"--pref", "Weather=1.5"}, "\"Weather\" takes a whole number from 0 to 2"},
        {{"--pref", "Sound=2"}, "\"Sound\" takes a float from 0 to 1"},
        {{"--pref", "PIckUp2FrontSusp=1e30"}, "\"PIckUp2FrontSusp\" takes a float from 0 to 1"},
        {{"--pref", "BestTime_parking_3=4000"}, "\"BestTime_parking_3\" takes a float from 0 to 3600"},
        {{"--pref", "Other=3000000000"}, "\"Other\" takes a whole number from -2147483648 to 2147483647"},
        {{"--pref", "Other=1e39"}, "\"Other\" takes a float from"},
    };
    Options prefs;
    ASSERT_TRUE(parse_options({"--pref", "Sound=1", "--pref", "TotalCoins=2147483647", "--pref", "Other=0.5"}, prefs, error)) << error;
    ASSERT_EQ(prefs.prefs.size(), 3u);
    EXPECT_TRUE(prefs.prefs[0].is_float) << "a float key takes a whole number as a float";
    EXPECT_FALSE(prefs.prefs[1].is_float);
    EXPECT_TRUE(prefs.prefs[2].is_float);
    Options set;
    ASSERT_TRUE(parse_options({"--set", "MenuCanvas/MoreApps:MoreAppsHandler.configFileUrl=http://h/d.json?a=b",
                               "--set", "Root:T.f=3"}, set, error)) << error;
    ASSERT_EQ(set.sets.size(), 2u);
    EXPECT_EQ(set.sets[0].object_path, "MenuCanvas/MoreApps");
    EXPECT_EQ(set.sets[0].component, "MoreAppsHandler");
    EXPECT_EQ(set.sets[0].field, "configFileUrl");
    EXPECT_EQ(set.sets[0].value, "http://h/d.json?a=b");
    EXPECT_EQ(set.sets[1].value, "3");

    for (const Bad& b : bad) {
        Options x;
        EXPECT_FALSE(parse_options(b.args, x, error)) << b.args[0];
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

// Held keys reach the input the way the keyboard's do: down from the first frame after FROM,
// up after TO, overlapping holds of one key as one, and a press a modal box took (a shown ad)
// made again once the box has gone.
TEST(ScriptedKeys, HoldKeysOverTheirTimesThroughTheKeyboardsPath) {
    std::vector<HeldKey> keys;
    std::string error;
    for (const char* text : {"Up@0.5-2", "Up@1.5-2.5", "Space@1-1.2", "Left Shift@3-4"}) {
        HeldKey k;
        ASSERT_TRUE(parse_held_key(text, k, error)) << error;
        keys.push_back(k);
    }
    engine::Engine e;
    engine::Input& in = engine::Input::of(e);
    e.add_system(std::make_unique<ScriptedKeys>(std::move(keys)));
    engine::OverlayItem box;
    box.id = "ad";
    box.modal = true;
    box.place = engine::OverlayPlacement::fill();
    const struct {
        double at;  // seconds
        bool up, space, shift;
        bool modal = false;  // a modal box is up from this step on
    } steps[] = {{0.4, false, false, false},      {0.55, true, false, false}, {1.1, true, true, false},
                 {1.3, true, false, false},       {2.2, true, false, false},  {2.6, false, false, false},
                 {2.9, false, false, false, true}, {3.2, false, false, false, true}, {3.5, false, false, true},
                 {4.1, false, false, false}};
    for (const auto& s : steps) {
        if (s.modal) engine::Overlay::of(e).set_layer("ads", {box});
        else engine::Overlay::of(e).clear_layer("ads");
        while (e.time().unscaled_time < s.at) e.tick(1.0f / 60);
        EXPECT_EQ(in.get_key(engine::Key::up_arrow), s.up) << s.at << " s";
        EXPECT_EQ(in.get_key(engine::Key::space), s.space) << s.at << " s";
        EXPECT_EQ(in.get_key(engine::Key::left_shift), s.shift) << s.at << " s";
    }
}

TEST(Game, HeadlessRunFromAFreshDataFolderShowsTheLoadingScreenThenTheMenu) {
    char tmpl[] = "/tmp/pickup-e2e-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string out;
    ASSERT_EQ(run_game("--headless --seconds 12 --data-dir " + dir.string(), out), 0) << out;
    const char* lines[] = {
        "Scene 0 (Loading) loaded at 0.00 s",
        "QZ >> Admob consent is sent",
        "QZ >> Admob:aoad:Loaded_H_Ecpm",
        "QZ >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm",
        "QZ >> Admob:mediumBanner:Loaded_H_Ecpm",
        "QZ >> Admob:iad:Loaded_H_Ecpm",
        "QZ >> Admob:rad:Loaded_H_Ecpm",
        "QZ >> Admob:aoad:ShowCall_H_Ecpm",  // the loading screen shows the app-open ad at 7.5 s
        "Firebase Messaging Initialized",
        "Scene 1 (Menu) loaded at 8.5",
    };
    for (const char* line : lines) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));
    EXPECT_TRUE(fs::exists(dir / "pickup.log"));
    // The menu's three promotion panels cached the shipped descriptor and its icons.
    for (const char* file : {"Quorlex_MoreApps.json", "Quorlex_NativeAds.json", "Quorlex_SelfCrossPromo.json",
                             "MoreAppIcon_0.png", "NativeAds_0.png", "SelfCrossPromo_0.png"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    fs::remove_all(dir);
}

TEST(Game, TheAnalyticsCheckSettingTakesTheFailurePath) {
    char tmpl[] = "/tmp/pickup-e2e-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string out;
    ASSERT_EQ(run_game("--headless --seconds 1 --analytics-check unavailable_missing --data-dir " + dir.string(), out), 0);
    EXPECT_NE(out.find("Could not resolve all Firebase dependencies: unavailable_missing"), std::string::npos) << out;
    EXPECT_EQ(out.find("Firebase Messaging Initialized"), std::string::npos) << out;
    fs::remove_all(dir);
}

// The game in this process, headless, on a data folder of its own, its first scene loaded.
class InProcessGame : public ::testing::Test {
protected:
    engine::Engine& start(const std::string& scene, const std::function<void(Options&)>& adjust = nullptr) {
        game.start(scene, adjust);
        return game.e();
    }

    shipped::Game game;
};

// Back in the game after leaving it (the window lost focus), the ad manager loaded with scene 0
// covers the menu with its loading panel, which outlives scene 0 with it, and shows the
// app-open ad it holds.
TEST_F(InProcessGame, ReturningToTheGameShowsTheLoadingPanelAndTheAppOpenAd) {
    engine::Engine& e = start({});
    e.run_for(12, 1.0f / 60);
    ASSERT_EQ(e.active_scene_index(), 1);
    AdmobAdsManager* ads = AdmobAdsManager::instance;
    ASSERT_TRUE(ads);
    engine::Object* panel = ads->Loading.get();
    ASSERT_TRUE(panel) << "the loading panel went with scene 0";
    EXPECT_FALSE(panel->active_self());

    engine::LogCapture log;
    e.set_application_paused(true);
    e.run_for(1, 1.0f / 60);
    e.set_application_paused(false);
    e.tick(1.0f / 60);
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(log.contains("QZ >> Admob:aoad:ShowCall_H_Ecpm")) << "no app-open show on return";
}

// The ads remote setting has a source: "0" given at start-up stops every interstitial and
// rewarded request, while banners and app-open ads still load.
TEST_F(InProcessGame, RemoteAdsSettingZeroStopsInterstitialAndRewardedLoads) {
    engine::LogCapture log;
    engine::Engine& e = start({}, [](Options& o) { o.ads_remote_config = "0"; });
    e.run_for(9, 1.0f / 60);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "0");
    EXPECT_TRUE(log.contains("QZ >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm"));
    EXPECT_FALSE(log.contains("QZ >> Admob:iad:LoadRequest"));
    EXPECT_FALSE(log.contains("QZ >> Admob:rad:LoadRequest"));
    Constantss::adsRemoteConfigStatus = "1";
}

// Headless, a press on the menu's "More Games" button goes through the input to the UI, which
// opens the more-apps panel.
TEST_F(InProcessGame, APressOnTheMenuReachesItsButtonsHeadless) {
    engine::Engine& e = start("Menu");
    e.run_for(1, 1.0f / 60);
    engine::Object* panel = e.find("MenuCanvas")->find_child("MoreAppsPanel");
    ASSERT_TRUE(panel);
    ASSERT_FALSE(panel->active_self());
    const engine::Vec2 button{150, 60};  // bottom-left, in pixels of the 1280x720 screen
    engine::Input& in = engine::Input::of(e);
    in.feed_mouse_button(0, true, button);
    e.tick(1.0f / 60);
    in.feed_mouse_button(0, false, button);
    e.tick(1.0f / 60);
    EXPECT_TRUE(panel->active_self());
    // The shipped descriptor's apps fill the list, which fits the panel without scrolling.
    auto* list = panel->find_child("Viewport")->get_component<engine::ScrollRect>();
    ASSERT_TRUE(list && list->content);
    EXPECT_EQ(list->content->object().child_count(), 4);
    EXPECT_EQ(list->max_offset(), 0);
}

// The shipped demo scene: its panel pops its three buttons in one after another, 0.3 s apart,
// and starts over every 4.4 s; the star on it wobbles and pulses.
TEST_F(InProcessGame, TheDemoScenesPanelPopsItsButtonsInAndItsStarMoves) {
    engine::Engine& e = start("demo");
    engine::Object* panel = e.find("Canvas/PopPanel");
    ASSERT_TRUE(panel);
    // Hidden buttons are found through the panel (a search by name finds active objects only).
    std::vector<engine::Object*> buttons;
    for (const char* b : {"Play", "Garage", "Settings", "Star"}) buttons.push_back(panel->find_child(b));
    for (engine::Object* b : buttons) ASSERT_TRUE(b);
    engine::Object* star = buttons.back();
    buttons.pop_back();
    auto shown = [](const engine::Object* b) { return b->active_self() && b->local_scale().x > 0.5f; };

    e.tick(0);
    e.run_for(0.2, 1.0f / 60);
    EXPECT_TRUE(shown(buttons[0]));
    EXPECT_FALSE(buttons[1]->active_self()) << "the next waits its turn";
    EXPECT_FALSE(buttons[2]->active_self());
    float widest_angle = 0, largest_scale = 0;
    for (int i = 0; i < 30; ++i) {
        e.run_for(0.1, 1.0f / 60);
        float z = star->local_euler_angles().z;
        widest_angle = std::max(widest_angle, std::min(z, 360 - z));
        largest_scale = std::max(largest_scale, star->local_scale().x);
    }
    for (engine::Object* b : buttons) {
        EXPECT_TRUE(b->active_self()) << b->name();
        EXPECT_NEAR(b->local_scale().x, 1, 1e-3f) << b->name();
    }
    EXPECT_GT(widest_angle, 10) << "the star wobbles";
    EXPECT_GT(largest_scale, 1.15f) << "and pulses";
    e.run_for(4.5 - e.time().unscaled_time, 1.0f / 60);
    EXPECT_FALSE(buttons[2]->active_self()) << "the sequence started over";
}

TEST(Game, DriveDemoReachesEveryTargetOrFailsWhenOutOfTime) {
    char tmpl[] = "/tmp/pickup-e2e-XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    std::string out;
    ASSERT_EQ(run_game("--headless --demo drive --data-dir " + dir.string(), out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    int reached = 0;
    double last = 0;
    while (std::getline(lines, line)) {
        int index = 0;
        double t = 0;
        if (std::sscanf(line.c_str(), "Autopilot reached target %d at %lf s", &index, &t) != 2) continue;
        EXPECT_EQ(index, ++reached) << "targets in route order";
        EXPECT_GT(t, last);
        last = t;
    }
    EXPECT_EQ(reached, 6) << out;
    EXPECT_EQ(run_game("--headless --demo drive --seconds 5 --data-dir " + dir.string(), out), 1) << out;
    EXPECT_NE(out.find("the route was not finished within 5 s"), std::string::npos) << out;
    fs::remove_all(dir);
}

// --set reaches a scene-set field of the scene that loads; a path no scene has is an error at
// start, one that the loading scene lacks fails that load with the path named.
TEST(Game, SetOverridesASceneFieldAndUnknownPathsAreErrors) {
    const fs::path dir = fs::temp_directory_path() / ("pickup-set-" + std::to_string(::getpid()));
    std::string out;
    const std::string base = "--headless --seconds 1 --scene Menu --data-dir " + dir.string();
    EXPECT_EQ(run_game(base + " --set 'MenuCanvas/MoreApps:MoreAppsHandler.configFileUrl=file:///nowhere/d.json'", out), 0);
    EXPECT_NE(out.find("MoreAppsPage: WWW error: "), std::string::npos) << out;
    EXPECT_NE(out.find("/nowhere/d.json"), std::string::npos) << out;
    EXPECT_EQ(run_game(base + " --set 'Nowhere:MoreAppsHandler.logOn=true'", out), 2);
    EXPECT_NE(out.find("no scene has an object 'Nowhere'"), std::string::npos) << out;
    EXPECT_EQ(run_game(base + " --set 'MenuCanvas/Nope:MoreAppsHandler.logOn=true'", out), 1);
    EXPECT_NE(out.find("override 'Nope#MoreAppsHandler.logOn': no child 'Nope'"), std::string::npos) << out;
    EXPECT_EQ(run_game(base + " --set 'MenuCanvas/MoreApps:MoreAppsHandler.noSuchField=1'", out), 1);
    EXPECT_NE(out.find("unknown field 'noSuchField'"), std::string::npos) << out;
    fs::remove_all(dir);
}

// Headless, the simulated clock outruns real downloads by far; the frames wait for downloads
// in flight, so two runs of the same seconds leave the same promotion cache whatever the
// machine's speed, here against a server that answers each icon slowly.
TEST(Game, TwoHeadlessRunsOfTheSameSecondsLeaveTheSamePromotionCache) {
    const int apps = 6;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < apps; ++i)
        list.push_back({{"AppTitle", "App " + std::to_string(i)}, {"IconUrl", "/icon" + std::to_string(i) + ".png"},
                        {"Id", "com.app" + std::to_string(i)}});
    const std::string descriptor = nlohmann::json{{"Version", 1}, {"AppsList-Android", list}}.dump();
    const fs::path png = fs::temp_directory_path() / ("pickup-icon-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(engine::write_png(png.string(), 2, 2, std::vector<std::uint8_t>(16, 200)));
    const std::string icon = engine::net::read_text(png.string()).value_or("");
    fs::remove(png);
    // After the texts it serves, so it stops (and its threads end) before they go.
    test_support::LocalServer server;
    server.server().Get(".*", [&](const httplib::Request& q, httplib::Response& r) {
        if (q.path == "/d.json") return r.set_content(descriptor, "application/json");
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        r.set_content(icon, "image/png");
    });
    server.start();
    std::string sets;
    for (const char* h : {"MoreApps:MoreAppsHandler", "Main/PromoTile:NativeAdsHandler", "CrossPromo:SelfCrossPromotionHandler"})
        sets += std::string(" --set 'MenuCanvas/") + h + ".configFileUrl=" + server.url("/d.json") + "'";
    std::vector<std::vector<std::string>> caches;
    for (int run = 0; run < 2; ++run) {
        const fs::path dir = fs::temp_directory_path() / ("pickup-pace-" + std::to_string(::getpid()) + "-" + std::to_string(run));
        fs::remove_all(dir);
        std::string out;
        ASSERT_EQ(run_game("--headless --seconds 10 --data-dir " + dir.string() + sets, out), 0) << out;
        // An override path the menu no longer has fails the menu's load, and no handler runs.
        ASSERT_NE(out.find("Scene 1 (Menu) loaded"), std::string::npos) << out;
        std::vector<std::string> files;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".png") files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        caches.push_back(files);
        fs::remove_all(dir);
    }
    EXPECT_EQ(caches[0], caches[1]);
    EXPECT_EQ(std::count_if(caches[0].begin(), caches[0].end(), [](const std::string& f) { return f.starts_with("MoreAppIcon_"); }),
              apps)
        << "every icon of the list arrived within the run";
}

TEST(Game, BadCommandLinesExitWithStatusTwo) {
    std::string out;
    EXPECT_EQ(run_game("--nope", out), 2);
    EXPECT_NE(out.find("unknown option"), std::string::npos);
    EXPECT_EQ(run_game("--headless --scene Nowhere --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("no scene 'Nowhere'"), std::string::npos) << out;
    EXPECT_EQ(run_game("--headless --scene 99999999999999999999 --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("no scene '99999999999999999999'"), std::string::npos) << out;
    // A level outside its set, named with the set's range (it used to play level 0 and pay for
    // the level asked for).
    EXPECT_EQ(run_game("--headless --seconds 3 --level 999 --level-set timed --autopilot --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("--level 999: the timed drives are levels 0 to 19"), std::string::npos) << out;
    EXPECT_EQ(run_game("--headless --seconds 3 --level 14 --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("--level 14: the checkpoint missions are levels 0 to 13"), std::string::npos) << out;
    EXPECT_EQ(run_game("--headless --seconds 3 --pref TotalCoins=2147483648 --data-dir /tmp", out), 2);
    EXPECT_NE(out.find("takes a whole number from 0 to 2147483647"), std::string::npos) << out;
    EXPECT_EQ(run_game("--help", out), 0);
    EXPECT_NE(out.find("--data-dir"), std::string::npos);
}

// A timed drive through the real level scene: the autopilot reaches the goal, the level pays
// its coins, moves its own frontier (not the checkpoint missions'), and the autopilot reports
// once the result panel is shown and the events are written.
TEST_F(InProcessGame, ATimedDriveByAutopilotPaysCoinsAndLogsItsEvents) {
    engine::Engine& e = start("Gameplay");
    e.system<engine::net::Net>()->reachability.set_mode(engine::net::ReachabilityMode::force_online);
    keys::LevelSet.set(e.prefs(), 1);
    keys::Level.set(e.prefs(), 2);
    keys::MissionTimed.set(e.prefs(), 2);
    keys::MissionCheck.set(e.prefs(), 2);
    ASSERT_TRUE(e.load_scene_now(2));
    AutopilotRun pilot;
    for (int i = 0; i < 60 * 120 && !pilot.outcome(); ++i) {
        e.tick(1.0f / 60);
        pilot.watch(e);
    }
    ASSERT_TRUE(pilot.outcome());
    EXPECT_TRUE(pilot.outcome()->completed) << pilot.outcome()->reason;
    EXPECT_EQ(keys::TotalCoins.get(e.prefs()), 300);
    EXPECT_EQ(keys::MissionTimed.get(e.prefs()), 3);
    EXPECT_EQ(keys::MissionCheck.get(e.prefs()), 2);
    EXPECT_TRUE(e.find("ResultUI")->find_child("Complete")->active_self());
    const std::string events = engine::net::read_text(game.dir.path.string() + "/analytics_events.jsonl").value_or("");
    for (const char* line : {"level_start", "level_up", "\"Level 3\"", "GameComplete 3"})
        EXPECT_NE(events.find(line), std::string::npos) << line << " in " << events;
}
