#include "game/missions/pause_game.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/media/audio.h"
#include "engine/net/net_system.h"
#include "engine/scenes/registry.h"
#include "engine/ui/selectable.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/level_common.h"

using namespace engine;

namespace {

// Retry and Next load this same scene; what differs is the level number stored in the preferences.
constexpr int level_scene = 2;
constexpr int menu_scene = 1;

// An empty reference or an object without a Selectable is passed over, so a mode button may be
// absent.
void set_interactable(const Ref<Object>& button, bool on) {
    if (!button) return;
    if (auto* s = button->get_component<Selectable>()) s->interactable = on;
}

}  // namespace

void PauseGame::reflect(TypeBuilder<PauseGame> t) {
    t.name("PauseGame")
        .field("Paused", &PauseGame::Paused)
        .field("LoadingAd", &PauseGame::LoadingAd)
        .field("ster", &PauseGame::ster)
        .field("tillt", &PauseGame::tillt)
        .field("Both", &PauseGame::Both)
        .field("SettingPannel", &PauseGame::SettingPannel)
        .method("Steer", &PauseGame::Steer)
        .method("Tilt", &PauseGame::Tilt)
        .method("BothWay", &PauseGame::BothWay)
        .method("OpenSettingPannel", &PauseGame::OpenSettingPannel)
        .method("CloseSettingPannel", &PauseGame::CloseSettingPannel)
        .method("PauesGame", &PauseGame::PauesGame)
        .method("ResumeGame", &PauseGame::ResumeGame)
        .method("RetryGame", &PauseGame::RetryGame)
        .method("Home", &PauseGame::Home)
        .method("Next", &PauseGame::Next)
        .method("OpenUrl", &PauseGame::OpenUrl);
}

void PauseGame::start() {
    // RetryGame, Home and Next load a scene without restoring the time scale, so a level begins by
    // setting it back to 1.
    engine().set_time_scale(1);
    // The numbers are those select_mode stores.
    switch (keys::Control.get(engine().prefs())) {
        case 0: Steer(); break;
        case 1: Tilt(); break;
        case 2: BothWay(); break;
        default: break;  // the scene's own mode stays
    }
    if (ads()) ads()->ShowTopAdaptiveBanner();
}

void PauseGame::update() {
    Input& in = Input::of(engine());
    const bool start_down = in.get_gamepad_button(GamepadButton::start);
    const bool pressed = in.get_key_down(Key::escape) || (start_down && !start_was_down_);
    start_was_down_ = start_down;
    // The pause panel's own back action may have answered this key already.
    if (!pressed || changed_frame_ == engine().time().frame_count) return;
    if (level_ended()) return;
    if (Paused && Paused->active_self()) ResumeGame();
    else PauesGame();
}

void PauseGame::on_application_pause(bool paused) {
    if (!paused || !engine().application_paused(PauseCause::background) || leaving_) return;
    if ((Paused && Paused->active_self()) || (SettingPannel && SettingPannel->active_self())) return;
    PauesGame();  // not on a result panel: it checks
}

// The button of the chosen mode is disabled and the other two enabled: with 1, only `tillt` cannot
// be pressed.
void PauseGame::select_mode(int control) {
    set_interactable(ster, control != 0);
    set_interactable(tillt, control != 1);
    set_interactable(Both, control != 2);
    apply_control_mode(engine(), control);
    keys::Control.set(engine().prefs(), control);
}

void PauseGame::OpenSettingPannel() {
    set_shown(SettingPannel, true);
    engine().set_time_scale(frozen_time_scale);
}

void PauseGame::CloseSettingPannel() {
    set_shown(SettingPannel, false);
    engine().set_time_scale(1);
}

// A result panel is not paused: the ended level's time stands already, and resuming would
// start it again.
bool PauseGame::level_ended() {
    const LevelController* level = level_controller(engine());
    return level && level->ending.ended();
}

void PauseGame::PauesGame() {
    if (level_ended()) return;
    changed_frame_ = engine().time().frame_count;
    set_shown(Paused, true);
    if (ads()) ads()->ShowBottomRightLargeBanner();
    AudioSystem::of(engine()).set_listener_volume(0);
    // Each pause asks for its own interstitial, even while an earlier request still waits.
    start_routine("PauseAdCheck" + std::to_string(++pause_checks_), PauseAdCheck());
    engine().set_time_scale(frozen_time_scale);
}

// Real time: the level's scaled clock is nearly stopped while this waits.
Routine PauseGame::PauseAdCheck() {
    // The notice stays up for the three real seconds before the ad is requested.
    set_shown(LoadingAd, true);
    co_await wait_realtime(3.0f);
    if (ads()) ads()->ShowInterstitial();
    set_shown(LoadingAd, false);
}

void PauseGame::ResumeGame() {
    changed_frame_ = engine().time().frame_count;
    set_shown(Paused, false);
    if (ads()) ads()->HideMediumBannerEvent();
    // Goes back to the saved volume, not to full, so a muted game stays muted.
    AudioSystem::of(engine()).set_listener_volume(keys::Sound.get(engine().prefs()));
    engine().set_time_scale(1);
}

// Each of the three acts once: a second press while the scene loads does nothing.
bool PauseGame::leave() {
    if (leaving_) return false;
    leaving_ = true;
    if (ads()) ads()->HideMediumBannerEvent();
    return true;
}

void PauseGame::RetryGame() {
    if (leave()) engine().load_scene(level_scene);
}

void PauseGame::Home() {
    if (leave()) engine().load_scene(menu_scene);
}

// The level after the one played, as its controller checked it against the scene's levels.
void PauseGame::Next() {
    if (!leave()) return;
    const LevelController* level = level_controller(engine());
    keys::Level.set(engine().prefs(), (level ? level->LevelCheck : keys::Level.get(engine().prefs())) + 1);
    engine().load_scene(level_scene);
}

void PauseGame::OpenUrl(std::string url) {
    auto* net = engine().system<net::Net>();
    // Having no network system counts as a failure too; either way it is only logged.
    if (!net || !net->opener.open(url)) log_error("PauseGame: could not open " + url);
}
