/*
 * Checks when app-open ads may appear and how banners are shown, hidden and replaced around them.
 * The tests run a World past start-up, or stop it while requests are still pending, then call the
 * manager or pause and resume the engine, and compare the SDK's visible state and request counts
 * with what the manager's flags say. Two clocks are involved: run() moves the SDK's clock, while
 * FakeUtc moves the time by which an app-open ad ages. Timing inside a test matters, as many cases
 * depend on an answer having arrived or not.
 */
#include <gtest/gtest.h>

#include "tests/ads/ads_world.h"

namespace {

using namespace ads_test;
using M = AdmobAdsManager;
using ads_sdk::AdPosition;
using namespace std::chrono_literals;

// A UTC clock the test moves by hand.
struct FakeUtc {
    // The start value is arbitrary; only the distance between the load and a later check counts.
    // Frames do not move this clock.
    std::chrono::system_clock::time_point now{std::chrono::hours(24 * 365 * 50)};
    // The manager keeps a lambda pointing at this object, so declare the clock before the World
    // that uses it and it will be destroyed after.
    void attach(M& m) {
        m.utc_now = [this] { return now; };
    }
};

// Looks at what is on screen, loaded or not: an empty banner frame counts as present. Both unit
// and position must match.
bool banner_at(World& w, const std::string& unit, AdPosition pos) {
    for (const auto& b : w.ads->sdk.visible_state().banners)
        if (b.unit == unit && b.position == pos) return true;
    return false;
}

TEST(AppOpen, AvailabilityEndsExactlyFourHoursAfterTheLoad) {
    struct Case {
        std::chrono::seconds age;
        bool available;
    } cases[] = {{3h + 59min, true}, {4h, false}};
    // The two ages lie on either side of the limit: at 3 h 59 min the ad still counts, at exactly
    // 4 h it no longer does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.count());
        FakeUtc utc;
        // The clock goes in through setup, before the manager wakes, so the load time is taken
        // from it and the age later added is exact.
        World w(filling_config(), [&](M& m) { utc.attach(m); });
        w.run(2);
        ASSERT_TRUE(w.m->appopenHighECPMLoaded);
        utc.now += c.age;
        EXPECT_EQ(w.m->IsAppOpenAdAvailable(), c.available);
        // Drops the start-up lines, so the message looked for below can only come from this load
        // call.
        w.log.clear();
        w.m->LoadAppOpenAd();
        w.run(0.5);
        EXPECT_EQ(w.logged("Returning from loading app open ad"), c.available);
        // Start-up sent one request. An ad that is still valid blocks another; an expired one lets
        // the load through and makes two.
        EXPECT_EQ(w.requests("aoad/H"), c.available ? 1 : 2);
    }
}

