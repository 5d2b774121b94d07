// The ads overlay: what the SDK shows becomes overlay boxes at the right place and size, and the
// boxes' actions are the SDK's close, click and consent dismissal.
#include <gtest/gtest.h>

#include <atomic>

#include "ads/ads_overlay.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "tests/ads/shown_ads.h"

namespace {

using ads_sdk::AdPosition;
using ads_sdk::AdSize;
using engine::Overlay;
using engine::OverlayItem;
using engine::Vec2;

// Fixture for the overlay tests. Member order matters: overlay is a reference obtained from engine
// in its initializer, so engine has to be declared first, and ads stays null until the constructor
// body installs the SDK. Tests act on the SDK and then read the result back through overlay, which
// changes only when frames run.
struct AdsOverlayTest : ::testing::Test {
    engine::Engine engine;
    Overlay& overlay = Overlay::of(engine);
    AdsSdkService* ads = nullptr;

    AdsOverlayTest() {
        engine::log_set_stdout(false);
        // Installed before the SDK, as nothing guarantees the order: it must find the SDK later.
        install_ads_overlay(engine);
        ads = &install_ads_sdk(engine, ads_test::still_ads_settings());
    }
    ads_sdk::AdsSdk& sdk() { return ads->sdk; }
    void frame() { engine.tick(1.0f / 60); }
    // The callable holds this fixture's address and runs one frame per call. The waiting helpers
    // use it to let SDK callbacks land, so it must not be kept beyond the test.
    std::function<void()> framer() {
        return [this] { frame(); };
    }
    // Throws on a missing id, so the test stops with the id in the message rather than
    // dereferencing null. Fetch the item again after a frame instead of keeping the reference,
    // since the overlay is rebuilt at a frame's end.
    const OverlayItem& item(std::string_view id) {
        const OverlayItem* i = overlay.find(id);
        if (!i) throw std::runtime_error("no overlay item " + std::string(id));
        return *i;
    }
};

// Half a pixel of tolerance absorbs float rounding from anchoring and scaling. The id is added to
// each failure because several boxes are checked in a row.
void expect_rect(const OverlayItem& i, Vec2 min, Vec2 max) {
    EXPECT_NEAR(i.rect.min.x, min.x, 0.5f) << i.id;
    EXPECT_NEAR(i.rect.min.y, min.y, 0.5f) << i.id;
    EXPECT_NEAR(i.rect.max.x, max.x, 0.5f) << i.id;
    EXPECT_NEAR(i.rect.max.y, max.y, 0.5f) << i.id;
}

TEST_F(AdsOverlayTest, AShownInterstitialTwoBannersAndTheConsentFormBecomeBoxes) {
    auto ad = ads_test::load_interstitial(sdk(), framer());
    ASSERT_TRUE(ad);
    ad->show();
    sdk().set_unit("b/top", {{.fill = true, .latency = 0.1}});
    auto top = sdk().create_banner("b/top", AdSize::banner(), AdPosition::top);
    top->load({});
    top->show();
    // Shown but never loaded: the frame the ad will arrive in.
    auto corner = sdk().create_banner("b/corner", AdSize::medium_rectangle(), AdPosition::bottom_right);
    corner->show();
    ASSERT_TRUE(ads_test::show_consent_form(sdk(), framer()));
    ASSERT_TRUE(ads_test::frames_until(framer(), [&] { return top->loaded(); }));
    // loaded() can turn true inside the last frame pumped above; one more full frame makes sure
    // the boxes were rebuilt with the loaded state.
    frame();

    const OverlayItem& card = item("ads.full_screen");
    EXPECT_TRUE(card.modal);
    EXPECT_EQ(card.text, "Test Ad: interstitial");
    EXPECT_EQ(card.fill.a, 1.0f) << "the card hides the game";
    expect_rect(card, {0, 0}, {1280, 720});
    const OverlayItem& close = item("ads.full_screen.close");
    EXPECT_EQ(close.text, "X");
    // The button is 72 units square and sits 20 units in from the top right corner, which gives x
    // 1188 to 1260 and y 628 to 700. Y grows upwards, so the top edge is at 720.
    expect_rect(close, {1280 - 20 - 72, 720 - 20 - 72}, {1280 - 20, 720 - 20});

    const OverlayItem& loaded = item("ads.banner.b/top@top");
    // A 320x50 banner centred at the top: (1280 - 320) / 2 = 480 for the left edge and 720 - 50 =
    // 670 for the lower one.
    expect_rect(loaded, {480, 670}, {800, 720});
    EXPECT_EQ(loaded.text, "Test Ad: banner 320x50");
    EXPECT_GT(loaded.fill.a, 0);
    const OverlayItem& empty = item("ads.banner.b/corner@bottom_right");
    // A medium rectangle is 300x250, so against the bottom right corner it starts at x = 1280 -
    // 300 = 980 and y = 0.
    expect_rect(empty, {980, 0}, {1280, 250});
    EXPECT_EQ(empty.fill.a, 0) << "an unloaded banner is only a frame";
    EXPECT_GT(empty.border.a, 0);
    EXPECT_TRUE(empty.text.empty());
    EXPECT_FALSE(loaded.modal || empty.modal);

    EXPECT_TRUE(item("ads.consent").modal);
    EXPECT_FALSE(item("ads.consent.accept").text.empty());

    // Banners under the card, the consent form above everything.
    std::vector<std::string> order;
    for (const OverlayItem* i : overlay.items()) order.push_back(i->id);
    // The close and accept buttons are found by id above yet do not appear in this list, so it
    // holds just the outer boxes, from the lowest to the topmost.
    EXPECT_EQ(order, (std::vector<std::string>{"ads.banner.b/top@top", "ads.banner.b/corner@bottom_right",
                                               "ads.full_screen", "ads.consent"}));
}

// Builds the visible state by hand and feeds it to a separate Overlay, so no ad has to load and no
// frame has to run.
TEST_F(AdsOverlayTest, BannersSitAtTheirAnchorAndScaleWithTheWindow) {
    struct Case {
        AdPosition position;
        Vec2 min;  // of a 320x50 banner on a 1280x720 screen
    };
    const Case cases[] = {
        {AdPosition::top, {480, 670}},         {AdPosition::bottom, {480, 0}},
        {AdPosition::top_left, {0, 670}},      {AdPosition::top_right, {960, 670}},
        {AdPosition::bottom_left, {0, 0}},     {AdPosition::bottom_right, {960, 0}},
        {AdPosition::center, {480, 335}},
    };
    ads_sdk::VisibleState state;
    // The seven banners share the unit "u", so their item ids differ by position alone; an id
    // without the position would make them collide.
    for (const Case& c : cases) state.banners.push_back({"u", AdSize::banner(), c.position, true, {}});
    Overlay o;
    // The items are made once, before the loop. The second pass therefore checks that the overlay
    // scales existing items, not that new ones are computed for the larger window.
    o.set_layer("ads", ads_overlay_items(state, sdk()));
    for (int doubled = 0; doubled < 2; ++doubled) {
        // The window grows after the items were made: they must follow it.
        if (doubled) o.set_screen_size({2560, 1440});
        // Doubling both sides of 1280x720 doubles positions and sizes alike: the centred banner
        // goes from (480, 335) with 320x50 to (960, 670) with 640x100.
        const float k = doubled ? 2.0f : 1.0f;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(ads_sdk::to_string(cases[i].position));
            const OverlayItem* b = o.find(ads_banner_item_id(state.banners[i]));
            ASSERT_TRUE(b);
            expect_rect(*b, cases[i].min * k, (cases[i].min + Vec2{320, 50}) * k);
        }
    }
}

