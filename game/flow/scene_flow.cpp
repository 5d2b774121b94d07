#include "game/flow/scene_flow.h"

#include "ads/admob_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/scenes/registry.h"
#include "game/flow/time_of_day.h"

using namespace engine;

void LoadingGame::reflect(TypeBuilder<LoadingGame> t) { t.name("LoadingGame"); }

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

void Loading::reflect(TypeBuilder<Loading> t) { t.name("Loading"); }

void Loading::start() {
    engine().set_time_scale(1);
    start_routine("Run", Run());
}

Routine Loading::Run() {
    co_await wait_seconds(2.0f);
    engine().load_scene(scenes::menu);
}

void OffLoading::reflect(TypeBuilder<OffLoading> t) { t.name("OffLoading").field("time", &OffLoading::time); }

void OffLoading::on_enable() {
    // Deactivation ends the previous wait, so each showing gets a fresh one.
    start_routine("HideLater", HideLater());
}

Routine OffLoading::HideLater() {
    co_await wait_realtime(time);
    object().set_active(false);
}

void DontDes::reflect(TypeBuilder<DontDes> t) { t.name("DontDes"); }

void DontDes::awake() { engine().keep_across_loads(&object()); }

void register_flow_types(Registry& registry) { registry.add<LoadingGame, Loading, OffLoading, DontDes, TimeOfDay>(); }
