// ads_session: starts the ad manager headless against a scripted ads SDK configuration and
// prints the log of the session, so a developer can watch a waterfall happen.
//
//   ads_session [CONFIG.json] [--seconds N] [--network online|offline|probe] [--ads-remote-config 0|1]
//               [--json FILE]
//
// The session ends with a summary per format and tier (requests, fills, no-fills, impressions,
// clicks, rewards paid, fill rate); --json also writes it to FILE as JSON.
// CONFIG is an SDK configuration (assets/ads/waterfall_demo.json by default) with an optional
// "session" object: "seconds", "adsRemoteConfig" ("0" or "1", the ads remote setting read at
// start-up; the option wins), "manager" (scene-set fields of AdmobAdsManager, as in a scene
// file) and "script" (a list of {"at": seconds, "call": name} steps). Calls are the manager's
// UI-callable operations plus ShowAppOpenAd, RequestLowInterstitial, LoadRewardedVideo,
// ShowRewardedVideo, pause, resume, offline, online and close (the shown ad's close button).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/admob_ads_manager.h"
#include "ads/ads_summary.h"
#include "ads/ads_sdk_service.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/net/files.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/registry.h"

namespace {

struct Step {
    double at;
    std::string call;
};

class NoSceneLoader : public engine::SceneLoader {
public:
    bool load(engine::Engine&, const engine::SceneInfo&, std::string&) override { return true; }
    engine::Object* instantiate(engine::Engine&, std::string_view, engine::Object*, std::string& e) override {
        e = "no templates in an ads session";
        return nullptr;
    }
};

int usage() {
    std::fprintf(stderr,
                 "usage: ads_session [CONFIG.json] [--seconds N] [--network online|offline|probe] "
                 "[--ads-remote-config 0|1] [--json FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> assets = engine::locate_assets("");
    std::string path = assets ? *assets + "/ads/waterfall_demo.json" : "waterfall_demo.json";
    double seconds = -1;
    std::string network = "online";
    std::string remote_config;
    std::string json_path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--network" && i + 1 < argc) network = argv[++i];
        else if (a == "--ads-remote-config" && i + 1 < argc) remote_config = argv[++i];
        else if (a == "--json" && i + 1 < argc) json_path = argv[++i];
        else if (!a.empty() && a[0] != '-') path = a;
        else return usage();
    }
    auto mode = engine::net::parse_reachability_mode(network);
    if (!mode) return usage();

    // One read: the SDK's part and the session's part come from the same text.
    const std::optional<std::string> text = engine::net::read_text(path);
    if (!text) {
        std::fprintf(stderr, "ads_session: cannot open %s\n", path.c_str());
        return 1;
    }
    std::string error;
    auto config = ads_sdk::SdkConfig::from_json_text(*text, &error);
    if (!config) {
        std::fprintf(stderr, "ads_session: %s\n", error.c_str());
        return 1;
    }
    std::vector<Step> script;
    nlohmann::json session;
    try {
        session = nlohmann::json::parse(*text).value("session", nlohmann::json::object());
        if (!session.is_object()) throw std::runtime_error("\"session\" must be an object");
        if (seconds < 0) seconds = session.value("seconds", 20.0);
        if (remote_config.empty()) remote_config = session.value("adsRemoteConfig", std::string("1"));
        const nlohmann::json steps = session.value("script", nlohmann::json::array());
        if (!steps.is_array()) throw std::runtime_error("\"session.script\" must be a list");
        for (const auto& s : steps) {
            if (!s.is_object()) throw std::runtime_error("each step of \"session.script\" must be an object");
            script.push_back({s.value("at", 0.0), s.value("call", std::string())});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ads_session: %s: %s\n", path.c_str(), e.what());
        return 1;
    }
    if (remote_config != "0" && remote_config != "1") {
        std::fprintf(stderr, "ads_session: the ads remote setting is 0 or 1, not '%s'\n", remote_config.c_str());
        return 2;
    }
    Constantss::adsRemoteConfigStatus = remote_config;
    std::stable_sort(script.begin(), script.end(), [](const Step& a, const Step& b) { return a.at < b.at; });

    engine::Engine engine;
    auto prefs = engine::Prefs::open(":memory:");
    NoSceneLoader loader;
    engine.set_prefs(prefs.get());
    engine.set_headless(true);
    engine.set_build_list({{"Loading", ""}, {"Menu", ""}});
    engine.set_scene_loader(&loader);
    engine.load_scene_now(1);  // a menu-like scene: resumes may show app-open ads
    auto& net = engine::net::install_net(engine);
    net.reachability.set_mode(*mode);
    AdsSdkSettings settings;
    settings.config = *config;
    install_ads_sdk(engine, settings);

    engine::Registry registry;
    register_ads_types(registry);
    const engine::TypeInfo* type = registry.find("AdmobAdsManager");
    engine::Object* obj = engine.create_object("AdManager");
    obj->set_active(false);
    auto* manager = obj->add_component<AdmobAdsManager>();
    try {
        engine::LoadContext ctx(registry, path);
        const nlohmann::json fields = session.value("manager", nlohmann::json::object());
        for (const auto& [field, value] : fields.items()) {
            auto it = type->fields.find(field);
            if (it == type->fields.end()) throw engine::SceneError("AdmobAdsManager has no field " + field);
            it->second(*manager, value, ctx);
        }
        ctx.run_deferred();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ads_session: %s\n", e.what());
        return 1;
    }
    obj->set_active(true);

    std::map<std::string, std::function<void()>> calls = {
        {"ShowAppOpenAd", [&] { manager->ShowAppOpenAd(); }},
        {"RequestLowInterstitial", [&] { manager->RequestLowInterstitial(); }},
        {"LoadRewardedVideo", [&] { manager->LoadRewardedVideo(); }},
        {"ShowRewardedVideo", [&] { manager->ShowRewardedVideo([] { engine::log_info("session: reward paid to the player"); }); }},
        {"pause", [&] { engine.set_application_paused(true); }},
        {"resume", [&] { engine.set_application_paused(false); }},
        {"offline", [&] { net.reachability.set_mode(engine::net::ReachabilityMode::force_offline); }},
        {"online", [&] { net.reachability.set_mode(engine::net::ReachabilityMode::force_online); }},
        {"close", [&] { install_ads_sdk(engine).sdk.close_full_screen(); }},
    };

    engine::log_info("session: " + path + ", " + std::to_string(seconds) + " s, adsRemoteConfigStatus " + remote_config);
    std::size_t next = 0;
    engine.tick(0);
    while (engine.time().unscaled_time < seconds) {
        while (next < script.size() && script[next].at <= engine.time().unscaled_time) {
            const Step& s = script[next++];
            char stamp[64];
            std::snprintf(stamp, sizeof stamp, "session: t=%.2f %s", engine.time().unscaled_time, s.call.c_str());
            engine::log_info(stamp);
            if (auto c = calls.find(s.call); c != calls.end()) {
                c->second();
            } else if (auto m = type->methods.find(s.call); m != type->methods.end() && m->second.arg_kind == engine::ArgKind::none) {
                m->second.call(*manager, {});
            } else {
                engine::log_error("session: no operation " + s.call);
            }
        }
        engine.tick(0.02f);
    }
    engine::log_info("session: end");
    std::fputs(("session: summary\n" + ads_summary_table(manager->stats())).c_str(), stdout);
    if (!json_path.empty() && !engine::net::write_text(json_path, ads_summary_json(manager->stats()))) {
        std::fprintf(stderr, "ads_session: cannot write %s\n", json_path.c_str());
        return 1;
    }
    return 0;
}