// A banner along the top or bottom edge reserves its strip: the UI lays out in the rest of the
// window while it is shown, and has it back once it is hidden. Corner banners reserve nothing.
TEST_F(AdsOverlayTest, ShownStripBannersBecomeTheUisSafeAreaInsets) {
    auto& ui = engine::UiSystem::of(engine);
    const Vec2 window = overlay.screen_size();
    sdk().set_unit("b/top", {{.fill = true, .latency = 0.1}});
    auto top = sdk().create_banner("b/top", AdSize::anchored_adaptive(1280), AdPosition::top);
    auto corner = sdk().create_banner("b/corner", AdSize::medium_rectangle(), AdPosition::bottom_right);
    top->show();
    corner->show();
    frame();
    const float strip = item("ads.banner.b/top@top").rect.size().y;
    EXPECT_GT(strip, 40);
    const engine::Rect area = ui.safe_area();
    EXPECT_FLOAT_EQ(area.y, 0) << "the corner banner insets nothing";
    EXPECT_FLOAT_EQ(area.height, window.y - strip);
    EXPECT_FLOAT_EQ(area.width, window.x);

    top->hide();
    frame();
    EXPECT_FLOAT_EQ(ui.safe_area().height, window.y);

    // A strip sits inside the device's safe area (below a notch at the top, above the rounded
    // corners at the bottom), so the canvases keep clear of both.
    struct Case {
        AdPosition position;
        AdSize size;
        engine::Vec2 screen;  // a safe area of 1920x1080: 1.5 pixels per dp
        engine::EdgeInsets device, insets;
    } cases[] = {
        {AdPosition::top, AdSize::banner(), {1280, 720}, {}, {0, 0, 50, 0}},
        {AdPosition::bottom, AdSize::banner(), {1920, 1080}, {}, {0, 0, 0, 75}},
        {AdPosition::top, AdSize::banner(), {1360, 770}, {40, 40, 30, 20}, {0, 0, 80, 0}},  // safe: 1280x720
        {AdPosition::bottom, AdSize::banner(), {1920, 1143}, {0, 0, 0, 63}, {0, 0, 0, 138}},
        {AdPosition::top_left, AdSize::banner(), {1280, 720}, {}, {}},
        {AdPosition::bottom_right, AdSize::medium_rectangle(), {1280, 720}, {}, {}},
        {AdPosition::center, AdSize::medium_rectangle(), {1280, 720}, {}, {}},
    };
    for (const Case& c : cases) {
        ads_sdk::VisibleState state;
        state.banners.push_back({"u", c.size, c.position, false, {}});
        engine::Overlay placed;
        placed.set_screen_size(c.screen);
        placed.set_safe_area_insets(c.device);
        placed.set_layer(ads_overlay_layer, ads_overlay_items(state, sdk()));
        EXPECT_EQ(banner_insets(state, placed), c.insets) << ads_sdk::to_string(c.position);
    }
}

