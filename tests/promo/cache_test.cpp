// The descriptor's download, version rule and cache files, through the three handlers.
#include "engine/core/log.h"
#include "promo/promo_files.h"
#include "tests/promo/promo_world.h"

namespace {

using namespace promo_test;

// The order matters, because an app's index becomes the number in its icon's file name. Tests take
// Alpha, Beta and Gamma to be 0, 1 and 2.
const std::vector<App> three_apps = {
    {"Alpha", "com.alpha", "/icons/a.png"},
    {"Beta", "com.beta", "/icons/b.png"},
    {"Gamma", "com.gamma", "/icons/c.png"},
};

// The pictures come out plain red, green and blue in this order, so a swapped icon shows up by its
// colour.
void serve_icons(FileServer& s) { serve_rgb_icons(s, {"/icons/a.png", "/icons/b.png", "/icons/c.png"}); }

// What differs between handlers on disk and in the log. The icon entry is only a stem, to which
// the index and ".png" are added.
struct Names {
    const char* prefix;
    const char* descriptor;
    const char* icon;
};

template <class H>
void expect_first_download(const Names& names) {
    // The same checks run for two handlers, so a failure has to say which one it belongs to.
    SCOPED_TRACE(names.prefix);
    World w;
    FileServer s;
    serve_icons(s);
    const std::string text = descriptor(2, three_apps, s);
    // The descriptor and icons are on the server, and the log is being captured, before the tile
    // exists, since a tile may start work as soon as it is made.
    s.set("/d.json", text);
    engine::LogCapture log;
    // None of the listed apps has this id.
    Tile<H> tile(w, s.url("/d.json"), "com.nobody");
    ASSERT_TRUE(w.settle(*tile.handler));

    // The text is kept as received and not written out again from the parsed form. A missing file
    // reads as empty here and fails the comparison.
    EXPECT_EQ(engine::net::read_text(w.data_path(names.descriptor)).value_or(""), text) << "byte for byte";
    const char* icons[] = {"/icons/a.png", "/icons/b.png", "/icons/c.png"};
    for (int i = 0; i < 3; ++i) {
        const std::string file = w.data_path(names.icon + std::to_string(i) + ".png");
        // Index 0 expects (255, 0, 0), index 1 (0, 255, 0) and index 2 (0, 0, 255).
        EXPECT_EQ(engine::net::read_text(file).value_or(""), png_of(i == 0 ? 255 : 0, i == 1 ? 255 : 0, i == 2 ? 255 : 0))
            << icons[i];
    }
    const std::string p = names.prefix;
    EXPECT_TRUE(log.contains(p + "data path: " + w.data_path(names.descriptor)));
    EXPECT_EQ(log.count(p + "Descriptor downloaded"), 1);
    EXPECT_EQ(log.count(p + "First time file load"), 1);
    EXPECT_EQ(s.hits("/d.json"), 1) << "the first download is the check of this run";
    // The flag belongs to the handler class and not to one tile, so it also holds for tiles made
    // later in the same run.
    EXPECT_TRUE(H::_updatesChecked);
}

TEST(PromoCache, FirstDownloadStoresDescriptorAndIconsUnderEachHandlersNames) {
    expect_first_download<NativeAdsHandler>({"NativeAds: ", "Quorlex_NativeAds.json", "NativeAds_"});
    expect_first_download<SelfCrossPromotionHandler>(
        {"SelfCrossPromo: ", "Quorlex_SelfCrossPromo.json", "SelfCrossPromo_"});
}

TEST(PromoCache, MoreAppsFirstDownloadFillsTheList) {
    World w;
    FileServer s;
    serve_icons(s);
    const std::string text = descriptor(1, three_apps, s);
    s.set("/d.json", text);
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value_or(""), text);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(engine::net::file_exists(w.data_path("MoreAppIcon_" + std::to_string(i) + ".png")));
    // Names are shown in descriptor order, although each icon is a download of its own.
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(page.button_shown());
    EXPECT_TRUE(log.contains("MoreAppsPage: First time file load"));
    // The icon shown is the decoded downloaded picture.
    auto views = page.views();
    ASSERT_EQ(views.size(), 3u);
    ASSERT_TRUE(views[1]->icon->sprite);
    EXPECT_EQ(views[1]->icon->sprite->width, 4);
    // Byte 1 of the first RGBA pixel is its green value. Beta's picture is (0, 255, 0), so a
    // neighbour's icon would give 0.
    EXPECT_EQ(views[1]->icon->sprite->rgba[1], 255) << "green channel of Beta's icon";
}

