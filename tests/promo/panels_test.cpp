// The panels: the more-apps list with its built-in entries, the tile and the window.
#include <set>

#include "engine/core/log.h"
#include "tests/promo/promo_world.h"

namespace {

using namespace promo_test;

// The red value of 10 is what the first test reads back from a view to see that the built-in icon
// reached the list.
std::shared_ptr<engine::Texture> icon_texture() { return engine::Texture::solid(2, 2, 10, 20, 30); }

// Callers run this after building the page and before the first tick or settle, so the entries are
// in place when the handler first fills the list. The loader sits on the same object as the
// handler.
void add_built_in(MoreAppsPage& page, const std::vector<std::pair<std::string, std::string>>& apps) {
    auto* loader = page.object->add_component<ItemLoader>();
    for (const auto& [name, id] : apps) loader->AndroidApps.push_back({icon_texture(), name, id});
}

TEST(MoreAppsPanel, BuiltInEntriesWithoutNetworkOrCache) {
    // With the network forced off and a fresh, empty data folder, the built-in entries are the one
    // source left for the list.
    World w(engine::net::ReachabilityMode::force_offline);
    MoreAppsPage page(w, "http://127.0.0.1:9/d.json", "com.self");
    // "Own" carries the id given to the page as its own, so three entries go in and two come out.
    add_built_in(page, {{"Own", "com.self"}, {"First", "com.first"}, {"Second", "com.second"}});
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(page.names(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(page.button_shown());
    EXPECT_EQ(page.list->ItemCount(), 2);
    EXPECT_EQ(page.views()[0]->icon->sprite->rgba[0], 10);

    // Index 1 is "Second", because the views are counted after "Own" was left out. The id in the
    // opened address shows that the click belongs to that entry and not to its old place in the
    // loader.
    page.views()[1]->btn->click();
    EXPECT_EQ(w.opened(), (std::vector<std::string>{"https://store.test/details?id=com.second"}));

    w.engine.run_for(0.2);
    EXPECT_EQ(page.object->get_component<ItemLoader>(), nullptr) << "the loader goes after 0.1 s";
}

TEST(MoreAppsPanel, DescriptorEntriesReplaceBuiltInOnesAndFailedIconsAreLeftOut) {
    World w;
    FileServer s;
    s.set("/icons/a.png", png_of(1, 1, 1));
    s.set("/icons/c.png", png_of(3, 3, 3));  // b is missing: 404
    s.set("/d.json", descriptor(1, {{"A", "com.a", "/icons/a.png"},
                                    {"B", "com.b", "/icons/b.png"},
                                    {"C", "com.c", "/icons/c.png"}}, s));
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    add_built_in(page, {{"Built", "com.built"}});
    // A single frame starts the handler while the descriptor is still on its way, so the built-in
    // entry is what the list shows. The settle below then waits for the download, after which
    // "Built" has to be gone.
    w.engine.tick(1.0f / 60);
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Built"}));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(page.names(), (std::vector<std::string>{"A", "C"}));
    // One missing icon gives one line of each kind: the failed web request and the image that
    // could not be loaded. The other two icons add none.
    EXPECT_EQ(log.count("MoreAppsPage: Failded to load image"), 1);
    EXPECT_EQ(log.count("MoreAppsPage: WWW error: "), 1);

    // Each entry opens its own app, and only that one.
    page.views()[1]->btn->click();
    EXPECT_EQ(w.opened(), (std::vector<std::string>{"https://store.test/details?id=com.c"}));
}

// The descriptor holds nothing but the page's own id, so filtering leaves an empty list. The
// button ends up differently depending on what was there before: it stays hidden with no built-in
// entries, and stays shown once "Built" had brought it up.
TEST(MoreAppsPanel, OnlyOwnIdClearsTheListAndLeavesTheButton) {
    struct Row {
        bool built_in;
        bool button_after;
    };
    for (const Row row : {Row{false, false}, Row{true, true}}) {
        SCOPED_TRACE(row.built_in ? "with built-in entries" : "without");
        // A new world per row clears the static _updatesChecked flags and gives a new data folder.
        // Without that, the second row would meet the descriptor and icon saved by the first.
        World w;
        FileServer s;
        s.set("/icons/self.png", png_of(5, 5, 5));
        s.set("/d.json", descriptor(1, {{"Me", "com.self", "/icons/self.png"}}, s));
        MoreAppsPage page(w, s.url("/d.json"), "com.self");
        if (row.built_in) add_built_in(page, {{"Built", "com.built"}});
        ASSERT_TRUE(w.settle(*page.handler));
        EXPECT_TRUE(page.names().empty());
        EXPECT_EQ(page.list->ItemCount(), 0);
        EXPECT_EQ(page.button_shown(), row.button_after);
    }
}

TEST(MoreAppsPanel, NoDescriptorReportsAndKeepsThePanel) {
    World w;
    MoreAppsPage page(w, "http://127.0.0.1:9/d.json");
    // Disabled before the first tick, so that the routine started by hand below is the one under
    // test. The data folder is empty and nothing is downloaded first, which leaves updateUI
    // without a descriptor to read.
    page.handler->set_enabled(false);
    engine::LogCapture log;
    page.handler->start_routine("updateUI", page.handler->updateUI(false));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(log.count("MoreAppsPage: desciptor is NULL"), 1);
    // The flag was reset to false by the world, so this shows that the run ended before an update
    // check was recorded.
    EXPECT_FALSE(MoreAppsHandler::_updatesChecked);
}

// The order matters: serve_tile_icons gives red, green and blue to the three paths in turn. The
// excluded app is therefore the green one, and a drawn picture has 255 in either its red or its
// blue channel.
const std::vector<App> tile_apps = {
    {"Red", "com.red", "/icons/r.png"},
    {"Excluded", "com.excluded", "/icons/x.png"},
    {"Blue", "com.blue", "/icons/b.png"},
};

void serve_tile_icons(FileServer& s) { serve_rgb_icons(s, {"/icons/r.png", "/icons/x.png", "/icons/b.png"}); }

TEST(PromoTilePanel, EveryEnableDrawsAnAppAndAClickOpensOnlyThatOne) {
    World w;
    FileServer s;
    serve_tile_icons(s);
    s.set("/d.json", descriptor(1, tile_apps, s));
    Tile<NativeAdsHandler> tile(w, s.url("/d.json"), "com.excluded");
    // Counts a listener that stands for an action wired in the scene. The handler attaches its own
    // click action on each draw and must leave this one in place.
    int scene_clicks = 0;
    tile.play->on_click.add_persistent([&] { ++scene_clicks; });
    // A fixed seed makes the twelve draws repeatable, so the check that both apps turn up does not
    // depend on luck.
    tile.handler->seed_draws(7);
    ASSERT_TRUE(w.settle(*tile.handler));

    std::set<std::string> seen;
    // Round 0 looks at the draw made by the settle above. Rounds 1 to 11 switch the object off and
    // on, and each of those enables draws again.
    for (int round = 0; round < 12; ++round) {
        if (round > 0) {
            tile.object->set_active(false);
            tile.object->set_active(true);
            ASSERT_TRUE(w.settle(*tile.handler));
        }
        const std::string id = tile.handler->id;
        ASSERT_NE(id, "com.excluded");
        seen.insert(id);
        ASSERT_TRUE(tile.image->sprite);
        // The picture is the drawn app's icon: red for com.red, blue for com.blue.
        EXPECT_EQ(tile.image->sprite->rgba[0] == 255, id == "com.red");
        EXPECT_EQ(tile.image->sprite->rgba[2] == 255, id == "com.blue");
        // The list of opened addresses grows over all rounds, so the growth per click is compared.
        // If listeners from earlier enables were left on the button, a later click would add more
        // than one address.
        const size_t before = w.opened().size();
        tile.play->click();
        ASSERT_EQ(w.opened().size(), before + 1) << "one store page per click";
        EXPECT_EQ(w.opened().back(), "https://store.test/details?id=" + id);
        EXPECT_EQ(scene_clicks, round + 1) << "the scene's own action stays";
    }
    EXPECT_EQ(seen, (std::set<std::string>{"com.red", "com.blue"}));
    EXPECT_EQ(s.hits("/d.json"), 1) << "one check per handler class and run";
    // Three hits for three icons means the excluded app's icon is fetched too; leaving an app out
    // happens at the draw, not at the download.
    EXPECT_EQ(s.icon_hits(), 3) << "cached icons are not fetched again";
}

TEST(PromoTilePanel, NewerDescriptorSwitchesWindowImageAndBothButtons) {
    World w;
    FileServer s;
    serve_tile_icons(s);
    s.set("/icons/n.png", png_of(7, 7, 7));
    // Version 1 and its icons are put in the data folder beforehand, as if saved by an earlier
    // run. All three saved pictures are red, so a red channel of 7 further down can come from the
    // newly downloaded icon alone.
    ASSERT_TRUE(engine::net::write_text(w.data_path("Quorlex_SelfCrossPromo.json"), descriptor(1, tile_apps, s)));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(engine::net::write_text(w.data_path("SelfCrossPromo_" + std::to_string(i) + ".png"), png_of(255, 0, 0)));
    s.set("/d.json", descriptor(2, {{"New", "com.new", "/icons/n.png"}}, s));
    Tile<SelfCrossPromotionHandler> window(w, s.url("/d.json"), "com.excluded");
    ASSERT_TRUE(w.settle(*window.handler));

    EXPECT_EQ(window.handler->id, "com.new");
    // The new list has one entry, so 0 is the sole valid index; one kept from the three-entry list
    // could point past its end.
    EXPECT_EQ(window.handler->randomNumberofApps, 0);
    ASSERT_TRUE(window.image->sprite);
    EXPECT_EQ(window.image->sprite->rgba[0], 7);
    // Both buttons were bound to a version 1 app first. Exactly two addresses, both for com.new,
    // show that each button dropped its old action as well as gaining the new one.
    window.play->click();
    window.ok->click();
    EXPECT_EQ(w.opened(), (std::vector<std::string>{"https://store.test/details?id=com.new",
                                                    "https://store.test/details?id=com.new"}));
}

TEST(PromoTilePanel, NothingDrawableLeavesThePanelButStillChecksForUpdates) {
    struct Row {
        const char* name;
        std::vector<App> apps;
        bool icons;
        int failed_lines;
    };
    // Three ways to end up with no picture. Just the last one tries to load an icon for an app it
    // may show, hence its single failure line; an empty list or an excluded app gives nothing to
    // load that could fail.
    const Row rows[] = {
        {"empty list", {}, true, 0},
        {"only the excluded id", {{"Excluded", "com.excluded", "/icons/x.png"}}, true, 0},
        {"icon fails", {{"Red", "com.red", "/icons/r.png"}}, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        FileServer s;
        if (row.icons) serve_tile_icons(s);
        // The saved and the served descriptor both have version 5, so the update check runs, finds
        // nothing newer and does not fill the tile a second time. That keeps the failure count at
        // one in the last row.
        ASSERT_TRUE(engine::net::write_text(w.data_path("Quorlex_NativeAds.json"), descriptor(5, row.apps, s)));
        s.set("/d.json", descriptor(5, row.apps, s));
        engine::LogCapture log;
        Tile<NativeAdsHandler> tile(w, s.url("/d.json"), "com.excluded");
        ASSERT_TRUE(w.settle(*tile.handler));
        EXPECT_FALSE(tile.image->sprite);
        tile.play->click();
        EXPECT_TRUE(w.opened().empty());
        EXPECT_EQ(log.count("NativeAds: Failded to load image"), row.failed_lines);
        // Having nothing to draw must not end the routine early: the server is still asked once.
        EXPECT_EQ(s.hits("/d.json"), 1);
        EXPECT_EQ(log.count("NativeAds: Downloaded version is not new."), 1);
    }
}

}  // namespace
