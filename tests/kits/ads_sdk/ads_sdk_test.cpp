/*
 * Drives the ads SDK through its public calls, mostly on a clock the test moves by hand, so
 * latencies, reward times and closing times can be checked without real waiting. A typical test
 * loads an ad with a callback, steps the clock past the latency so the callback hands the ad over,
 * shows it, and steps again so its handlers run. Fixture owns the SDK and a mutex-guarded list of
 * events; recorder turns handler calls into strings in that list, so one comparison checks both
 * which events came and in what order. The last two tests leave this pattern: one runs on the real
 * clock with its own host queue, the other keeps objects alive after their SDK is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "kits/ads_sdk/ads_sdk.h"

namespace {

using namespace ads_sdk;

// A manual-clock SDK plus a recorder of what reached the test, and on which thread.
struct Fixture {
    // No main-thread dispatcher is given here; the real-clock test is the one that supplies its
    // own.
    explicit Fixture(SdkConfig cfg = {}) : sdk({std::move(cfg), ClockMode::manual, nullptr}) {}
    // Moves the SDK clock on and lets every callback that came due run.
    void step(double seconds) {
        // step(0) moves no time but still waits, which is how tests flush callbacks that are
        // already due. A failed wait marks the test as failed and leaves only step, so the calling
        // test runs on.
        sdk.advance(seconds);
        ASSERT_TRUE(sdk.wait_idle());
    }
    // Must be called from inside the callback under test, because the thread check looks at
    // whichever thread is running note itself. The lock is needed since callbacks append here
    // while the test's thread may be reading.
    void note(std::string what) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(what));
        // Latches: one callback on the wrong thread keeps the flag set for the rest of the test,
        // whatever comes later.
        if (!sdk.on_callback_thread()) off_thread = true;
    }
    // Returns a copy, so a test can compare or index the list after the lock is released.
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return events;
    }
    AdsSdk sdk;
    std::mutex mutex;
    std::vector<std::string> events;
    // Atomic because tests read it directly, without taking the mutex.
    std::atomic<bool> off_thread{false};
};

// The handlers are matched by position, and the four that take no argument look alike to the
// compiler, so swapping two would still build and record the wrong names. They hold the fixture by
// reference, so it must outlive any ad that may still call them.
FullScreenHandlers recorder(Fixture& f) {
    return {[&f](AdValue) { f.note("paid"); }, [&f] { f.note("impression"); }, [&f] { f.note("clicked"); },
            [&f] { f.note("opened"); }, [&f] { f.note("closed"); },
            [&f](AdError e) { f.note("failed_to_show:" + e.message); }};
}

TEST(AdsSdk, DefaultConfigFillsTestUnitsAfterLatencyAndOtherUnitsNot) {
    Fixture f;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> other_error;
    // A load callback receives an ad and an error: a fill brings the ad with no error, a refusal
    // the error with no ad. The captured locals are written on the SDK's thread and read only
    // after step has waited for it.
    f.sdk.load_interstitial(test_units::interstitial, {}, [&](auto a, auto e) {
        EXPECT_FALSE(e);
        f.note("test unit answered");
        ad = a;
    });
    f.sdk.load_interstitial("prod/unit", {}, [&](auto a, auto e) {
        EXPECT_FALSE(a);
        other_error = e;
    });
    // The clock stands at 0.1 s here, too early for an answer, and at 0.1 + 0.15 = 0.25 s after
    // the next step, by which time both loads must have answered.
    f.step(0.1);
    EXPECT_TRUE(f.seen().empty()) << "answered before its latency";
    f.step(0.15);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->can_show());
    ASSERT_TRUE(other_error);
    EXPECT_EQ(other_error->message, "No fill.");
    EXPECT_FALSE(f.off_thread);
    // The count is of requests made, so a load that ended without a fill is included.
    EXPECT_EQ(f.sdk.request_count("prod/unit"), 1);
}

TEST(AdsSdk, UnitScriptAnswersInOrderAndRepeatsItsLastEntry) {
    std::string err;
    auto cfg = SdkConfig::from_json_text(R"({
        "units": {"u1": [{"fill": false, "error": "nothing for you", "latency": 0}, {"latency": 0}]}
    })", &err);
    ASSERT_TRUE(cfg) << err;
    Fixture f(*cfg);
    std::vector<std::string> answers;
    // Three loads meet a script of two entries: the first takes the refusal, the second the fill,
    // and the third finds the script used up and gets the last entry again. Both latencies are 0,
    // so a step of no time delivers all three in the order they were asked for.
    for (int i = 0; i < 3; ++i)
        f.sdk.load_rewarded("u1", {}, [&](auto a, auto e) { answers.push_back(a ? "fill" : e->message); });
    f.step(0);
    EXPECT_EQ(answers, (std::vector<std::string>{"nothing for you", "fill", "fill"}));
}

// Nothing here notices a key that is left out, so a new configuration key needs both an entry in
// the text and a check below. The comparisons are exact: the parser must give the same double as
// the literal in the code.
TEST(AdsSdk, EveryConfigurationKeySetsItsField) {
    std::string err;
    auto cfg = SdkConfig::from_json_text(R"({
        "init_latency": 1.5, "show_latency": 0.25, "reward_after": 3, "auto_close_after": 4,
        "banner_click_return_after": 0.75, "screen_width": 640,
        "default": {"fill": true, "error_code": 7, "error": "e", "latency": 0.5, "reward": false,
                    "fail_to_show": true, "show_error": "s"},
        "consent": {"in_eea": true, "device_id": "d", "form_available": false, "update_error": "u",
                    "load_error": "l", "show_error": "x", "dismissals_until_obtained": 3, "latency": 0.4,
                    "auto_dismiss_after": 2.5}
    })", &err);
    ASSERT_TRUE(cfg) << err;
    EXPECT_EQ(cfg->init_latency, 1.5);
    EXPECT_EQ(cfg->show_latency, 0.25);
    EXPECT_EQ(cfg->reward_after, 3);
    EXPECT_EQ(cfg->auto_close_after, 4);
    EXPECT_EQ(cfg->banner_click_return_after, 0.75);
    EXPECT_EQ(cfg->screen_width, 640);
    const UnitBehaviour& b = cfg->default_behaviour;
    EXPECT_TRUE(b.fill);
    EXPECT_EQ(b.error_code, 7);
    EXPECT_EQ(b.error, "e");
    EXPECT_EQ(b.latency, 0.5);
    EXPECT_FALSE(b.reward);
    EXPECT_TRUE(b.fail_to_show);
    EXPECT_EQ(b.show_error, "s");
    const ConsentConfig& c = cfg->consent;
    EXPECT_TRUE(c.in_eea);
    EXPECT_EQ(c.device_id, "d");
    EXPECT_FALSE(c.form_available);
    EXPECT_EQ(c.update_error, "u");
    EXPECT_EQ(c.load_error, "l");
    EXPECT_EQ(c.show_error, "x");
    EXPECT_EQ(c.dismissals_until_obtained, 3);
    EXPECT_EQ(c.latency, 0.4);
    EXPECT_EQ(c.auto_dismiss_after, 2.5);
}

// The texts are wrong in different ways: a list at the root, an empty answer script, a negative
// latency, a top-level latency given as text, a number where a flag belongs, and no JSON at all.
TEST(AdsSdk, MalformedConfigurationsAreRefusedWithAReason) {
    for (const char* text : {"[1,2]", "{\"units\": {\"u\": []}}", "{\"units\": {\"u\": {\"latency\": -1}}}",
                             "{\"latency\": \"soon\"}", "{\"consent\": {\"in_eea\": 1}}", "not json"}) {
        // Fresh for each text, so a message left by an earlier refusal cannot satisfy the check
        // that a reason was given.
        std::string err;
        EXPECT_FALSE(SdkConfig::from_json_text(text, &err)) << text;
        EXPECT_FALSE(err.empty()) << text;
    }
}

TEST(AdsSdk, ShippedConfigurationsParse) {
    for (const char* name : {"sdk_default.json", "waterfall_demo.json"}) {
        std::string err;
        EXPECT_TRUE(SdkConfig::from_file(std::string(PICKUP_ASSETS_DIR) + "/ads/" + name, &err)) << name << ": " << err;
    }
}

TEST(AdsSdk, RewardedShowOpensPaysAndClosesAndIsVisibleMeanwhile) {
    SdkConfig cfg;
    cfg.reward_after = 1.0;
    Fixture f(cfg);
    std::shared_ptr<RewardedAd> ad;
    f.sdk.load_rewarded(test_units::rewarded, {}, [&](auto a, auto) { ad = a; });
    f.step(1);
    ASSERT_TRUE(ad);
    ad->set_handlers(recorder(f));
    ad->show([&](Reward r) { f.note("reward " + r.type); });
    // Asking for the show uses the ad up at once, before the clock moves and before anything is on
    // screen.
    EXPECT_FALSE(ad->can_show());
    f.step(0.1);
    auto v = f.sdk.visible_state();
    ASSERT_TRUE(v.full_screen);
    EXPECT_EQ(v.full_screen->unit, test_units::rewarded);
    EXPECT_EQ(v.full_screen->label, "Test Ad: rewarded");
    // 1.1 s have now passed since show was called, which covers the second the reward needs even
    // though the ad did not open at the very instant of the call.
    f.step(1.0);
    EXPECT_TRUE(f.sdk.close_full_screen());
    // Closing takes the ad down, but its closed handler still has to be delivered, hence a step of
    // no time before the events are compared.
    f.step(0);
    EXPECT_FALSE(f.sdk.visible_state().full_screen);
    EXPECT_EQ(f.seen(), (std::vector<std::string>{"opened", "impression", "paid", "reward coins", "closed"}));
    EXPECT_FALSE(f.off_thread);
}

TEST(AdsSdk, RewardIsWithheldWhenClosedEarlyOrScriptedOff) {
    struct Case {
        const char* name;
        bool reward;
        double close_at;
    } cases[] = {{"closed before the end", true, 0.5}, {"no reward scripted", false, 3.0}};
    for (const auto& c : cases) {
        SdkConfig cfg;
        cfg.reward_after = 1.0;
        cfg.test_unit_behaviour.reward = c.reward;
        Fixture f(cfg);
        std::shared_ptr<RewardedAd> ad;
        f.sdk.load_rewarded(test_units::rewarded, {}, [&](auto a, auto) { ad = a; });
        f.step(1);
        ASSERT_TRUE(ad);
        int rewards = 0;
        ad->show([&](Reward) { ++rewards; });
        f.step(c.close_at);
        f.sdk.close_full_screen();
        // Five more seconds carry the clock well past the reward time, so a reward still pending
        // after the close would show up in the count.
        f.step(5);
        EXPECT_EQ(rewards, 0) << c.name;
    }
}

TEST(AdsSdk, ShowFailuresAndSecondShowsReportFailedToShow) {
    SdkConfig cfg;
    // This unit loads normally and fails only when shown, which separates a show failure from a
    // load failure. The fields not named keep their defaults.
    cfg.units["bad"] = {UnitBehaviour{.fill = true, .latency = 0, .fail_to_show = true, .show_error = "broken creative"}};
    Fixture f(cfg);
    std::shared_ptr<AppOpenAd> bad, good;
    f.sdk.load_app_open("bad", {}, [&](auto a, auto) { bad = a; });
    f.sdk.load_app_open(test_units::app_open, {}, [&](auto a, auto) { good = a; });
    f.step(1);
    ASSERT_TRUE(bad && good);
    bad->set_handlers(recorder(f));
    bad->show();
    f.step(1);
    // A failed show must leave the screen free, otherwise the good ad below could not open.
    EXPECT_FALSE(f.sdk.visible_state().full_screen);
    good->set_handlers(recorder(f));
    good->show();
    // No step lies between the two shows, so the second is refused although the first has not
    // opened yet. Its failure is expected after the first show's opening events, and it does not
    // disturb the ad on screen.
    good->show();  // already showing
    f.step(1);
    EXPECT_EQ(f.seen(), (std::vector<std::string>{"failed_to_show:broken creative", "opened", "impression", "paid",
                                                  "failed_to_show:The ad has already been shown or is no longer available."}));
}

TEST(AdsSdk, AutoCloseClosesAShownAdOnSchedule) {
    Fixture f;
    f.sdk.set_auto_close_after(2.0);
    std::shared_ptr<InterstitialAd> ad;
    f.sdk.load_interstitial(test_units::interstitial, {}, [&](auto a, auto) { ad = a; });
    f.step(1);
    ad->set_handlers(recorder(f));
    ad->show();
    // The two steps bracket the two seconds: at 1.9 s the ad must still be up, and at 1.9 + 0.2 =
    // 2.1 s it must be gone. The spare 0.1 s leaves room for the delay before the ad opens.
    f.step(1.9);
    EXPECT_TRUE(f.sdk.visible_state().full_screen);
    f.step(0.2);
    EXPECT_FALSE(f.sdk.visible_state().full_screen);
    EXPECT_EQ(f.seen().back(), "closed");
}

// The host may let go of a shown ad (a reload puts a fresh fill in its field) or destroy it: the
// ad stays on screen until it is closed, or leaves it at the destroy, and reports closed either way.
TEST(AdsSdk, AShownAdTheHostLetsGoOfOrDestroysStillReportsClosed) {
    for (bool destroy : {false, true}) {
        Fixture f;
        std::shared_ptr<InterstitialAd> ad;
        f.sdk.load_interstitial(test_units::interstitial, {}, [&](auto a, auto) { ad = a; });
        f.step(1);
        ASSERT_TRUE(ad);
        ad->set_handlers(recorder(f));
        ad->show();
        f.step(0.1);
        if (destroy) ad->destroy();
        // This drops the test's only reference. Without destroy the SDK has to keep the shown ad
        // alive by itself; with destroy the closed event may still be waiting for delivery and has
        // to survive the release.
        ad.reset();
        f.step(2);
        if (!destroy) {
            EXPECT_TRUE(f.sdk.visible_state().full_screen) << "the ad left the screen when the host let go of it";
            EXPECT_TRUE(f.sdk.close_full_screen());
            f.step(0);
        }
        EXPECT_FALSE(f.sdk.visible_state().full_screen);
        EXPECT_EQ(f.seen(), (std::vector<std::string>{"opened", "impression", "paid", "closed"})) << "destroy " << destroy;
    }
}

TEST(AdsSdk, BannerLoadsHiddenShowsMovesAndReportsImpressionOnceVisible) {
    Fixture f;
    auto view = f.sdk.create_banner(test_units::banner, AdSize::anchored_adaptive(1280), AdPosition::top);
    // The handlers are positional here too. The two null slots record nothing, so their events are
    // absent from the expected list.
    view->set_handlers({[&] { f.note("loaded"); }, [&](AdError) { f.note("failed"); }, nullptr,
                        [&] { f.note("impression"); }, [&] { f.note("clicked"); }, nullptr,
                        [&] { f.note("closed"); }});
    view->load({});
    // Hidden while the load is still pending: the banner has to finish loading out of sight, and
    // its impression has to wait until show.
    view->hide();
    f.step(1);
    EXPECT_TRUE(view->loaded());
    EXPECT_TRUE(f.sdk.visible_state().banners.empty());
    view->show();
    view->set_position(AdPosition::bottom_right);
    f.step(0);
    auto v = f.sdk.visible_state();
    ASSERT_EQ(v.banners.size(), 1u);
    EXPECT_EQ(v.banners[0].position, AdPosition::bottom_right);
    EXPECT_EQ(v.banners[0].size.kind, AdSizeKind::anchored_adaptive);
    // Hiding and showing again must not produce a second impression; the expected list holds just
    // one.
    view->hide();
    view->show();
    view->click();
    // The closed event belongs to the click, since nothing here closes the banner. One second is
    // long enough for that return to happen.
    f.step(1);
    EXPECT_EQ(f.seen(), (std::vector<std::string>{"loaded", "impression", "clicked", "closed"}));
    // The banner leaves the visible state at once; the next check runs without a step.
    view->destroy();
    EXPECT_TRUE(f.sdk.visible_state().banners.empty());
}

TEST(AdsSdk, InitialisationReportsConfiguredAdapters) {
    SdkConfig cfg;
    cfg.adapters["ads_sdk.AdsSdk"] = {AdapterState::ready, "Ready", 0};
    cfg.adapters["partner.ExampleAdapter"] = {AdapterState::not_ready, "Timeout", 0};
    Fixture f(cfg);
    InitializationStatus got;
    f.sdk.initialize([&](const InitializationStatus& s) { got = s; });
    f.step(1);
    // The size is checked before the lookups because indexing a map by a missing name would add an
    // entry. Two entries also show that listing the core adapter by name does not make it appear
    // twice.
    ASSERT_EQ(got.adapters.size(), 2u);
    EXPECT_EQ(got.adapters["partner.ExampleAdapter"].state, AdapterState::not_ready);
    EXPECT_NE(std::string(core_adapter_class_name).find(AdsSdk::class_name()), std::string::npos);

    // Listing only a partner adapter still leaves the core one there, ready.
    SdkConfig partner_only;
    partner_only.adapters["partner.ExampleAdapter"] = {AdapterState::not_ready, "Timeout", 0};
    Fixture g(partner_only);
    g.sdk.initialize([&](const InitializationStatus& s) { got = s; });
    g.step(1);
    ASSERT_EQ(got.adapters.size(), 2u);
    EXPECT_EQ(got.adapters[core_adapter_class_name].state, AdapterState::ready);
}

TEST(AdsSdk, ConsentRequiredOnlyForListedDebugDeviceAndObtainedAfterEnoughDismissals) {
    SdkConfig cfg;
    cfg.consent.dismissals_until_obtained = 2;
    // Zero switches timed dismissal off: the form is still visible a full second after it is
    // shown, and goes only when dismiss_form is called.
    cfg.consent.auto_dismiss_after = 0;
    Fixture f(cfg);
    auto& consent = f.sdk.consent();
    ConsentRequestParameters p;
    // The debug geography counts only for a device on the list. With a foreign id the answer is
    // not_required; once the SDK's own device id is added below, the same settings give required.
    p.consent_debug_settings = {DebugGeography::eea, {"someone-else"}};
    consent.update(p, [](auto e) { EXPECT_FALSE(e); });
    f.step(1);
    EXPECT_EQ(consent.consent_status(), ConsentStatus::not_required);
    p.consent_debug_settings.test_device_hashed_ids.push_back("sim-device");
    // The callback may be null; the result is then read from consent_status.
    consent.update(p, nullptr);
    f.step(1);
    EXPECT_EQ(consent.consent_status(), ConsentStatus::required);
    for (int i = 0; i < 2; ++i) {
        // A new form is loaded in each round. Two dismissals are configured, so the first leaves
        // consent required and the second obtains it.
        std::shared_ptr<ConsentForm> form;
        consent.load_form([&](auto fm, auto e) {
            EXPECT_FALSE(e);
            form = fm;
        });
        f.step(1);
        ASSERT_TRUE(form);
        form->show([&](auto) { f.note("dismissed"); });
        f.step(1);
        EXPECT_TRUE(f.sdk.visible_state().consent_form);
        consent.dismiss_form();
        f.step(0);
    }
    EXPECT_EQ(consent.consent_status(), ConsentStatus::obtained);
    EXPECT_EQ(f.seen().size(), 2u);
}

TEST(AdsSdk, RealClockDeliversOnTheSdkThreadAndMainThreadDispatchUsesTheHostQueue) {
    // The mutex and the queue are declared before the SDK, so they are destroyed after it and its
    // thread can use them to the end.
    std::mutex m;
    std::vector<std::function<void()>> host_queue;
    SdkConfig cfg;
    cfg.test_unit_behaviour.latency = 0.01;
    AdsSdk sdk({cfg, ClockMode::real, [&](std::function<void()> fn) {
                    std::lock_guard lock(m);
                    host_queue.push_back(std::move(fn));
                }});
    std::atomic<bool> delivered{false}, on_sdk_thread{false};
    sdk.load_interstitial(test_units::interstitial, {}, [&](auto a, auto) {
        on_sdk_thread = sdk.on_callback_thread();
        // The ad is captured by value because the callback's parameter is gone by the time the
        // host runs this function. The thread flag is stored before the dispatch, so it is already
        // set once delivered turns true.
        sdk.run_on_main_thread([&, a] { delivered = a != nullptr; });
    });
    // Plays the host's main loop. It ends as soon as the function has run and gives up after 500
    // rounds of at least 2 ms, about a second, so a lost delivery fails the test instead of
    // hanging it.
    for (int i = 0; i < 500 && !delivered; ++i) {
        std::vector<std::function<void()>> batch;
        {
            // The queue is emptied under the lock but run outside it, so a function that queues
            // more work would not deadlock.
            std::lock_guard lock(m);
            batch.swap(host_queue);
        }
        for (auto& fn : batch) fn();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(on_sdk_thread);
}

TEST(AdsSdk, ObjectsOutlivingTheSdkTurnInert) {
    // Declared outside the inner block so that they survive the fixture, and with it the SDK.
    std::shared_ptr<InterstitialAd> ad;
    std::shared_ptr<BannerView> view;
    {
        Fixture f;
        f.sdk.load_interstitial(test_units::interstitial, {}, [&](auto a, auto) { ad = a; });
        f.step(1);
        view = f.sdk.create_banner(test_units::banner, AdSize::banner(), AdPosition::top);
        view->load({});  // answer still queued when the SDK goes
    }
    ASSERT_TRUE(ad);
    // With the SDK gone these calls must return quietly. Neither the load left in the queue nor
    // the new one can complete, so the banner stays unloaded.
    ad->show();
    view->load({});
    view->show();
    EXPECT_FALSE(view->loaded());
}

}  // namespace