TEST_F(AdsOverlayTest, TheCardTakesClicksAndItsCloseButtonClosesTheAd) {
    auto ad = ads_test::load_interstitial(sdk(), framer());
    ASSERT_TRUE(ad);
    std::atomic<int> clicked = 0, closed = 0;
    ads_sdk::FullScreenHandlers h;
    h.on_clicked = [&] { ++clicked; };
    h.on_closed = [&] { ++closed; };
    ad->set_handlers(h);
    ad->show();
    frame();

    EXPECT_TRUE(overlay.click({400, 300})) << "a press anywhere on the card is the ad's";
    ASSERT_TRUE(ads_test::frames_until(framer(), [&] { return clicked == 1; }));
    EXPECT_TRUE(sdk().visible_state().full_screen) << "a click on the ad does not close it";

    EXPECT_TRUE(overlay.click(item("ads.full_screen.close").rect.centre()));
    EXPECT_FALSE(sdk().visible_state().full_screen);
    ASSERT_TRUE(ads_test::frames_until(framer(), [&] { return closed == 1; }));

    // The keys and pad buttons that leave a screen close it as well (the next ad here).
    auto next = ads_test::load_interstitial(sdk(), framer());
    ASSERT_TRUE(next);
    next->set_handlers(h);
    next->show();
    frame();
    EXPECT_TRUE(overlay.dismiss());
    EXPECT_FALSE(sdk().visible_state().full_screen);
    ASSERT_TRUE(ads_test::frames_until(framer(), [&] { return closed == 2; }));
    frame();  // the close may land before any frame ran; the overlay is rebuilt at a frame's end
    EXPECT_EQ(clicked, 1) << "the close button is no click on the ad";
    EXPECT_EQ(overlay.find("ads.full_screen"), nullptr);
    EXPECT_FALSE(overlay.modal());
    EXPECT_FALSE(overlay.click({400, 300})) << "with the ad gone, presses reach the game again";
}

TEST_F(AdsOverlayTest, ATapOnALoadedBannerClicksIt) {
    sdk().set_unit("b/tap", {{.fill = true, .latency = 0.1}});
    auto banner = sdk().create_banner("b/tap", AdSize::banner(), AdPosition::bottom);
    std::atomic<int> clicked = 0;
    ads_sdk::BannerHandlers h;
    h.on_clicked = [&] { ++clicked; };
    banner->set_handlers(h);
    // Shown before any load on purpose: the box exists as an empty frame, which lets the test
    // press it in both states.
    banner->show();
    frame();
    const std::string id = "ads.banner.b/tap@bottom";
    EXPECT_TRUE(overlay.click(item(id).rect.centre())) << "an empty frame keeps the press from the game";
    EXPECT_EQ(clicked, 0) << "nothing to click before the ad arrived";

    banner->load({});
    ASSERT_TRUE(ads_test::frames_until(framer(), [&] { return banner->loaded(); }));
    // The box must be rebuilt from the loaded state before it is pressed again; otherwise the
    // press could still meet the empty frame.
    frame();
    EXPECT_TRUE(overlay.click(item(id).rect.centre()));
    EXPECT_TRUE(ads_test::frames_until(framer(), [&] { return clicked == 1; }));
}

TEST_F(AdsOverlayTest, TheConsentFormsButtonDismissesItAndTheBackdropTakesOtherPresses) {
    ASSERT_TRUE(ads_test::show_consent_form(sdk(), framer()));
    frame();
    EXPECT_TRUE(overlay.click({20, 20}));
    EXPECT_TRUE(sdk().consent().form_showing()) << "only the button dismisses the form";
    EXPECT_TRUE(overlay.click(item("ads.consent.accept").rect.centre()));
    EXPECT_FALSE(sdk().consent().form_showing());
    frame();
    EXPECT_TRUE(overlay.empty());
    // A keyboard or pad player answers it with the keys that confirm or leave.
    ASSERT_TRUE(ads_test::show_consent_form(sdk(), framer()));
    frame();
    EXPECT_TRUE(overlay.dismiss());
    EXPECT_FALSE(sdk().consent().form_showing());
}

}  // namespace
