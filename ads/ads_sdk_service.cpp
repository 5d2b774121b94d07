/*
 * Builds the engine system that owns the run's ads SDK and ties it to the frame loop.
 * install_ads_sdk takes or loads the settings, and options_for turns them into SDK options while
 * the service is constructed. From then on frame_begin moves a manual clock before the dispatcher
 * drains, and frame_end pauses or resumes the app as a full-screen ad comes or goes.
 */
#include "ads/ads_sdk_service.h"

#include "engine/core/log.h"

namespace {

ads_sdk::AdsSdk::Options options_for(engine::Engine& engine, AdsSdkSettings& s) {
    ads_sdk::AdsSdk::Options o;
    o.clock = s.clock.value_or(engine.headless() ? ads_sdk::ClockMode::manual : ads_sdk::ClockMode::real);
    // Written into s.config before the copy to o.config below; an auto_close_after already above 0
    // wins over headless_auto_close.
    if (engine.headless() && s.headless_auto_close > 0 && s.config.auto_close_after <= 0)
        s.config.auto_close_after = s.headless_auto_close;
    o.config = s.config;
    engine::Dispatcher* d = &engine.dispatcher();
    // Holds the dispatcher by pointer, so the engine must outlive any callback the SDK still
    // posts.
    o.post_to_main = [d](std::function<void()> fn) { d->post(std::move(fn)); };
    return o;
}

}  // namespace

std::string default_sdk_config_path(const std::string& assets_dir) { return assets_dir + "/ads/sdk_default.json"; }

ads_sdk::SdkConfig load_sdk_config(const std::string& path) {
    std::string error;
    if (auto c = ads_sdk::SdkConfig::from_file(path, &error)) return *c;
    engine::log_error("ads SDK configuration " + path + ": " + error + "; using the built-in defaults");
    return {};
}

AdsSdkService::AdsSdkService(engine::Engine& engine, AdsSdkSettings settings)
    : sdk(options_for(engine, settings)), pause_while_full_screen_(settings.pause_app_while_full_screen) {}

void AdsSdkService::frame_end(engine::Engine& engine) {
    if (!pause_while_full_screen_) return;
    // At frame end, so the ad's own close handlers (drained this frame) run before the resume.
    bool covered = sdk.full_screen_showing();
    // Acts on a change only: an ad that stays up for 100 frames pauses the app once.
    if (covered == covered_) return;
    covered_ = covered;
    engine.set_application_paused(covered, engine::PauseCause::covered);
}

void AdsSdkService::frame_begin(engine::Engine& engine) {
    if (sdk.clock_mode() != ads_sdk::ClockMode::manual) return;
    // Unscaled time keeps the SDK's clock independent of the game's time scale.
    sdk.advance(engine.time().unscaled_delta_time);
    // Everything due by now runs on the SDK thread and posts to the dispatcher, which this
    // frame drains next.
    if (!sdk.wait_idle(2.0)) engine::log_error("ads SDK: callbacks still running after 2 s");
}

AdsSdkService& install_ads_sdk(engine::Engine& engine, std::optional<AdsSdkSettings> settings) {
    if (auto* s = engine.system<AdsSdkService>()) return *s;
    AdsSdkSettings s;
    if (settings) s = std::move(*settings);
    else s.config = load_sdk_config(default_sdk_config_path(engine.assets_dir()));
    return *engine.add_system(std::make_unique<AdsSdkService>(engine, std::move(s)));
}
