#include "game/flow/scene_flow.h"

#include "ads/admob_ads_manager.h"
#include "engine/core/engine.h"
#include "game/flow/time_of_day.h"

using namespace engine;

void LoadingGame::start() {
    engine().set_time_scale(1);
    start_routine("Run", Run());
}

Routine LoadingGame::Run() {
    co_await wait_seconds(7.5f);
    // The manager lives on an object of this same scene; without one there is simply no ad.
    if (AdmobAdsManager::instance) AdmobAdsManager::instance->ShowAppOpenAd();
    co_await wait_seconds(1.0f);
    engine().load_scene(scenes::menu);
}

void Loading::start() {
    engine().set_time_scale(1);
    start_routine("Run", Run());
}

Routine Loading::Run() {
    co_await wait_seconds(2.0f);
    engine().load_scene(scenes::menu);
}

void OffLoading::on_enable() {
    // Deactivation ends the previous wait, so each showing gets a fresh one.
    start_routine("HideLater", HideLater());
}

Routine OffLoading::HideLater() {
    co_await wait_realtime(time);
    object().set_active(false);
}

void DontDes::awake() { engine().keep_across_loads(&object()); }

void register_flow_types(Registry& registry) {
    registry.add<LoadingGame>("LoadingGame");
    registry.add<Loading>("Loading");
    registry.add<OffLoading>("OffLoading").field("time", &OffLoading::time);
    registry.add<DontDes>("DontDes");
    register_time_of_day(registry);
}
