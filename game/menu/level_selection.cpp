/*
 * Runs the quick-play screen by switching scene objects on and off and keeping its choices in the
 * preferences. awake collects and locks the level buttons, and start opens them up to the saved
 * frontier. From there a click on a level goes through setlevel to the truck page, where NextCar
 * and BackCar move num and ShowCar redraws the page; PlayGame then saves the truck and starts the
 * Loadding routine. The field num and the button list b are shared by these steps, and an index in
 * b is also the level's number.
 */
#include "game/menu/level_selection.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/net/net_system.h"
#include "engine/scenes/registry.h"
#include "engine/ui/widgets.h"
#include "game/flow/level_set.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/best_time_buttons.h"
#include "game/menu/menu_util.h"

using namespace engine;
using menu_util::saved_vehicle;
using menu_util::set_child_on;
using menu_util::set_on;
using menu_util::vehicle_owned;

namespace {
// Switches the Button component itself, not its object, so a locked level stays visible. An empty
// reference or an object without a Button is left alone.
void enable_button(const Ref<Object>& o, bool on) {
    if (!o) return;
    if (auto* button = o->get_component<Button>()) button->set_enabled(on);
}
}  // namespace

void levelSelection::reflect(TypeBuilder<levelSelection> t) {
    using L = levelSelection;
    t.name("levelSelection");
    for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<Object> L::*>>{
             {"main", &L::main}, {"mission", &L::mission}, {"levelsel", &L::levelsel}, {"SoundOn", &L::SoundOn},
             {"SoundOff", &L::SoundOff}, {"loding", &L::loding}, {"Tractor1", &L::Tractor1},
             {"Tractor2", &L::Tractor2}, {"Tractor3", &L::Tractor3}, {"Next", &L::Next}, {"Back", &L::Back},
             {"VechilePannel", &L::VechilePannel}, {"LockedButton", &L::LockedButton},
             {"LockedButton2", &L::LockedButton2}, {"Lnext1", &L::Lnext1}, {"Lnext2", &L::Lnext2},
             {"Lback1", &L::Lback1}, {"Lback2", &L::Lback2}, {"one", &L::one}, {"two", &L::two},
             {"three", &L::three}, {"PlayButton", &L::PlayButton}})
        t.field(name, field);
    t.field("b", &L::b)
        .field("aud", &L::aud)
        .field("clip", &L::clip)
        .field("Tractor1_M", &L::Tractor1_M)
        .field("Tractor1_T", &L::Tractor1_T);
    // Scenes bind clicks by these strings, so a renamed handler must keep its string or the
    // bindings to it stop matching.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (L::*)()>>{
             {"ActiveMissionFromMain", &L::ActiveMissionFromMain}, {"ActiveLevelFromMain", &L::ActiveLevelFromMain},
             {"BackToMissionFromLevel", &L::BackToMissionFromLevel}, {"BackMainFromMission", &L::BackMainFromMission},
             {"BackMainFromLevel", &L::BackMainFromLevel}, {"BackVechile", &L::BackVechile},
             {"PlayGame", &L::PlayGame}, {"AdShow", &L::AdShow}, {"PlayAudio", &L::PlayAudio}, {"Quit", &L::Quit},
             {"Back1", &L::Back1}, {"Back2", &L::Back2}, {"next2", &L::next2}, {"SetSound", &L::SetSound},
             {"NextCar", &L::NextCar}, {"BackCar", &L::BackCar}})
        t.method(name, fn);
    t.method("setlevel", &L::setlevel)
        .method("SetTractorTexture", &L::SetTractorTexture)
        .method("Sound", &L::Sound)
        .method("OpenUrl", &L::OpenUrl);
}

// Only children with a Button enter b, because any other child would shift the indices that start
// compares with the frontier. Pages are read in the order one, two, three for the same reason, and
// an empty page reference is skipped.
void levelSelection::awake() {
    // The buttons are made from the level records: a scene that lists none has them on its
    // three sub-pages, in order.
    if (b.empty())
        for (const ObjectRef* page : {&one, &two, &three})
            if (*page)
                for (Object* button : (*page)->children())
                    if (button->get_component<Button>()) b.push_back(button->ref());
    // Index 0 is left out, so the first level stays as the scene has it; start later enables those
    // the player has reached.
    for (size_t i = 1; i < b.size(); ++i) enable_button(b[i], false);
    engine().set_time_scale(1);
    Prefs& p = engine().prefs();
    if (keys::S1.get(p) != 1) {
        // The first visit sets full volume only where no screen has set one yet: the menu's
        // settings already hold the player's volume.
        if (!p.has_key(keys::Sound.name())) keys::Sound.set(p, 1.0f);
        keys::S1.set(p, 1);
    }
    ShowSound(keys::Sound.get(p));
    num = saved_vehicle(p);  // the truck page opens on the truck the player last chose
}

// Sets the listener and the two icons without saving; a caller that changes the volume writes
// keys::Sound itself. A volume of exactly 0 counts as off.
void levelSelection::ShowSound(float volume) {
    AudioListener::set_volume(engine(), volume);
    set_on(SoundOn, volume > 0);
    set_on(SoundOff, volume <= 0);
}

