#include "app/game.h"

#include "app/layout_check.h"
#include "app/presses.h"

#include <charconv>
#include <chrono>
#include <filesystem>

#include "ads/admob_ads_manager.h"
#include "ads/ads_overlay.h"
#include "ads/ads_sdk_service.h"
#include "engine/core/log.h"
#include "engine/core/overlay.h"
#include "engine/core/paths.h"
#include "engine/input/register.h"
#include "engine/input/ui_bridge.h"
#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/net/net_system.h"
#include "engine/physics/register.h"
#include "engine/render/camera.h"
#include "engine/sdl/desktop_front_end.h"
#include "engine/ui/frame_counter.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"
#include "game/flow/scene_flow.h"
#include "game/flow/level_set.h"
#include "game/missions/level_records.h"
#include "game/missions/register.h"
#include "game/menu/level_buttons.h"
#include "game/menu/register.h"
#include "kits/analytics/analytics.h"
#include "game/flow/prefs_keys.h"
#include "kits/vehicle/register.h"
#include "kits/vehicle/vehicle_kit.h"
#include "promo/register.h"
#include "services/firebase_setup.h"
#include "ui/animation/animation_types.h"

using namespace engine;

void configure_loader(JsonSceneLoader& loader, const std::string& assets_dir) {
    add_model_key(loader);
    loader.add_generator("level_set", [assets_dir](const json& v) { return generate_level_set(assets_dir, v); });
    // A prop template's parameters, read by the level records; the copy itself ignores them.
    loader.add_expander("prop", [](Engine&, Object&, const json& v) {
        if (!v.is_object()) throw SceneError("expected the prop's parameters, an object");
        return true;
    });
    loader.add_generator("level_buttons", [assets_dir](const json& v) { return generate_level_buttons(assets_dir, v); });
}

void register_all_types(Registry& registry) {
    register_flow_types(registry);
    register_mission_types(registry);
    register_menu_types(registry);
    register_ads_types(registry);
    register_ui_types(registry);
    register_media_types(registry);
    register_render_types(registry);
    register_animation_types(registry);
    register_physics_types(registry);
    register_input_types(registry);
    kits::vehicle::register_vehicle_types(registry);
    register_promo_types(registry);
    register_services_types(registry);
}

