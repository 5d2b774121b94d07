/*
 * Checks what can keep the ads manager from loading or showing, how consent runs beside it, and
 * how long managers live. Gate tests change a setting or the network before the first frame, since
 * start() reads them there, and then judge the result by request counts and log lines. Consent
 * tests dismiss or break the SDK's form and look at whether ads are affected. Lifetime tests add,
 * destroy or outlive a manager and check its static instance.
 */
#include <gtest/gtest.h>

#include "tests/ads/ads_world.h"

namespace {

using namespace ads_test;
using M = AdmobAdsManager;

// Adds up the three tiers, so a family counts as requested even if only a lower tier was asked.
int family_requests(World& w, const char* family) {
    int n = 0;
    for (const char* t : {"H", "M", "L"}) n += w.requests(std::string(family) + "/" + t);
    return n;
}

// Calls every load and show operation once more after start-up.
void poke_everything(World& w) {
    // Called after coming back online, so a gate has to hold against direct calls too and not only
    // against the loads of start-up. The final run lets delayed requests and answers happen before
    // anything is counted.
    M& m = *w.m;
    m.LoadInterstitial();
    m.RequestLowInterstitial();
    m.LoadRewardedVideo();
    m.LoadRewardedInterstitial();
    m.LoadSmallBanner();
    m.LoadMediumBanner();
    m.LoadAppOpenAd();
    m.ShowInterstitial();
    m.ShowRewardedVideo([] {});
    m.ShowTopAdaptiveBanner();
    m.ShowBottomRightLargeBanner();
    w.run(2);
}

TEST(Gates, EachGateStopsExactlyTheFormatsItGuards) {
    struct Case {
        const char* name;
        std::function<void(World&)> apply;  // before start-up
        bool online;
        // requests expected per family: iad, rad, riad, banner (small + adaptive), mb, aoad
        std::vector<bool> loads;
    } cases[] = {
        {"NoAd", [](World& w) { w.m->AdTypes = M::AdType::NoAd; }, true, {false, false, true, false, false, true}},
        {"remote config 0", [](World&) { Constantss::adsRemoteConfigStatus.assign(1, '0'); }, true,
         {false, false, false, true, true, true}},
        {"offline at start-up", [](World&) {}, false, {false, false, false, false, false, false}},
        {"core adapter not ready",
         [](World& w) {
             // The script is copied, changed and put back before the first frame, so the SDK
             // initialises with the core adapter reported as not ready and the manager requests
             // nothing.
             auto c = w.ads->sdk.config();
             c.adapters[ads_sdk::core_adapter_class_name] = {ads_sdk::AdapterState::not_ready, "Timeout", 0};
             w.ads->sdk.set_config(c);
         },
         true, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(filling_config(), nullptr, 1, c.online);
        // Settings are applied after construction but before the first frame runs start().
        c.apply(w);
        w.run(2);
        w.set_online(true);  // coming back online later changes nothing for a manager that never started
        poke_everything(w);
        const char* fams[] = {"iad", "rad", "riad", "banner", "mb", "aoad"};
        // Only whether a family was asked matters here; the exact number depends on tiers and
        // reloads.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(family_requests(w, fams[i]) > 0, c.loads[i]) << fams[i];
    }
}

TEST(Gates, OfflineAtStartUpLeavesTheManagerUninitialisedAndShowsDoNothing) {
    World w(filling_config(), nullptr, 1, false);
    w.run(2);
    EXPECT_FALSE(w.m->isAdmobInitialized);
    // Start-up got as far as the attempt but stopped before consent, so the network check lies
    // between these two lines.
    EXPECT_TRUE(w.logged("QZ >> Admob:AttemptingInit"));
    EXPECT_FALSE(w.logged("QZ >> Admob consent is sent"));
    w.loading->set_active(true);
    w.m->ShowAppOpenAd();
    EXPECT_FALSE(w.loading->active_self()) << "the loading screen is hidden";
    // Comparing the number of lines catches any output, whatever its text.
    int before = static_cast<int>(w.log.lines().size());
    w.m->ShowInterstitial();
    w.m->ShowMediumBanner(ads_sdk::AdPosition::bottom_right);
    EXPECT_EQ(static_cast<int>(w.log.lines().size()), before) << "show calls before start-up write nothing";
}

TEST(Gates, OfflineShowStillShowsALoadedInterstitialWithTheOfflineLines) {
    World w;
    w.run(2);
    ASSERT_TRUE(w.m->IsInterstitialAdReady());
    // The network goes away after the ad has loaded. Being offline then adds log lines but does
    // not block the show.
    w.set_online(false);
    w.m->ShowInterstitial();
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:ShowCall:Offline"));
    EXPECT_TRUE(w.logged("QZ >> Admob_iad_ShowCall_Offline"));
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:WillDisplay"));
    // Set within the show call, before any frame runs, so a resume that comes early already finds
    // it.
    EXPECT_TRUE(w.m->ForeGroundedAD);
    w.run(0.2);
    ASSERT_TRUE(w.ads->sdk.visible_state().full_screen);
}

TEST(Consent, FormDismissedWhileRequiredIsLoadedAndShownAgain) {
    auto cfg = filling_config();
    // The first dismissal leaves consent required, so the manager has to load and show a second
    // form; the second dismissal settles it. That makes two forms in all.
    cfg.consent.dismissals_until_obtained = 2;
    World w(cfg, [](M& m) { m.testDeviceIds = {"sim-device"}; });
    auto& consent = w.ads->sdk.consent();
    w.run(1);
    ASSERT_TRUE(consent.form_showing());
    consent.dismiss_form();
    w.run(1);
    EXPECT_TRUE(consent.form_showing()) << "shown again while consent is still required";
    consent.dismiss_form();
    w.run(1);
    EXPECT_EQ(consent.consent_status(), ads_sdk::ConsentStatus::obtained);
    EXPECT_EQ(consent.forms_shown(), 2);
    EXPECT_FALSE(consent.form_showing());
    EXPECT_NE(w.m->_consentForm, nullptr);
}

TEST(Consent, ErrorsAreErrorLinesAndGateNothing) {
    auto cfg = filling_config();
    // The consent update itself fails, so no form can appear; the interstitial must load all the
    // same.
    cfg.consent.update_error = "consent server unreachable";
    World w(cfg);
    w.run(2);
    bool error_line = false;
    for (const auto& l : w.log.lines())
        error_line |= l.level == engine::LogLevel::error && l.text.find("consent server unreachable") != std::string::npos;
    // Both the level and the text have to match on one line, as an ordinary log line with the same
    // message would not be enough.
    EXPECT_TRUE(error_line);
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:Loaded_H_Ecpm"));
    EXPECT_EQ(w.ads->sdk.consent().forms_shown(), 0);
}

TEST(Lifetime, ASecondManagerBecomesInstanceAndBothLive) {
    World w;
    w.run(1);
    M* first = w.m;
    engine::Object* o = w.engine.create_object("LaterManager");
    // This object is active, unlike the one World prepares, so the manager wakes while being added
    // and takes over the static instance at once.
    M* second = o->add_component<M>();
    EXPECT_EQ(M::instance, second);
    // Both managers have to survive the change of scene, including the one that is no longer the
    // instance.
    w.engine.load_scene_now(2);
    w.run(0.1);
    EXPECT_TRUE(engine::Ref<M>(first));
    EXPECT_TRUE(engine::Ref<M>(second));
}

TEST(Lifetime, AnswersForADestroyedManagerAreDropped) {
    World w;
    w.run(0.25);  // requests under way
    // From here on w.m points to a destroyed component and must not be used; the checks below go
    // through the static instance and the log.
    w.engine.destroy(&w.m->object());
    w.run(2);      // the SDK still answers; nothing may touch the dead manager
    EXPECT_EQ(M::instance, nullptr);
    EXPECT_FALSE(w.logged("QZ >> Admob:iad:Loaded_H_Ecpm"));
}

}  // namespace

// An engine shuts down without running hooks; the manager's static instance must not outlive it,
// or the next engine of the process (the next scene test, the next game) would reach a freed one.
TEST(Lifetime, TheInstanceGoesWithTheEngineThatHeldIt) {
    AdmobAdsManager::reset_static_state();
    {
        engine::Engine e;
        engine::Object* o = e.create_object("AdManager");
        o->set_active(false);  // never woken: only its end matters here
        // Assigned by hand, because a manager on an inactive object never wakes to register
        // itself. The inner scope then ends the engine before the check.
        AdmobAdsManager::instance = o->add_component<AdmobAdsManager>();
    }
    EXPECT_EQ(AdmobAdsManager::instance, nullptr);
}