TEST(AppOpen, ResumeStep) {
    struct Case {
        const char* name;
        int scene;
        bool foregrounded;
        bool loaded;  // an app-open ad is loaded when the app comes back
        bool shows;
        int requests_after;  // High app-open requests sent by the resume (a no-fill then steps down)
    } cases[] = {
        {"first scene: nothing", 0, false, true, false, 0},
        {"back from our own full-screen ad", 1, true, true, false, 0},
        {"back from another app with an ad loaded", 1, false, true, true, 0},
        {"back from another app with nothing loaded", 1, false, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cfg = filling_config();
        // The three tiers must fail together, since a fill from Medium or Low would also count as
        // a loaded app-open ad.
        if (!c.loaded) cfg.units["aoad/H"] = cfg.units["aoad/M"] = cfg.units["aoad/L"] = {no_fill()};
        World w(cfg, nullptr, c.scene);
        w.run(2);
        // Set by hand to stand for a full-screen ad of our own having covered the game; the resume
        // then shows nothing and clears it.
        w.m->ForeGroundedAD = c.foregrounded;
        // Start-up has already asked the High unit, so only the difference after the resume is
        // compared.
        int before = w.requests("aoad/H");
        w.engine.set_application_paused(true);
        w.engine.set_application_paused(false);
        w.run(0.5);
        EXPECT_EQ(w.ads->sdk.visible_state().full_screen.has_value(), c.shows);
        EXPECT_EQ(w.requests("aoad/H") - before, c.requests_after);
        // The first-scene row starts with the flag already false, so testing it there would prove
        // nothing.
        if (c.scene != 0) {
            EXPECT_FALSE(w.m->ForeGroundedAD);
        }
        if (c.shows) {
            EXPECT_TRUE(w.loading->active_self()) << "the loading screen covers the opening ad";
        }
    }
}

TEST(AppOpen, ReturnFromInterstitialShowsNoAppOpenButTheNextReturnDoes) {
    World w;
    w.run(2);
    w.m->ShowInterstitial();
    w.run(0.3);
    w.close_ad();  // the ad's close resumes the app
    EXPECT_FALSE(w.m->ForeGroundedAD);
    EXPECT_FALSE(w.ads->sdk.visible_state().full_screen);
    // The flag was used up by the first return, so this pause and resume counts as coming back
    // from another app.
    w.engine.set_application_paused(true);
    w.engine.set_application_paused(false);
    w.run(0.3);
    auto v = w.ads->sdk.visible_state();
    ASSERT_TRUE(v.full_screen);
    EXPECT_EQ(v.full_screen->format, ads_sdk::Format::app_open);
}

TEST(AppOpen, CloseRestoresTheBannersOutsideTheFirstScene) {
    for (int scene : {1, 0}) {
        SCOPED_TRACE(scene);
        World w(filling_config(), nullptr, scene);
        w.run(2);
        w.m->ShowTopAdaptiveBanner();
        w.m->ShowBottomLeftLargeBanner();
        // Both banners are hidden in ways that keep their placement remembered, which is what the
        // close uses to bring them back.
        w.m->HideTopAdaptiveBanner();
        w.m->HideMediumBannerApOpen();
        ASSERT_TRUE(w.ads->sdk.visible_state().banners.empty());
        w.m->showLoading();
        w.m->ShowAppOpenAd();
        w.run(0.3);
        ASSERT_TRUE(w.m->isShowingAppOpenAd);
        // A second show while the ad is up must be refused; the log line is the evidence.
        w.m->ShowAppOpenAd();
        EXPECT_TRUE(w.logged("QZ >> Admob: App Open Fail"));
        // Switched on again by hand, so that finding it inactive below can only be due to the
        // close.
        w.loading->set_active(true);
        w.close_ad();
        EXPECT_FALSE(w.loading->active_self());
        // A shown ad is spent, so the loaded flag must not survive the close.
        EXPECT_FALSE(w.m->appopenHighECPMLoaded);
        // In scene 1 both banners return to their old places; in scene 0 they stay hidden.
        EXPECT_EQ(banner_at(w, "banner/H", AdPosition::top), scene != 0);
        EXPECT_EQ(banner_at(w, "mb/H", AdPosition::bottom_left), scene != 0);
    }
}

// The return to the app hides the banners for the app-open ad; when that ad cannot show, the
// banners come back as they do after a closed one.
TEST(AppOpen, BannersComeBackWhenTheReturnsAppOpenAdCannotShow) {
    struct Case {
        const char* name;
        bool offline_at_return;
        bool show_fails;
    } cases[] = {{"offline at the return", true, false}, {"the show fails", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cfg = filling_config();
        // This ad loads normally and fails only on being shown, so the manager learns of the
        // problem after the banners were already hidden.
        if (c.show_fails) cfg.units["aoad/H"] = {{.fill = true, .latency = 0.1, .fail_to_show = true}};
        World w(cfg);
        w.run(2);
        ASSERT_TRUE(w.m->appopenHighECPMLoaded);
        w.m->ShowTopAdaptiveBanner();
        w.m->ShowBottomRightLargeBanner();
        // Going offline after the load keeps the ad loaded, so the case covers a return where an
        // ad is there but is not shown.
        if (c.offline_at_return) w.set_online(false);
        w.engine.set_application_paused(true);
        w.engine.set_application_paused(false);
        w.run(0.5);
        EXPECT_FALSE(w.ads->sdk.visible_state().full_screen);
        EXPECT_FALSE(w.loading->active_self());
        EXPECT_TRUE(banner_at(w, "banner/H", AdPosition::top));
        EXPECT_TRUE(banner_at(w, "mb/H", AdPosition::bottom_right));
    }
}

TEST(AppOpen, ShowWithNothingLoadedHidesTheLoadingScreenAndRequests) {
    auto cfg = filling_config();
    cfg.units["aoad/H"] = cfg.units["aoad/M"] = cfg.units["aoad/L"] = {no_fill()};
    World w(cfg);
    w.run(2);
    w.loading->set_active(true);
    w.m->ShowAppOpenAd();
    EXPECT_FALSE(w.loading->active_self());
    // One request came from start-up and one from the failed show. No frame runs in between, so
    // the show itself must have sent the second.
    EXPECT_EQ(w.requests("aoad/H"), 2);
}

TEST(AppOpen, ClosedMediumTierGoesBackToTheStartingTier) {
    auto cfg = filling_config();
    // The first High request fails, which lets Medium fill; the second would succeed, though here
    // only the fact that it is sent is checked.
    cfg.units["aoad/H"] = {no_fill(), fill()};
    World w(cfg);
    w.run(2);
    ASSERT_TRUE(w.m->appopenMediumECPMLoaded);
    w.m->ShowAppOpenAd();
    w.run(0.3);
    w.close_ad();
    EXPECT_TRUE(M::appOpen_High);
    EXPECT_EQ(w.requests("aoad/H"), 2) << "the close resumed the app, and the resume asked High again";
}

// The steps share one World and run in order, so a row's expected values depend on the rows before
// it; inserting or moving one changes what follows. No frames run between them, as showing and
// hiding take effect at once.
TEST(Banners, MediumPlacementFlagsFollowShowAndHide) {
    World w;
    w.run(2);
    struct Step {
        const char* name;
        std::function<void(M&)> call;
        bool show, left, right;
        bool visible_left, visible_right;
    } steps[] = {
        {"bottom right", [](M& m) { m.ShowBottomRightLargeBanner(); }, true, false, true, false, true},
        {"hide", [](M& m) { m.HideBottomRightLargeBanner(); }, false, false, false, false, false},
        {"bottom left", [](M& m) { m.ShowBottomLeftLargeBanner(); }, true, true, false, true, false},
        {"hide for app-open keeps the placement", [](M& m) { m.HideMediumBannerApOpen(); }, true, true, false, false, false},
        {"top leaves the flags", [](M& m) { m.ShowMediumBanner(AdPosition::top); }, true, true, false, false, false},
        {"hide event forgets it", [](M& m) { m.HideMediumBannerEvent(); }, false, false, false, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.call(*w.m);
        EXPECT_EQ(w.m->Show_MediumBanner, s.show);
        EXPECT_EQ(w.m->Medium_BottomLeft, s.left);
        EXPECT_EQ(w.m->Medium_BottomRight, s.right);
        EXPECT_EQ(banner_at(w, "mb/H", AdPosition::bottom_left), s.visible_left);
        EXPECT_EQ(banner_at(w, "mb/H", AdPosition::bottom_right), s.visible_right);
    }
}

TEST(Banners, TopBannerShownBeforeItsAdArrivesAndLoadedLaterWithoutMoving) {
    World w;
    w.run(0.25);  // start-up done, banner requests under way
    w.m->ShowTopAdaptiveBanner();
    auto v = w.ads->sdk.visible_state();
    ASSERT_EQ(v.banners.size(), 1u);
    EXPECT_FALSE(v.banners[0].loaded);
    w.run(1);
    v = w.ads->sdk.visible_state();
    // Still a single entry: the ad arrived in the view already on screen, and no second view was
    // created for it.
    ASSERT_EQ(v.banners.size(), 1u);
    EXPECT_TRUE(v.banners[0].loaded);
    EXPECT_EQ(v.banners[0].position, AdPosition::top);
    EXPECT_EQ(M::smallAdaptiveBannerStatus, AdLoadingStatus::Loaded);
}

TEST(Banners, HighMediumBannerFailureCreatesTheMediumViewAndKeepsTheHighOneHidden) {
    auto cfg = filling_config();
    cfg.units["mb/H"] = {no_fill()};
    World w(cfg);
    w.run(0.45);  // High answered, Medium requested
    EXPECT_TRUE(M::MediumBanner_Medium_Ecpm);
    // The failed High view is kept, not dropped, so a show must pick the tier that filled instead
    // of the first view that exists.
    ASSERT_TRUE(w.m->MediumBannerHighEcpm && w.m->MediumBannerMediumEcpm);
    EXPECT_FALSE(w.m->MediumBannerHighEcpm->visible());
    w.run(1);
    w.m->ShowBottomRightLargeBanner();
    EXPECT_TRUE(banner_at(w, "mb/M", AdPosition::bottom_right));
    EXPECT_FALSE(banner_at(w, "mb/H", AdPosition::bottom_right));
}

// A banner shown while its High view is still loading: when that view fails and the Medium
// view fills, the Medium view takes the failed one's place on screen.
TEST(Banners, AShownViewThatFailsIsReplacedInPlaceByTheNextTiersFill) {
    // Pointers to members let one loop check three banner kinds that keep their views in different
    // fields. The first two kinds share the "banner" units.
    struct Case {
        const char* name;
        const char* unit;
        std::function<void(M&)> show;
        std::shared_ptr<ads_sdk::BannerView> M::*high;
        std::shared_ptr<ads_sdk::BannerView> M::*medium;
        AdPosition pos;
    } cases[] = {
        {"small banner", "banner", [](M& m) { m.LoadSmallBanner(); m.ShowSmallBanner(AdPosition::bottom); },
         &M::SmallBanner_High_ECPM, &M::SmallBanner_Medium_ECPM, AdPosition::bottom},
        {"small adaptive banner", "banner", [](M& m) { m.ShowTopAdaptiveBanner(); }, &M::SmallAdaptiveBannerhighEcpm,
         &M::SmallAdaptiveBannerMediumEcpm, AdPosition::top},
        {"medium banner", "mb", [](M& m) { m.ShowBottomRightLargeBanner(); }, &M::MediumBannerHighEcpm,
         &M::MediumBannerMediumEcpm, AdPosition::bottom_right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cfg = filling_config();
        cfg.units[std::string(c.unit) + "/H"] = {no_fill()};
        World w(cfg);
        w.run(0.25);  // started; the High request is under way
        c.show(*w.m);
        // The High view is on screen while still empty. Without this the test could pass with a
        // Medium view that was simply shown first.
        ASSERT_TRUE(w.m->*c.high && (w.m->*c.high)->visible());
        w.run(1);
        const auto& medium = w.m->*c.medium;
        ASSERT_TRUE(medium && medium->loaded());
        EXPECT_TRUE(medium->visible());
        // The replacement must take over the position asked for at the show, as nobody calls show
        // again after the failure.
        EXPECT_EQ(medium->position(), c.pos);
        EXPECT_FALSE((w.m->*c.high)->visible()) << "the failed, empty view leaves the screen";
    }
}

TEST(Banners, SmallBannerFailingEverywhereSetsItsFlagAndShowsTheEmptyHighView) {
    auto cfg = filling_config();
    for (const char* t : {"H", "M", "L"}) cfg.units[std::string("banner/") + t] = {no_fill()};
    World w(cfg);
    // The adaptive banner uses the same units and works through its own failures first, so the
    // small banner's load starts with those answered.
    w.run(2);
    w.m->LoadSmallBanner();
    w.run(2);
    EXPECT_TRUE(w.m->isSmallBannerFailed);
    // After the Low tier has failed too, the tier flag is back at High, which is why the show
    // below picks the High view.
    EXPECT_TRUE(M::SmallBanner_High_Ecpm);
    // A baseline rather than a fixed number, because the adaptive banner's requests are counted
    // under the same unit.
    int requests = w.requests("banner/H");
    w.m->ShowSmallBanner(AdPosition::top);
    w.m->LoadSmallBanner();
    w.run(1);
    // Once the failed flag is set, neither the show nor the load sends anything more.
    EXPECT_EQ(w.requests("banner/H"), requests);
    EXPECT_TRUE(w.m->SmallBanner_High_ECPM->visible());
    EXPECT_FALSE(w.m->SmallBanner_High_ECPM->loaded());
}

}  // namespace