bool Game::init(const Options& options, std::string& error) {
    options_ = options;
    data_dir_ = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    // The level and layout checks start from nothing saved, as a new player would.
    if ((options.check_levels || options.check_layout) && options.data_dir.empty()) {
        data_dir_ = make_fresh_data_dir();
        if (data_dir_.empty()) {
            error = "cannot make a fresh data folder for the check";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(data_dir_, ec);
    if (ec || !std::filesystem::is_directory(data_dir_)) {
        error = "cannot use data folder " + data_dir_ + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::vector<std::string> looked_in;
    const std::optional<std::string> assets = locate_assets(options.assets_dir, &looked_in);
    if (!assets) {
        error = "cannot find the game's files (a folder with scenes/) in";
        for (const std::string& dir : looked_in) error += " " + dir;
        error += options.assets_dir.empty() ? "; give it with --assets DIR" : "";
        return false;
    }
    assets_dir_ = *assets;
    if (options.level && !check_level_in_set(assets_dir_, options.level_set.value_or(0), *options.level, error)) return false;
    log_to_file(data_dir_ + "/pickup.log");
    prefs_ = Prefs::open(data_dir_ + "/prefs.db");
    register_all_types(registry_);
    loader_ = std::make_unique<JsonSceneLoader>(registry_, assets_dir_);
    configure_loader(*loader_, assets_dir_);
    level_loader_ = std::make_unique<LevelSetSceneLoader>(*loader_, assets_dir_ + "/scenes");
    engine_ = std::make_unique<Engine>();
    engine_->set_prefs(prefs_.get());
    engine_->set_data_dir(data_dir_);
    engine_->set_assets_dir(assets_dir_);
    engine_->set_scene_loader(level_loader_.get());
    build_scene_list();
    if (!add_field_overrides(error)) return false;
    if (start_scene() < 0) {
        error = "no scene '" + options.scene + "'";
        return false;
    }
    // A window unless asked not to; without a display the front end says so and the run is
    // headless from here on, for the systems installed next as much as for the loop.
    if (!options.headless && !options.check_layout) {  // the layout check measures, it draws nothing
        DesktopOptions desktop;
        desktop.vsync = options.vsync;
        desktop.gles = options.gles;
        desktop.width = options.window_width;
        desktop.height = options.window_height;
        front_end_ = make_desktop_front_end(desktop);
    }
    if (!front_end_) options_.headless = true;
    engine_->set_headless(options_.headless);
    install_systems();
    return true;
}

bool Game::add_field_overrides(std::string& error) {
    for (const FieldOverride& o : options_.sets) {
        const auto slash = o.object_path.find('/');
        const std::string root = o.object_path.substr(0, slash);
        const std::string below = slash == std::string::npos ? "" : o.object_path.substr(slash + 1);
        // The root must be in some scene now; the rest of the path, the component and the field
        // are checked when that scene loads, which fails with the problem named.
        std::vector<std::string> files;
        for (const SceneInfo& scene : engine_->build_list()) files.push_back(scene.path);
        files.push_back(assets_dir_ + "/scenes/" + scenes::timed_levels_file);  // swapped in for "Gameplay"
        bool known = false;
        for (const std::string& file : files)
            for (const std::string& name : JsonSceneLoader::root_names_of(file)) known |= name == root;
        if (!known) {
            error = "--set " + o.object_path + ":" + o.component + "." + o.field + ": no scene has an object '" + root + "'";
            return false;
        }
        json value = json::parse(o.value, nullptr, false);
        if (value.is_discarded()) value = o.value;  // plain text, such as an address
        log_info("Override: " + o.object_path + ":" + o.component + "." + o.field + " = " + value.dump());
        loader_->add_scene_override(root, below + "#" + o.component + "." + o.field, std::move(value));
    }
    return true;
}

void Game::build_scene_list() {
    const std::string dir = assets_dir_ + "/scenes/";
    engine_->set_build_list({
        {"Loading", dir + "loading.json"},
        {"Menu", dir + "menu.json"},
        // The file of the level set that "LevelSet" names is swapped in when it loads.
        {scenes::gameplay_name, dir + scenes::checkpoint_levels_file},
        {"Level Selection", dir + "level_selection.json"},
        {"demo", dir + "demo.json"},
        {"demo_drive", dir + "demo_drive.json"},
        {"ui_demo", dir + "ui_demo.json"},
        {"model_gallery", dir + "model_gallery.json"},
        {"world_demo", dir + "world_demo.json"},
    });
    if (options_.scene.ends_with(".json")) {
        auto list = engine_->build_list();
        list.push_back({std::filesystem::path(options_.scene).stem().string(), options_.scene});
        engine_->set_build_list(std::move(list));
    }
}

int Game::start_scene() const {
    if (!options_.demo.empty()) return engine_->scene_index_of("demo_drive");
    if (options_.check_levels || (options_.level && options_.scene.empty())) return scenes::gameplay;
    if (options_.scene.empty()) return scenes::loading;
    if (options_.scene.ends_with(".json")) return static_cast<int>(engine_->build_list().size()) - 1;
    bool digits = options_.scene.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        int i = -1;
        auto [end, ec] = std::from_chars(options_.scene.data(), options_.scene.data() + options_.scene.size(), i);
        return ec == std::errc() && i < static_cast<int>(engine_->build_list().size()) ? i : -1;
    }
    return engine_->scene_index_of(options_.scene);
}

void Game::install_systems() {
    net::NetSettings net;
    if (options_.offline) net.reachability = net::ReachabilityMode::force_offline;
    // A person at a window gets the system browser; headless runs only record what they would open.
    net.open_mode = options_.headless ? net::OpenMode::record_only : net::OpenMode::system;
    // Headless frames wait for downloads in flight, so a run of N seconds fetches the same on
    // any machine.
    net.headless_waits_for_downloads = options_.headless;
    net::install_net(*engine_, net);

    // The ads remote setting is read once, at start-up, before the ad manager's first load.
    if (!options_.ads_remote_config.empty()) {
        Constantss::adsRemoteConfigStatus = options_.ads_remote_config;
        log_info("Ads remote configuration: adsRemoteConfigStatus = " + options_.ads_remote_config);
    }
    AdsSdkSettings ads;
    ads.config = load_sdk_config(options_.ads_config.empty() ? default_sdk_config_path(assets_dir_) : options_.ads_config);
    // A screenshot run steps fixed frames; the ads' latencies follow them, so its picture shows
    // the same ads on any machine.
    if (!options_.screenshot.empty()) ads.clock = ads_sdk::ClockMode::manual;
    install_ads_sdk(*engine_, std::move(ads));
    install_ads_overlay(*engine_);  // shown ads, banners and the consent form over the game
    if (options_.safe_area) set_device_safe_area(*engine_, *options_.safe_area);
    // Pointer input reaches the UI headless too (scripted presses, tests), not only from a window.
    connect_input_to_ui(*engine_);
    FrameCounter& frames = FrameCounter::of(*engine_);
    frames.set_pref_key(keys::ShowFps.name());
    frames.set_forced(options_.show_fps);
    // The driving controls sit on the side the player saved in the pause menu.
    kits::vehicle::VehicleKit::of(*engine_).drive_side = [&e = *engine_] { return keys::DriveSide.get(e.prefs()); };

    analytics::Settings analytics = analytics::default_settings(data_dir_);
    if (!options_.analytics_check.empty())  // checked by the option parser
        analytics.dependency_status = *analytics::status_from_name(options_.analytics_check);
    engine_->add_system(std::make_unique<analytics::Analytics>(std::move(analytics)));

    if (!options_.presses.empty()) {
        std::vector<Press> presses;
        for (const std::string& text : options_.presses)
            if (Press p; parse_press(text, p)) presses.push_back(std::move(p));  // checked by the option parser
        engine_->add_system(std::make_unique<ScriptedPresses>(std::move(presses)));
    }
    if (!options_.keys.empty()) {
        std::vector<HeldKey> keys;
        std::string unused;
        for (const std::string& text : options_.keys)
            if (HeldKey k; parse_held_key(text, k, unused)) keys.push_back(std::move(k));  // checked by the option parser
        engine_->add_system(std::make_unique<ScriptedKeys>(std::move(keys)));
    }
}

bool Game::load_first_scene() {
    Engine& e = *engine_;
    if (!e.load_scene_now(start_scene())) return false;
    if (options_.level && e.active_scene_index() == scenes::gameplay) write_garage_defaults(e);
    return true;
}

void Game::watch_autopilot() {
    if (!options_.autopilot) return;
    pilot_.watch(*engine_);
    if (pilot_.outcome() && !engine_->quit_requested()) engine_->request_quit();
}

bool Game::start() {
    apply_command_line_prefs();
    if (!load_first_scene()) return false;
    engine_->tick(0);
    watch_autopilot();
    return true;
}

bool Game::frame(float dt) {
    Engine& e = *engine_;
    if (front_end_ && !front_end_->begin_frame(e)) return false;
    e.tick(dt);
    watch_autopilot();
    if (front_end_) front_end_->end_frame(e);
    return !e.quit_requested();
}

void Game::apply_command_line_prefs() {
    Prefs& prefs = engine_->prefs();
    // As the menu would: the level to play is written before the level scene loads.
    if (options_.level) keys::Level.set(prefs, *options_.level);
    // --level and --check-levels name their set; without --level-set it is the checkpoint missions.
    if (options_.level || options_.check_levels) keys::LevelSet.set(prefs, options_.level_set.value_or(0));
    for (const Options::Pref& p : options_.prefs) {
        if (p.is_float) prefs.set_float(p.key, float(p.value));
        else prefs.set_int(p.key, int(p.value));
    }
}

int Game::run() {
    Engine& e = *engine_;
    apply_command_line_prefs();
    if (options_.check_levels) return run_level_check(e);
    if (options_.check_layout) {
        // Laid out as in a window of --window's size.
        const Vec2 window{static_cast<float>(options_.window_width), static_cast<float>(options_.window_height)};
        UiSystem::of(e).set_screen_size(window);
        Overlay::of(e).set_screen_size(window);
        return run_layout_check(e);
    }
    if (!load_first_scene()) return 1;
    // The drive demo quits by itself once its route is driven; a car stuck on the course must
    // still end the run, as a failure.
    const bool demo = !options_.demo.empty();
    const double limit = options_.seconds.value_or(demo ? drive_demo_time_limit : -1);
    auto done = [&] { return e.quit_requested() || (limit >= 0 && e.time().unscaled_time + 1e-9 >= limit); };
    auto outcome = [&] {
        if (pilot_.outcome()) {
            const LevelOutcome& o = *pilot_.outcome();
            if (o.completed) log_info(outcome_line(o));
            else log_error(outcome_line(o));
            return o.completed ? 0 : 1;
        }
        if (!demo || e.quit_requested()) return 0;
        log_error("Drive demo: the route was not finished within " + std::to_string(static_cast<int>(limit)) + " s");
        return 1;
    };
    if (!front_end_ && !options_.screenshot.empty()) {
        log_error("Screenshot: no window, so no picture of " + options_.screenshot);
        return 1;
    }
    if (!front_end_) {
        // Simulated clock: frames of 1/60 s, as fast as the machine goes.
        e.tick(0);
        watch_autopilot();
        while (!done()) {
            e.tick(1.0f / 60.0f);
            watch_autopilot();
        }
        return outcome();
    }
    double last = front_end_->now_seconds();
    const bool screenshot = !options_.screenshot.empty();
    e.tick(0);
    if (options_.first_frame) {
        if (front_end_->begin_frame(e)) front_end_->end_frame(e);
        wait_until_shown(*front_end_);
        return 0;
    }
    while (!done()) {
        if (!front_end_->begin_frame(e)) break;
        double now = front_end_->now_seconds();
        // A long stall (a debugger, a dragged window) must not become one huge step.
        // A screenshot run steps a fixed 1/60 s so its picture does not depend on the machine.
        float dt = screenshot ? 1.0f / 60.0f : static_cast<float>(std::min(now - last, 0.25));
        last = now;
        e.tick(dt);
        watch_autopilot();
        front_end_->end_frame(e);
    }
    if (screenshot && !write_screenshot(*front_end_, e, options_.screenshot)) return 1;
    return outcome();
}
