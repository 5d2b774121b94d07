#include <gtest/gtest.h>

#include <thread>

#include "tests/ads/ads_world.h"

namespace {

using namespace ads_test;
using M = AdmobAdsManager;

struct RewardProbe {
    int calls = 0;
    bool off_main = false;
    std::thread::id main = std::this_thread::get_id();
    M::RewardUserDelegate make() {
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
             EXPECT_TRUE(static_cast<bool>(M::NotifyReward)) << "the delegate stays stored";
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
    EXPECT_TRUE(M::RewardVideo_High_ECPM);
    w.m->LoadRewardedVideo();
    w.run(1);
    EXPECT_EQ(w.requests("rad/H"), 2) << "the next load asks the High unit again";
}

// A load started while the ad is on screen may move the tier on; the user still watched the ad
// and is paid once.
TEST(Rewarded, RewardIsPaidWhenTheTierMovedOnWhileTheAdWasUp) {
    auto cfg = filling_config();
    cfg.units["rad/H"] = {fill(), no_fill()};
    cfg.units["rad/M"] = {no_fill()};
    World w(cfg);
    w.run(2);
    RewardProbe p;
    w.m->ShowRewardedVideo(p.make());
    w.run(0.2);                 // impression: status back to NotLoaded
    w.m->LoadRewardedVideo();   // High: no fill -> Medium: no fill -> Low
    w.run(0.5);
    ASSERT_FALSE(M::RewardVideo_High_ECPM);
    w.run(1.5);
    w.close_ad();
    EXPECT_EQ(p.calls, 1);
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
    EXPECT_THROW(w.m->LoadVideo(), std::logic_error);
    EXPECT_FALSE(w.m->IsVideoAdReady());
    w.m->ShowVideo();
    EXPECT_TRUE(w.logged("QZ >> Admob:vad:ShowCall_H_Ecpm"));
    EXPECT_FALSE(w.ads->sdk.visible_state().full_screen);
}

TEST(Interstitial, ShownHighClosesIntoANewHighRequestAndTheReloadWaitsForScaledTime) {
    World w;
    w.run(2);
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
    EXPECT_EQ(w.requests("iad/H"), 2);
    EXPECT_FALSE(w.m->ForeGroundedAD) << "the close resumed the app, which consumed the flag";
    w.engine.set_time_scale(1);
}

TEST(Interstitial, RequestLowInterstitialRespectsTheWaterfallGates) {
    struct Case {
        const char* name;
        double wait;  // seconds after start before the call
        int low_requests;
    } cases[] = {{"while the High request is under way", 0.25, 0}, {"while High is ready", 2.0, 0}};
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
    World w(cfg, [](M& m) { m.OneIds_Interstitial_Setting = true; });
    w.run(2);
    EXPECT_TRUE(w.m->isInterstitialADFailed) << "one-id setting: only the Low unit, and its failure ends interstitials";
    EXPECT_EQ(w.requests("iad/H") + w.requests("iad/M"), 0);
}

}  // namespace
