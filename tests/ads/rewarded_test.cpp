#include <gtest/gtest.h>

#include <thread>

#include "tests/ads/ads_world.h"

namespace {

using namespace ads_test;
using M = AdmobAdsManager;

// Counts rewards and remembers whether any came on another thread. Create it on the test's thread,
// since that is the id it compares with.
struct RewardProbe {
    int calls = 0;
    bool off_main = false;
    std::thread::id main = std::this_thread::get_id();
    M::RewardUserDelegate make() {
        // The delegate refers to this probe by address, so the probe must stay in place for as
        // long as the manager may call it.
        return [this] {
            ++calls;
            off_main |= std::this_thread::get_id() != main;
        };
    }
};

TEST(Rewarded, ShownHighVideoPaysOnceOnTheMainThreadAndReturnsToTheStartingTier) {
    World w;
    w.run(2);
    ASSERT_TRUE(w.m->IsRewardedAdReady());
    RewardProbe p;
    w.m->ShowRewardedVideo(p.make());
    EXPECT_TRUE(w.m->ForeGroundedAD);
    w.run(2);  // watched past the reward point
    w.close_ad();
    EXPECT_EQ(p.calls, 1);
    EXPECT_FALSE(p.off_main);
    EXPECT_TRUE(w.logged("Rewarded Granted"));
    EXPECT_TRUE(w.logged("QZ >> give reward to user after watching rAd_H_Ecpm"));
    EXPECT_TRUE(w.logged("Admob_rAd_Reward_H_Ecpm"));
    EXPECT_TRUE(M::RewardVideo_High_ECPM);
    EXPECT_FALSE(w.m->IsRewardedAdReady()) << "a shown ad cannot be shown again";
    // The first ad is spent and no load was started, so this show has nothing to display; the 3 s
    // that follow would be long enough for a wrong reward to appear.
    w.m->ShowRewardedVideo(p.make());
    w.run(3);
    EXPECT_EQ(p.calls, 1) << "nothing new was loaded, so nothing is shown or paid";
}

TEST(Rewarded, NoCallbackWithoutAShownAdOrWithoutTheReward) {
    struct Case {
        const char* name;
        std::function<void(World&, RewardProbe&)> act;
    } cases[] = {
        {"show before anything loaded",
         [](World& w, RewardProbe& p) {
             w.run(0.25);  // started, rewarded request still under way
             w.m->ShowRewardedVideo(p.make());
             w.run(4);
             EXPECT_FALSE(static_cast<bool>(M::NotifyReward)) << "a request that showed nothing keeps no delegate";
         }},
        {"closed before the reward point",
         [](World& w, RewardProbe& p) {
             w.run(2);
             w.m->ShowRewardedVideo(p.make());
             w.run(0.3);
             w.close_ad();
             w.run(3);
         }},
        {"reward scripted off",
         [](World& w, RewardProbe& p) {
             auto c = w.ads->sdk.config();
             c.units["rad/H"] = {{.fill = true, .latency = 0.1, .reward = false}};
             w.ads->sdk.set_config(c);
             w.run(2);
             w.m->ShowRewardedVideo(p.make());
             w.run(3);
             w.close_ad();
         }},
        {"offline at start-up",
         [](World& w, RewardProbe& p) {
             w.set_online(false);
             w.run(2);
             w.set_online(true);
             w.m->LoadRewardedVideo();
             w.m->ShowRewardedVideo(p.make());
             w.run(4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        RewardProbe p;
        c.act(w, p);
        EXPECT_EQ(p.calls, 0);
    }
}

// While a video plays, a second request finds nothing to show (no new video was loaded): the
// reward of the video on screen still goes to the request that showed it.
TEST(Rewarded, ARequestThatCannotShowLeavesThePlayingVideosRewardToItsOwnRequest) {
    for (bool interstitial : {false, true}) {
        SCOPED_TRACE(interstitial ? "then a rewarded interstitial request" : "then a rewarded video request");
        World w;
        w.run(2);
        RewardProbe watched, late;
        w.m->ShowRewardedVideo(watched.make());
        w.run(0.3);
        if (interstitial)
            w.m->ShowRewardedInterstitialAd(late.make());
        else
            w.m->ShowRewardedVideo(late.make());
        w.run(2);
        w.close_ad();
        EXPECT_EQ(watched.calls, 1);
        EXPECT_EQ(late.calls, 0);
    }
}

TEST(Rewarded, MediumFillAfterHighNoFillIsShownAndTheTierResetsAfterTheReward) {
    auto cfg = filling_config();
    cfg.units["rad/H"] = {no_fill()};
    World w(cfg);
    w.run(2);
    ASSERT_TRUE(M::RewardVideo_Medium_Ecpm);
    RewardProbe p;
    w.m->ShowRewardedVideo(p.make());
    EXPECT_TRUE(w.logged("QZ >> Admob:rad:WillDisplay_M_Ecpm"));
    w.run(2);
    w.close_ad();
    EXPECT_EQ(p.calls, 1);
    // The reward resets the tier although a Medium ad was shown, so later loads start from the
    // most valuable unit again.
    EXPECT_TRUE(M::RewardVideo_High_ECPM);
    w.m->LoadRewardedVideo();
    w.run(1);
    EXPECT_EQ(w.requests("rad/H"), 2) << "the next load asks the High unit again";
}

// A load started while the ad is on screen may move the tier on; the user still watched the ad
// and is paid once.
TEST(Rewarded, RewardIsPaidWhenTheTierMovedOnWhileTheAdWasUp) {
    auto cfg = filling_config();
    // The first High answer gives the ad to show; the second fails, which pushes the new load down
    // the tiers while that ad is still up.
    cfg.units["rad/H"] = {fill(), no_fill()};
    cfg.units["rad/M"] = {no_fill()};
    World w(cfg);
    w.run(2);
    RewardProbe p;
    w.m->ShowRewardedVideo(p.make());
    w.run(0.2);                 // impression: status back to NotLoaded
    w.m->LoadRewardedVideo();   // High: no fill -> Medium: no fill -> Low
    // About 0.7 s into the ad: two no-fills of 0.1 s each have moved the tier to Low, but the
    // reward at 1 s has not fallen due. The next run carries it past that point.
    w.run(0.5);
    ASSERT_FALSE(M::RewardVideo_High_ECPM);
    w.run(1.5);
    w.close_ad();
    EXPECT_EQ(p.calls, 1);
}

// A load sent while a Medium ad is up is answered after the reward has put the tier back to
// High: that late answer must still end the Loading status, or no load ever starts again.
TEST(Rewarded, ALateAnswerForAnOldTierEndsTheLoadingStatus) {
    struct Case {
        const char* name;
        std::function<void(World&)> load;
        std::function<void(World&, RewardProbe&)> show;
        AdLoadingStatus* status;
        const char* high_unit;
    } cases[] = {
        {"rewarded video", [](World& w) { w.m->LoadRewardedVideo(); },
         [](World& w, RewardProbe& p) { w.m->ShowRewardedVideo(p.make()); }, &M::rAdStatus, "rad/H"},
        {"rewarded interstitial", [](World& w) { w.m->LoadRewardedInterstitial(); },
         [](World& w, RewardProbe& p) { w.m->ShowRewardedInterstitialAd(p.make()); }, &M::riAdStatus, "riad/H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cfg = filling_config();
        // The first High request fails so that a Medium ad gets shown; the second would fill,
        // which the final load makes use of.
        cfg.units["rad/H"] = cfg.units["riad/H"] = {no_fill(), fill()};
        cfg.units["rad/M"] = cfg.units["riad/M"] = {fill(), fill(2.5)};  // the second answer comes late
        World w(cfg);
        w.run(2);
        // Needed for the rewarded interstitial, which start-up does not request. The rewarded
        // video already has its Medium ad by now.
        c.load(w);
        w.run(1);
        RewardProbe p;
        c.show(w, p);
        w.run(0.2);   // impression: NotLoaded
        // Sent at about 0.2 s into the ad, so its answer is due near 2.7 s. The reward at 1 s
        // resets the tier in between, and the two runs below reach about 3.7 s.
        c.load(w);    // Medium request, answered in 2.5 s
        w.run(1.5);   // reward: back to High
        ASSERT_EQ(p.calls, 1);
        w.close_ad();
        w.run(2);     // the late Medium answer lands
        // The status may be loaded or not, but it must not be stuck in Loading, as a load is
        // refused in that state.
        EXPECT_STRNE(to_string(*c.status), "Loading");
        int before = w.requests(c.high_unit);
        c.load(w);
        w.run(0.5);
        // The added request goes to High, which shows both that loading is possible again and that
        // it begins at the reset tier.
        EXPECT_EQ(w.requests(c.high_unit), before + 1) << "a new load starts";
    }
}

TEST(Rewarded, ChooserShowsTheReadyVideoAndRequestsARewardedInterstitial) {
    World w;
    w.run(2);
    RewardProbe p;
    w.m->showRewardedVideoAd(p.make());
    EXPECT_TRUE(w.logged("QZ >> Admob:rad:WillDisplay_H_Ecpm"));
    w.run(2);
    w.close_ad();
    EXPECT_EQ(p.calls, 1);
    // No rewarded interstitial was ready at the first call, so the chooser fell back to the video
    // and asked for one for next time.
    EXPECT_EQ(w.requests("riad/H"), 1);
    // Now the rewarded interstitial is ready and the chooser takes it first.
    ASSERT_TRUE(w.m->IsRewardedInterstitialAdReady());
    w.m->showRewardedVideoAd(p.make());
    EXPECT_TRUE(w.logged("QZ >> Admob:riad:WillDisplay_H_Ecpm"));
    w.run(2);
    w.close_ad();
    EXPECT_EQ(p.calls, 2);
    EXPECT_FALSE(w.m->IsRewardedInterstitialAdReady());
}

TEST(Rewarded, InterstitialVideoIsDeclaredOnly) {
    World w;
    w.run(2);
    // Loading this format throws, while showing it merely writes a line and puts nothing on
    // screen.
    EXPECT_THROW(w.m->LoadVideo(), std::logic_error);
    EXPECT_FALSE(w.m->IsVideoAdReady());
    w.m->ShowVideo();
    EXPECT_TRUE(w.logged("QZ >> Admob:vad:ShowCall_H_Ecpm"));
    EXPECT_FALSE(w.ads->sdk.visible_state().full_screen);
}

TEST(Interstitial, ShownHighClosesIntoANewHighRequestAndTheReloadWaitsForScaledTime) {
    World w;
    w.run(2);
    // Stopped before the show, so the reload it schedules in scaled time cannot fire. The SDK's
    // clock keeps running, so the ad still appears and closes.
    w.engine.set_time_scale(0);
    w.m->ShowInterstitial();
    EXPECT_TRUE(w.m->ForeGroundedAD);
    w.run(0.3);
    ASSERT_TRUE(w.ads->sdk.visible_state().full_screen);
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:Displayed_H_Ecpm"));
    EXPECT_TRUE(w.m->is_invoking("LoadInterstitial")) << "scheduled reload waits while scaled time stands";
    w.close_ad();
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:Closed_H_Ecpm"));
    w.run(0.5);
    // With the scheduled reload held back, the second High request can only have come from the
    // close.
    EXPECT_EQ(w.requests("iad/H"), 2);
    EXPECT_FALSE(w.m->ForeGroundedAD) << "the close resumed the app, which consumed the flag";
    w.engine.set_time_scale(1);
}

// The reload each show schedules usually fills while the shown ad is still up: the shown ad stays
// on screen until it is closed and reports its close, which destroys the ad that closed, not
// that fresh fill.
TEST(Interstitial, CloseDestroysTheAdThatClosedNotTheFillThatArrivedMeanwhile) {
    World w;
    w.run(2);
    w.m->ShowInterstitial();
    w.run(0.5);
    ASSERT_EQ(w.requests("iad/H"), 2);
    auto fresh = w.m->interstitial;
    ASSERT_TRUE(fresh && fresh->can_show());
    EXPECT_TRUE(w.ads->sdk.visible_state().full_screen) << "the fresh fill took the shown ad off the screen";
    w.close_ad();
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:Closed_H_Ecpm"));
    w.run(0.5);
    EXPECT_EQ(w.m->interstitial.get(), fresh.get());
    EXPECT_FALSE(fresh->destroyed());
    EXPECT_TRUE(w.m->IsInterstitialAdReady());
    EXPECT_EQ(w.requests("iad/H"), 2) << "no fill thrown away, no new waterfall";
}

TEST(Interstitial, RequestLowInterstitialRespectsTheWaterfallGates) {
    struct Case {
        const char* name;
        double wait;  // seconds after start before the call
        int low_requests;
    } cases[] = {{"while the High request is under way", 0.25, 0}, {"while High is ready", 2.0, 0}};
    // Neither a pending request nor a ready ad lets the direct Low request through, so both rows
    // expect none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.run(c.wait);
        w.m->RequestLowInterstitial();
        w.run(1);
        EXPECT_EQ(w.requests("iad/L"), c.low_requests);
    }
    auto cfg = filling_config();
    cfg.units["iad/L"] = {no_fill()};
    // Applied through setup, before the manager wakes, because start-up already sends the first
    // interstitial request.
    World w(cfg, [](M& m) { m.OneIds_Interstitial_Setting = true; });
    w.run(2);
    EXPECT_TRUE(w.m->isInterstitialADFailed) << "one-id setting: only the Low unit, and its failure ends interstitials";
    EXPECT_EQ(w.requests("iad/H") + w.requests("iad/M"), 0);
}

}  // namespace
