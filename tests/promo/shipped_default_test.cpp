// The descriptor shipped in the assets fills all three panels without a network.
#include "engine/core/log.h"
#include "tests/promo/promo_world.h"

namespace {

using namespace promo_test;

TEST(ShippedDescriptor, FillsThePanelsOffline) {
    World w(engine::net::ReachabilityMode::force_offline);
    // A file address is read from the assets folder, which is why it works while reachability is
    // forced offline.
    const std::string address = "file://{assets}/promo/descriptor.json";
    MoreAppsPage page(w, address, "com.pickup.trucks");
    Tile<NativeAdsHandler> tile(w, address, "com.pickup.cargohauler");
    // All three panels exist before the first settle, so their routines run side by side in one
    // engine and share one data folder. Each keeps its files under its own names, as checked
    // below.
    Tile<SelfCrossPromotionHandler> window(w, address, "com.pickup.trucks");
    ASSERT_TRUE(w.settle(*page.handler));
    ASSERT_TRUE(w.settle(*tile.handler));
    ASSERT_TRUE(w.settle(*window.handler));

    const std::string shipped = engine::net::read_text(std::string(PICKUP_ASSETS_DIR) + "/promo/descriptor.json").value();
    const auto desc = MoreAppsHandler::parseResponse(shipped);
    ASSERT_TRUE(desc);
    // With at least two apps the tile has one left to draw even if its excluded id is among them.
    ASSERT_GE(desc->AppsCount, 2);
    // Each handler saves the text unchanged, so the copies are compared with the shipped file as a
    // whole.
    for (const char* file : {"Quorlex_MoreApps.json", "Quorlex_NativeAds.json", "Quorlex_SelfCrossPromo.json"})
        EXPECT_EQ(engine::net::read_text(w.data_path(file)).value_or(""), shipped) << file;
    for (int i = 0; i < desc->AppsCount; ++i) {
        for (const char* prefix : {"MoreAppIcon_", "NativeAds_", "SelfCrossPromo_"}) {
            const std::string icon = w.data_path(prefix + std::to_string(i) + ".png");
            auto decoded = engine::load_texture(icon);
            EXPECT_TRUE(decoded.texture) << icon << ": " << decoded.error;
        }
    }
    // The size matches the full count, so the page's own id is not among the shipped entries and
    // no icon failed to load.
    EXPECT_EQ(static_cast<int>(page.names().size()), desc->AppsCount);
    EXPECT_TRUE(page.button_shown());
    ASSERT_TRUE(tile.image->sprite);
    EXPECT_EQ(tile.image->sprite->width, 96);
    EXPECT_NE(tile.handler->id, "com.pickup.cargohauler");
    ASSERT_TRUE(window.image->sprite);
}

}  // namespace
