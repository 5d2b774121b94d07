#include "game/menu/level_selection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/menu_util.h"

using namespace engine;
using menu_util::set_child_on;
using menu_util::set_on;

namespace {
void enable_button(const Ref<Object>& o, bool on) {
    if (!o) return;
    if (auto* button = o->get_component<Button>()) button->set_enabled(on);
}
}  // namespace

void levelSelection::awake() {
    for (size_t i = 1; i < b.size(); ++i) enable_button(b[i], false);
    engine().set_time_scale(1);
    Prefs& p = engine().prefs();
    if (keys::S1.get(p) == 1) {
        const float s = keys::Sound.get(p);
        if (s == 1.0f) {
            AudioListener::set_volume(engine(), 1);
            set_on(SoundOn, true);
            set_on(SoundOff, false);
        } else if (s == 0.0f) {
            AudioListener::set_volume(engine(), 0);
            set_on(SoundOn, false);
            set_on(SoundOff, true);
        }
    } else {
        AudioListener::set_volume(engine(), 1);
        keys::Sound.set(p, 1.0f);
        keys::S1.set(p, 1);
        set_on(SoundOn, true);
        set_on(SoundOff, false);
    }
}

void levelSelection::start() {
    engine().set_time_scale(1);
    // The level buttons open what the saved set's own frontier opens: that set is played.
    const int frontier = keys::FrontierOf(keys::LevelSet.get(engine().prefs())).get(engine().prefs());
    for (size_t i = 1; i < b.size(); ++i) {
        if (frontier < static_cast<int>(i)) continue;
        enable_button(b[i], true);
        set_child_on(b[i], 0, false);
    }
}

void levelSelection::ActiveMissionFromMain() {
    set_on(main, false);
    set_on(mission, true);
}

void levelSelection::ActiveLevelFromMain() {
    set_on(main, false);
    set_on(levelsel, true);
}

void levelSelection::BackToMissionFromLevel() {
    set_on(mission, true);
    set_on(levelsel, false);
}

void levelSelection::BackMainFromMission() {
    set_on(main, true);
    set_on(mission, false);
}

void levelSelection::BackMainFromLevel() {
    set_on(main, true);
    set_on(levelsel, false);
}

void levelSelection::setlevel(int a) {
    keys::Level.set(engine().prefs(), a);
    set_on(levelsel, false);
    set_on(VechilePannel, true);
    set_on(Tractor1, true);
}

void levelSelection::BackVechile() {
    set_on(VechilePannel, false);
    set_on(Tractor1, false);
    set_on(levelsel, true);
}

void levelSelection::PlayGame() {
    set_on(VechilePannel, false);
    set_on(Tractor1, false);
    start_routine("Loadding", Loadding());
}

void levelSelection::AdShow() { start_routine("LoaddingAD", LoaddingAD()); }

void levelSelection::PlayAudio() {
    if (aud && clip) aud->play_one_shot(clip);
}

void levelSelection::OpenUrl(std::string url) { net::install_net(engine()).opener.open(url); }

void levelSelection::Quit() { engine().request_quit(); }

// Sub-page 0, 1 or 2 with the page buttons that lead away from it.
void levelSelection::ShowSubPage(int page) {
    set_on(one, page == 0);
    set_on(two, page == 1);
    set_on(three, page == 2);
    set_on(Lnext1, page == 0);
    set_on(Lback1, page == 1);
    set_on(Lback2, page == 2);
    set_on(Lnext2, page == 1);
}

void levelSelection::Back1() { ShowSubPage(0); }
void levelSelection::Back2() { ShowSubPage(1); }
void levelSelection::next2() { ShowSubPage(2); }

void levelSelection::Sound(float sound) {
    AudioListener::set_volume(engine(), sound);
    keys::Sound.set(engine().prefs(), sound);
}

void levelSelection::SetSound() {
    const float volume = AudioListener::volume(engine());
    if (volume != 1.0f && volume != 0.0f) return;
    const bool turn_on = volume == 0.0f;
    AudioListener::set_volume(engine(), turn_on ? 1.0f : 0.0f);
    set_on(SoundOff, !turn_on);
    set_on(SoundOn, turn_on);
    keys::Sound.set(engine().prefs(), turn_on ? 1.0f : 0.0f);
}

void levelSelection::ShowLastCar() {
    const int frontier = keys::MissionCheck.get(engine().prefs());
    set_on(LockedButton2, frontier < third_unlock);
    set_on(LockedButton, false);
    set_on(Tractor3, true);
    set_on(Tractor2, false);
    keys::CarNo.set(engine().prefs(), 2);
    set_on(Next, false);
}

void levelSelection::NextCar() {
    const int frontier = keys::MissionCheck.get(engine().prefs());
    if (num == 0) {
        num = 1;
        set_on(LockedButton, frontier < second_unlock);
        set_on(Tractor2, true);
        set_on(Tractor1, false);
        keys::CarNo.set(engine().prefs(), 1);
        set_on(Back, true);
    } else {
        num = 2;
        ShowLastCar();
    }
}

void levelSelection::BackCar() {
    if (num == 2) {
        num = 1;
        set_on(LockedButton, keys::MissionCheck.get(engine().prefs()) < second_unlock);
        set_on(LockedButton2, false);
        set_on(Tractor2, true);
        set_on(Tractor3, false);
        keys::CarNo.set(engine().prefs(), 1);
        set_on(Next, true);
    } else {
        num = 0;
        set_on(LockedButton, false);
        set_on(LockedButton2, false);
        set_on(Tractor2, false);
        set_on(Tractor1, true);
        keys::CarNo.set(engine().prefs(), 0);
        set_on(Next, true);
        set_on(Back, false);
    }
}

void levelSelection::SetTractorTexture(int a) {
    if (a < 0 || a >= static_cast<int>(Tractor1_T.size())) {
        log_error("levelSelection: no paint texture " + std::to_string(a));
        return;
    }
    if (Tractor1_M) Tractor1_M->set_texture(Material::main_texture_name, Tractor1_T[a]);
}

Routine levelSelection::Loadding() {
    log_info("Loading");
    set_on(loding, true);
    co_await wait_seconds(1.0f);
    co_await wait_seconds(2.0f);
    log_info("loading main scene");
    engine().load_scene(scenes::gameplay_name);
}

Routine levelSelection::LoaddingAD() {
    log_info("Loading");
    set_on(loding, true);
    co_await wait_seconds(0.5f);
    co_await wait_seconds(1.0f);
    set_on(loding, false);
}
