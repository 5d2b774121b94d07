// A small world for ad manager tests: an engine with an in-memory preference store, a forced
// network state, a manual-clock ads SDK whose own thread delivers the callbacks, and one
// manager configured before it wakes.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/admob_ads_manager.h"
#include "ads/ads_sdk_service.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"
#include "engine/prefs/prefs.h"

namespace ads_test {

// Unit ids "<family>/H", "/M", "/L" for every format.
inline AdmobId tiered_ids() {
    // The ids have to match the keys that filling_config() builds from family and tier, since a
    // test scripts a unit and counts its requests by these same strings.
    AdmobId id;
    id.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM = "iad/H";
    id.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM = "iad/M";
    id.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM = "iad/L";
    id.ADMOB_REWARDED_AD_ID_High_ECPM = "rad/H";
    id.ADMOB_REWARDED_AD_ID_Medium_ECPM = "rad/M";
    id.ADMOB_REWARDED_AD_ID_Low_ECPM = "rad/L";
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM = "riad/H";
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM = "riad/M";
    id.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM = "riad/L";
    id.ADMOB_BANNER_AD_ID_HIGH__ECPM = "banner/H";
    id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM = "banner/M";
    id.ADMOB_BANNER_AD_ID_LOW__ECPM = "banner/L";
    id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM = "mb/H";
    id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM = "mb/M";
    id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM = "mb/L";
    id.ADMOB_APPOPEN_AD_ID_HIGH_ECPM = "aoad/H";
    id.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM = "aoad/M";
    id.ADMOB_APPOPEN_AD_ID_LOW_ECPM = "aoad/L";
    return id;
}

inline ads_sdk::UnitBehaviour fill(double latency = 0.1) { return {.fill = true, .latency = latency}; }
inline ads_sdk::UnitBehaviour no_fill(std::string error = "No fill.") {
    return {.fill = false, .error = std::move(error), .latency = 0.1};
}

// Every tiered unit fills unless the test says otherwise.
inline ads_sdk::SdkConfig filling_config() {
    ads_sdk::SdkConfig c;
    // Together with the 0.1 s answer of fill(), this sets the timing tests rely on: start-up ends
    // near 0.2 s and the first answers come near 0.3 s, so running for 0.25 s stops while requests
    // are under way.
    c.init_latency = 0.2;
    c.reward_after = 1.0;
    // Zero leaves a consent form up until the test dismisses it.
    c.consent.auto_dismiss_after = 0;
    for (const char* f : {"iad", "rad", "riad", "banner", "mb", "aoad"})
        for (const char* t : {"H", "M", "L"}) c.units[std::string(f) + "/" + t] = {fill()};
    // The list is a script of answers: the first request takes the first entry, the second the
    // next, and the last entry repeats. With a single fill(), repeated requests keep filling.
    return c;
}

// Lets scene changes succeed without creating any objects, so a World contains just what its
// constructor adds. Instantiating a template fails with a null result and an error text.
class NoSceneLoader : public engine::SceneLoader {
public:
    bool load(engine::Engine&, const engine::SceneInfo&, std::string&) override { return true; }
    engine::Object* instantiate(engine::Engine&, std::string_view, engine::Object*, std::string& e) override {
        e = "no templates here";
        return nullptr;
    }
};

// Owns everything a manager test needs. Members are destroyed in reverse order, so the engine goes
// before the loader and the preference store it was given by plain pointer, and the log capture
// outlasts them all.
struct World {
    using Setup = std::function<void(AdmobAdsManager&)>;

    explicit World(ads_sdk::SdkConfig config = filling_config(), Setup setup = nullptr, int scene = 1,
                   bool online = true) {
        // Tiers and load statuses are static members of the manager, so without this a test would
        // start from wherever the previous one left them.
        AdmobAdsManager::reset_static_state();
        engine::log_set_stdout(false);
        engine.set_prefs(prefs.get());
        engine.set_build_list({{"Loading", ""}, {"Menu", ""}, {"Gameplay", ""}});
        engine.set_scene_loader(&loader);
        engine.load_scene_now(scene);
        net = &engine::net::install_net(engine);
        // Set before the manager wakes, because being offline at start-up keeps it from
        // initialising at all.
        set_online(online);
        AdsSdkSettings s;
        s.config = std::move(config);
        s.clock = ads_sdk::ClockMode::manual;
        ads = &install_ads_sdk(engine, std::move(s));
        engine::Object* o = engine.create_object("AdManager");
        // Adding the component to an inactive object keeps it from waking, which leaves time to
        // fill in the ids, the loading screen and the caller's setup.
        o->set_active(false);
        loading = engine.create_object("AdLoading");
        loading->set_active(false);
        m = o->add_component<AdmobAdsManager>();
        m->AndroidAdmob_ID = tiered_ids();
        m->Loading = engine::Ref<engine::Object>(loading);
        if (setup) setup(*m);
        // Wakes the manager with its settings in place. Its start() still waits for the first
        // frame, so a test can change more before calling run().
        o->set_active(true);
    }
    // Runs before the members are destroyed, so the static state is cleared while the engine and
    // its objects still exist.
    ~World() { AdmobAdsManager::reset_static_state(); }

    void set_online(bool on) {
        net->reachability.set_mode(on ? engine::net::ReachabilityMode::force_online
                                      : engine::net::ReachabilityMode::force_offline);
    }
    // Frames of 1/50 s: the SDK clock follows, and due callbacks land in the same frame.
    void run(double seconds) { engine.run_for(seconds, 0.02f); }
    int requests(const std::string& unit) const { return ads->sdk.request_count(unit); }
    bool logged(const std::string& line) const { return log.contains(line); }
    int count(const std::string& line) const { return log.count(line); }
    // Closes the shown full-screen ad as its close button would, then lets the answers land.
    void close_ad() {
        ads->sdk.close_full_screen();
        run(0.1);
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::open(":memory:");
    NoSceneLoader loader;
    engine::Engine engine;
    engine::net::Net* net = nullptr;
    AdsSdkService* ads = nullptr;
    engine::Object* loading = nullptr;
    // A plain pointer into the engine's objects: it dangles once a test destroys the manager's
    // object.
    AdmobAdsManager* m = nullptr;
};

}  // namespace ads_test