void levelSelection::start() {
    engine().set_time_scale(1);
    const int frontier = keys::MissionCheck.get(engine().prefs());
    // A frontier of 3 opens b[1], b[2] and b[3] and takes off their lock icons (child 0); b[4]
    // onwards stay as awake left them.
    for (size_t i = 1; i < b.size(); ++i) {
        if (frontier < static_cast<int>(i)) continue;
        enable_button(b[i], true);
        set_child_on(b[i], 0, false);
    }
    best_time_buttons::show_records(engine(), b, level_sets[0].name);  // the checkpoint missions, whose frontier opens them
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

// The level is stored as given, with no check against b. The truck page opens on num, which keeps
// its value between visits to the page.
void levelSelection::setlevel(int a) {
    keys::Level.set(engine().prefs(), a);
    set_on(levelsel, false);
    set_on(VechilePannel, true);
    ShowCar(num);
}

// An index outside 0..2 switches all three trucks off, which is how BackVechile and PlayGame clear
// the stand with -1.
void levelSelection::ShowOnlyCar(int car) { menu_util::show_only({&Tractor1, &Tractor2, &Tractor3}, car); }

void levelSelection::BackVechile() {
    set_on(VechilePannel, false);
    ShowOnlyCar(-1);
    set_on(levelsel, true);
}

// Only a truck the player owns is played; it becomes the saved choice, as the garage's would.
void levelSelection::PlayGame() {
    // Ownership is tested here as well as in ShowCar, since PlayButton may be an empty reference
    // and then nothing on the page is greyed out.
    Prefs& p = engine().prefs();
    if (!vehicle_owned(p, num)) return;
    keys::Vehicle.set(p, num);
    set_on(VechilePannel, false);
    ShowOnlyCar(-1);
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
    // Every object gets its state on each call, so the result does not depend on which page was
    // open before. Page 1 is the only one with two arrows, Lnext2 and Lback1.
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

// Applies and saves the volume but leaves the SoundOn and SoundOff icons as they are.
void levelSelection::Sound(float sound) {
    AudioListener::set_volume(engine(), sound);
    keys::Sound.set(engine().prefs(), sound);
}

// Mutes, or turns the sound back up to where it was before (full volume when it started muted).
void levelSelection::SetSound() {
    const float volume = AudioListener::volume(engine());
    // Remembered only while audible, so that muting does not overwrite it with 0: from 0.6 the
    // first call stores 0.6 and sets 0, and the second finds 0 and sets 0.6 again.
    if (volume > 0) unmuted_volume_ = volume;
    const float now = volume > 0 ? 0.0f : unmuted_volume_;
    ShowSound(now);
    keys::Sound.set(engine().prefs(), now);
}

// Truck `car` alone on the stand with the arrows that lead away from it; one the player does not
// own shows its lock note, and PLAY does not start it.
void levelSelection::ShowCar(int car) {
    ShowOnlyCar(car);
    const bool owned = vehicle_owned(engine().prefs(), car);
    // Both notes are set for every truck, so the note of the one shown before goes off.
    set_on(LockedButton, car == 1 && !owned);
    set_on(LockedButton2, car == 2 && !owned);
    menu_util::set_interactable(PlayButton, owned);
    // The arrows go off at the ends of 0..2, matching the limits in NextCar and BackCar.
    set_on(Back, car > 0);
    set_on(Next, car < 2);
}

void levelSelection::NextCar() {
    // Stops at 2 instead of wrapping round. CarNo records the truck on show even when it is not
    // owned, while Vehicle is written only by PlayGame.
    num = std::min(num + 1, 2);
    ShowCar(num);
    keys::CarNo.set(engine().prefs(), num);
}

void levelSelection::BackCar() {
    num = std::max(num - 1, 0);
    ShowCar(num);
    keys::CarNo.set(engine().prefs(), num);
}

void levelSelection::SetTractorTexture(int a) {
    // The index is tested before the material, so a bad one is logged even when Tractor1_M is
    // empty.
    if (a < 0 || a >= static_cast<int>(Tractor1_T.size())) {
        log_error("levelSelection: no paint texture " + std::to_string(a));
        return;
    }
    if (Tractor1_M) Tractor1_M->set_texture(Material::main_texture_name, Tractor1_T[a]);
}

// The overlay stays up for 3 s in all before the scene is loaded, and is not taken down here.
Routine levelSelection::Loadding() {
    log_info("Loading");
    set_on(loding, true);
    co_await wait_seconds(1.0f);
    co_await wait_seconds(2.0f);
    log_info("loading main scene");
    engine().load_scene(scenes::gameplay_name);
}

// Shows the overlay for 1.5 s and takes it off again; no scene is loaded.
Routine levelSelection::LoaddingAD() {
    log_info("Loading");
    set_on(loding, true);
    co_await wait_seconds(0.5f);
    co_await wait_seconds(1.0f);
    set_on(loding, false);
}