// A cache of version 3 with three apps, as an earlier run left it.
void seed_cache(World& w, FileServer& s) {
    // Writes the files straight to disk, so nothing has been requested from the server when the
    // page under test starts.
    ASSERT_TRUE(engine::net::write_text(w.data_path("Quorlex_MoreApps.json"), descriptor(3, three_apps, s)));
    // The same colours as the served icons, so the bytes alone cannot show whether an icon was
    // downloaded again. Tests that care count requests or serve other colours.
    const std::string colours[] = {png_of(255, 0, 0), png_of(0, 255, 0), png_of(0, 0, 255)};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(engine::net::write_text(w.data_path("MoreAppIcon_" + std::to_string(i) + ".png"), colours[i]));
}

TEST(PromoCache, SameVersionChangesNothingAndDownloadsNoIcon) {
    World w;
    FileServer s;
    serve_icons(s);
    seed_cache(w, s);
    const std::string cached = engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value();
    // Same version but only one app: had it been accepted, the stored text and the list of names
    // would both have changed.
    std::string same = descriptor(3, {three_apps[0]}, s);
    s.set("/d.json", same);
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(log.count("MoreAppsPage: Downloaded version is not new."), 1);
    EXPECT_EQ(s.hits("/d.json"), 1) << "the cache is shown, then checked once in the background";
    // The server does hold the icons, so zero requests means the page was satisfied with the
    // cached ones.
    EXPECT_EQ(s.icon_hits(), 0);
    EXPECT_EQ(engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value(), cached);
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // A second page in the same run shows the cache and does not check again.
    MoreAppsPage again(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*again.handler));
    // Still the one request of the first page, because the class-wide flag already marks this run
    // as checked.
    EXPECT_EQ(s.hits("/d.json"), 1);
    EXPECT_EQ(again.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST(PromoCache, NewerVersionWithFewerAppsDeletesStaleIconsAndRefetchesTheRest) {
    World w;
    FileServer s;
    serve_icons(s);
    seed_cache(w, s);
    s.set("/icons/new.png", png_of(9, 9, 9));
    // Version 4 beats the cached 3 and brings one app where there were three, so index 0 is reused
    // and indexes 1 and 2 lose their apps.
    const std::string newer = descriptor(4, {{"Delta", "com.delta", "/icons/new.png"}}, s);
    s.set("/d.json", newer);
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_EQ(engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value(), newer);
    // A file of this name was already cached, so its presence alone must not count as having
    // Delta's icon.
    EXPECT_EQ(engine::net::read_text(w.data_path("MoreAppIcon_0.png")).value(), png_of(9, 9, 9));
    EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_1.png")));
    EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_2.png")));
    EXPECT_EQ(s.hits("/icons/new.png"), 1);
    EXPECT_EQ(s.hits("/d.json"), 1) << "no further check after a replacement";
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Delta"}));
}

// Whatever the failure, the page has to go idle with no file, no descriptor in memory and nothing
// to show.
TEST(PromoCache, RejectedDownloadsLeaveNoFiles) {
    struct Row {
        const char* name;
        std::optional<std::string> body;  // none: the server answers 404
        // Log texts that must each appear exactly once, so an error reported twice also fails.
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"malformed JSON", std::string(R"({"Version": 1, "AppsList-Android": [)"),
         {"MoreAppsPage: Json parse error", "MoreAppsPage: Error parsing downloaded descriptor file"}},
        {"list not an array", std::string(R"({"Version": 1, "AppsList-Android": "x"})"),
         {"MoreAppsPage: Json parse error", "MoreAppsPage: Error parsing downloaded descriptor file"}},
        {"server error", std::nullopt, {"MoreAppsPage: WWW error: "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        FileServer s;
        // Without a body the address is left unset, which is what produces the 404.
        if (row.body) s.set("/d.json", *row.body);
        engine::LogCapture log;
        MoreAppsPage page(w, s.url("/d.json"));
        ASSERT_TRUE(w.settle(*page.handler));
        for (const std::string& line : row.lines) EXPECT_EQ(log.count(line), 1) << line;
        EXPECT_FALSE(engine::net::file_exists(w.data_path("Quorlex_MoreApps.json")));
        // The refused text must not linger in memory either, where a later step could take it for
        // a valid descriptor.
        EXPECT_FALSE(page.handler->_currentDesc.has_value());
        EXPECT_TRUE(page.names().empty());
        EXPECT_FALSE(page.button_shown());
        EXPECT_FALSE(log.contains("desciptor is NULL")) << "no refresh without a descriptor";
    }
}

TEST(PromoCache, OfflineWithoutCacheTriesAgainAtTheNextEntryPoint) {
    World w(engine::net::ReachabilityMode::force_offline);
    FileServer s;
    // The descriptor is ready on the server from the start, so the zero hits below come from the
    // forced offline mode and not from a missing page.
    s.set("/d.json", descriptor(1, three_apps, s));
    engine::LogCapture log;
    Tile<NativeAdsHandler> tile(w, s.url("/d.json"), "com.nobody");
    ASSERT_TRUE(w.settle(*tile.handler));
    EXPECT_EQ(log.count("NativeAds: WWW error: network not reachable"), 1);
    EXPECT_EQ(s.hits("/d.json"), 0);
    EXPECT_FALSE(engine::net::file_exists(w.data_path("Quorlex_NativeAds.json")));

    // Back online: the tile's next enable downloads although a check was started before.
    w.engine.system<engine::net::Net>()->reachability.set_mode(engine::net::ReachabilityMode::force_online);
    serve_icons(s);
    // Switching the object off and on runs the tile's enable step again without building a new
    // handler. The icons are served just before, so this attempt can finish.
    tile.object->set_active(false);
    tile.object->set_active(true);
    ASSERT_TRUE(w.settle(*tile.handler));
    EXPECT_EQ(s.hits("/d.json"), 1);
    EXPECT_TRUE(engine::net::file_exists(w.data_path("Quorlex_NativeAds.json")));
    // The picture arrives with the same attempt, so the tile needs no further enable to show it.
    EXPECT_TRUE(tile.image->sprite);
}

TEST(PromoCache, OfflineWithCacheShowsTheCachedApps) {
    World w(engine::net::ReachabilityMode::force_offline);
    FileServer s;
    seed_cache(w, s);
    engine::net::delete_file(w.data_path("MoreAppIcon_2.png"));  // one icon never arrived
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    // Gamma is still in the cached descriptor but has no icon on disk, and an app without a
    // picture is left out of the list.
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Alpha", "Beta"}));
    // The log is matched letter by letter, so the spelling has to stay as the handler writes it.
    EXPECT_EQ(log.count("MoreAppsPage: Failded to load image"), 1);
    EXPECT_EQ(log.count("MoreAppsPage: WWW error: "), 2) << "the missing icon, then the background check";
    // The failed background check must leave the stored descriptor where it is.
    EXPECT_TRUE(engine::net::file_exists(w.data_path("Quorlex_MoreApps.json")));
}

TEST(PromoCache, UnreadableCacheIsReplacedByTheNextDownload) {
    World w;
    FileServer s;
    serve_icons(s);
    ASSERT_TRUE(engine::net::write_text(w.data_path("Quorlex_MoreApps.json"), "{ truncated"));
    // A different colour from the served Alpha icon, so the check below can tell a fresh download
    // from this leftover.
    ASSERT_TRUE(engine::net::write_text(w.data_path("MoreAppIcon_0.png"), png_of(1, 2, 3)));  // stale
    const std::string text = descriptor(1, three_apps, s);
    s.set("/d.json", text);
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    // Exactly one error, from the cached text: the downloaded one parses.
    EXPECT_EQ(log.count("MoreAppsPage: Json parse error"), 1);
    EXPECT_EQ(engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value(), text);
    EXPECT_EQ(engine::net::read_text(w.data_path("MoreAppIcon_0.png")).value(), png_of(255, 0, 0))
        << "an icon of unknown origin is fetched again";
    EXPECT_EQ(page.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST(PromoCache, DownloadIsDroppedWhenAnotherInstanceWroteTheFile) {
    World w;
    FileServer s;
    MoreAppsPage page(w, s.url("/d.json"));
    page.handler->set_enabled(false);  // its own entry point stays out of the way
    const std::string theirs = descriptor(1, three_apps, s);
    // Written after the page was made, so the file exists while the page itself holds no
    // descriptor. That mismatch is how the handler can tell that another instance got there first.
    ASSERT_TRUE(engine::net::write_text(w.data_path("Quorlex_MoreApps.json"), theirs));
    ASSERT_FALSE(page.handler->_currentDesc);
    // Calls the accepting step directly with version 9. That is higher than the stored 1, so the
    // version rule alone would let it through, and only the file's presence can cause the drop.
    page.handler->start_routine("accept", page.handler->updateMoreAppsPage(descriptor(9, {}, s)));
    // Waits for this one routine by name, since the handler is disabled and its own entry point
    // plays no part.
    ASSERT_TRUE(w.run_until([&] { return !page.handler->is_routine_running("accept"); }));
    EXPECT_EQ(engine::net::read_text(w.data_path("Quorlex_MoreApps.json")).value(), theirs);
    EXPECT_FALSE(page.handler->_currentDesc);
}

TEST(PromoCache, RemoteDescriptorCannotPointIconsAtLocalFiles) {
    World w;
    FileServer s;
    const std::string secret = w.data_path("secret.txt");
    ASSERT_TRUE(engine::net::write_text(secret, "private"));
    nlohmann::json d = {{"Version", 1},
                        {"AppsList-Android", {{{"AppTitle", "Evil"}, {"IconUrl", "file://" + secret}, {"Id", "x"}}}}};
    s.set("/d.json", d.dump());
    engine::LogCapture log;
    MoreAppsPage page(w, s.url("/d.json"));
    ASSERT_TRUE(w.settle(*page.handler));
    EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_0.png")));
    // The address is refused for its kind, before any reading, and the icon then counts as one
    // that failed to load.
    EXPECT_EQ(log.count("MoreAppsPage: WWW error: unsupported address"), 1);
    EXPECT_EQ(log.count("MoreAppsPage: Failded to load image"), 1);
}

// A small icon file can declare a picture of hundreds of megabytes: such a size is refused
// before decoding, leaving the starting picture.
TEST(PromoCache, IconsLargerThanTheLimitAreNotDecoded) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("promo_big_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::LogCapture log;
    // The limit itself must still decode and one pixel more must not, which pins the comparison to
    // "at most".
    for (int side : {promo::PromoFileUtils::max_icon_side, promo::PromoFileUtils::max_icon_side + 1}) {
        const std::string file = (dir / ("icon_" + std::to_string(side) + ".png")).string();
        // One pixel high, so only the width tests the limit and the buffer stays at side * 4
        // bytes.
        ASSERT_TRUE(engine::write_png(file, side, 1, std::vector<std::uint8_t>(static_cast<size_t>(side) * 4, 200)));
        auto tex = promo::PromoFileUtils::LoadPNG(file);
        // A refused icon still yields a texture, never null. It is the 2 pixel wide starting
        // picture, which is how the width below tells the two cases apart.
        ASSERT_TRUE(tex);
        const bool fits = side <= promo::PromoFileUtils::max_icon_side;
        EXPECT_EQ(tex->width, fits ? side : 2) << side;
        EXPECT_EQ(log.count("Cannot decode icon " + file), fits ? 0 : 1) << side;
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {
// Runs a fresh more-apps page on `w` until it is idle, as the next start of the menu would.
std::vector<std::string> next_page_names(World& w, FileServer& s) {
    MoreAppsHandler::_updatesChecked = false;  // a new run of the app
    MoreAppsPage page(w, s.url("/d.json"));
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(w.settle(*page.handler));
    return page.names();
}
}  // namespace

// An upgrade whose icon cannot be fetched must not leave the previous version's icon beside the
// new app's name; a later run fetches the missing icon.
TEST(PromoCache, AcceptedUpgradeDropsOldIconsAndALaterRunFetchesTheMissingOnes) {
    World w;
    FileServer s;
    serve_icons(s);
    seed_cache(w, s);
    s.set("/icons/d.png", png_of(9, 9, 9));
    // One app for each outcome: an icon that arrives, one the server does not have yet, and one
    // with no address to ask for.
    const std::vector<App> upgraded = {{"Delta", "com.delta", "/icons/d.png"},
                                       {"Epsilon", "com.epsilon", "/icons/e.png"},  // not served yet
                                       {"Zeta", "com.zeta", ""}};                   // no address
    s.set("/d.json", descriptor(4, upgraded, s));
    {
        // Kept in its own block so that this page is destroyed before the later run creates
        // another.
        MoreAppsPage page(w, s.url("/d.json"));
        ASSERT_TRUE(w.settle(*page.handler));
        // The upgrade is accepted although two icons are missing. Those apps are only held back
        // from the list.
        EXPECT_EQ(page.names(), (std::vector<std::string>{"Delta"}));
    }
    EXPECT_EQ(engine::net::read_text(w.data_path("MoreAppIcon_0.png")).value_or(""), png_of(9, 9, 9));
    EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_1.png"))) << "Beta's icon beside Epsilon";
    EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_2.png"))) << "Gamma's icon beside Zeta";

    s.set("/icons/e.png", png_of(7, 7, 7));
    // The descriptor still has version 4, equal to the cached one, so this run has to notice the
    // missing icon by itself. Zeta stays out, having no address.
    EXPECT_EQ(next_page_names(w, s), (std::vector<std::string>{"Delta", "Epsilon"}));
    EXPECT_EQ(engine::net::read_text(w.data_path("MoreAppIcon_1.png")).value_or(""), png_of(7, 7, 7));
}

// Bytes that are no usable picture are not cached as an icon, so a later run asks again.
TEST(PromoCache, IconBytesThatDoNotDecodeWithinTheSizeLimitAreNotCached) {
    // Makes a PNG one pixel wider than the limit and returns its bytes. It goes through a
    // temporary file because write_png writes to a path.
    auto big_png = [] {
        const fs::path tmp = fs::temp_directory_path() / ("promo_big_" + std::to_string(::getpid()) + ".png");
        const int side = promo::PromoFileUtils::max_icon_side + 1;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * 4, 200);
        EXPECT_TRUE(engine::write_png(tmp.string(), side, 1, rgba));
        std::string bytes = engine::net::read_text(tmp.string()).value_or("");
        fs::remove(tmp);
        return bytes;
    };
    // One body is no picture at all, the other is a valid PNG that only breaks the size rule.
    struct Row {
        const char* name;
        std::string body;
    } rows[] = {{"an HTML page", "<html><body>Moved</body></html>"}, {"an over-sized PNG", big_png()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        World w;
        FileServer s;
        s.set("/icons/a.png", row.body);
        s.set("/d.json", descriptor(1, {three_apps[0]}, s));
        engine::LogCapture log;
        // The only app has no usable icon, so nothing is listed even though the descriptor was
        // accepted.
        EXPECT_TRUE(next_page_names(w, s).empty());
        EXPECT_FALSE(engine::net::file_exists(w.data_path("MoreAppIcon_0.png")));
        EXPECT_EQ(log.count("MoreAppsPage: Failded to load image"), 1);
        // Same address and same descriptor version as before, only the bytes differ, so a
        // remembered failure would keep Alpha hidden.
        s.set("/icons/a.png", png_of(1, 2, 3));
        EXPECT_EQ(next_page_names(w, s), (std::vector<std::string>{"Alpha"}));
        // One request per run: the bad bytes were not kept, and they were not asked for again
        // within the first run.
        EXPECT_EQ(s.hits("/icons/a.png"), 2);
    }
}
