/*
 * Runs one checkpoint mission on trigger contacts and named routines. start() picks the level,
 * collects the children of its "CheckPoints" object into CheckPoint and stands at step 0; the
 * trigger callbacks then count what the truck reaches, and next_checkpoint() switches on the step
 * after it. InstExit() begins the countdown. Both outcomes pass through end_as(), so the first one
 * holds, and its winner starts the completion or failure routine. Those routines raise StopCo,
 * which update() polls to stop the countdown.
 */
#include "game/missions/game_play.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/animator.h"
#include "engine/media/asset_codecs.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/effects_manager.h"
#include "game/missions/on_foot.h"
#include "game/missions/parking.h"

using namespace engine;

// Scenes bind fields and button calls by these strings, so one may change only together with the
// scenes that use it. Running state such as i, counter and cam is not listed.
void GamePlay::reflect(TypeBuilder<GamePlay> t) {
    t.name("GamePlay")
        .field("Level", &GamePlay::Level)
        .field("SetLevelTime", &GamePlay::SetLevelTime)
        .field("PlayerStartingPoint", &GamePlay::PlayerStartingPoint)
        .field("TruckSetPos", &GamePlay::TruckSetPos)
        .field("JoinCars", &GamePlay::JoinCars)
        .field("Towing", &GamePlay::Towing)
        .field("Instructions", &GamePlay::Instructions)
        .field("join1", &GamePlay::join1)
        .field("join2", &GamePlay::join2)
        .field("InstructionPanel", &GamePlay::InstructionPanel)
        .field("InsText", &GamePlay::InsText)
        .field("TimerText", &GamePlay::TimerText)
        .field("CheckText", &GamePlay::CheckText)
        .field("Arrow", &GamePlay::Arrow)
        .field("CameraView", &GamePlay::CameraView)
        .field("LevelCompletePanel", &GamePlay::LevelCompletePanel)
        .field("GameOverPanel", &GamePlay::GameOverPanel)
        .field("NextBtn", &GamePlay::NextBtn)
        .field("DriveCamera", &GamePlay::DriveCamera)
        .field("Camera1", &GamePlay::Camera1)
        .field("Camera2", &GamePlay::Camera2)
        .field("ster", &GamePlay::ster)
        .field("tillt", &GamePlay::tillt)
        .field("CpSound", &GamePlay::CpSound)
        .field("Source", &GamePlay::Source)
        .field("FailText", &GamePlay::FailText)
        .method("InstExit", &GamePlay::InstExit)
        .method("CameraChange", &GamePlay::CameraChange)
        .method("Steer", &GamePlay::Steer)
        .method("Tilt", &GamePlay::Tilt)
        .method("OnLevelComplete", &GamePlay::OnLevelComplete)
        .method("OnGameOver", &GamePlay::OnGameOver);
}

void GamePlay::start() {
    Engine& e = engine();
    e.set_time_scale(1);
    AudioListener::set_volume(e, keys::Sound.get(e.prefs()));
    // The flag belongs to the engine and not to this object: left set by an earlier ending, it
    // would make update() stop the new countdown.
    StopCo(engine()) = false;
    ArrowOn = true;

    LevelCheck = stored_level(Level.size(), "Level");
    // Hides the levels from the first up to and including the chosen one, which is shown again
    // only once the vehicle stands at its start. Later levels stay as the scene has them.
    for (int k = 0; k <= LevelCheck && k < int(Level.size()); ++k) set_shown(Level[size_t(k)], false);

    set_shown(InstructionPanel, true);
    SetLevel();

    // The index is asked for with this list's own length rather than taken from LevelCheck, as the
    // two lists need not be equally long.
    if (!PlayerStartingPoint.empty())
        if (Object* p = PlayerStartingPoint[size_t(stored_level(PlayerStartingPoint.size(), "PlayerStartingPoint"))].get()) {
            object().set_position(p->position());
            object().set_rotation(p->rotation());
        }

    // Has to come before the searches below, which would not find the objects of a hidden level.
    if (!Level.empty()) set_shown(Level[size_t(LevelCheck)], true);
    LevelTime = size_t(LevelCheck) < SetLevelTime.size() ? SetLevelTime[size_t(LevelCheck)] : 0;

    // Only active objects are found by name: these are the chosen level's.
    target = e.find("P1");
    CPs = e.find("CheckPoints");
    CheckPoint.clear();
    if (!target || !CPs) log_error("GamePlay: the level has no object named \"P1\" or \"CheckPoints\"");
    // Fixed here for the whole level. Steps are destroyed as they are taken, but CheckPoint keeps
    // its length, so i stays a valid index into it. Without a "CheckPoints" object all of them are
    // zero and the progress reads "0 / 0".
    TotalCheckPoints = count = CPs ? CPs->child_count() : 0;
    for (int k = 0; k < count; ++k) CheckPoint.push_back(CPs->child(k)->ref());
    log_info("chechpointCount " + std::to_string(count));
    refresh_progress();
}

// Gives the position in Towing, not the level. With Towing {3, 7} and level 7 the result is 1,
// which picks JoinCars[1]. The first match counts if a level is listed twice.
int GamePlay::towed_car() const {
    for (size_t k = 0; k < Towing.size(); ++k)
        if (Towing[k] == LevelCheck) return int(k);
    return -1;
}

// Which levels tow and what each says come from the level records.
void GamePlay::SetLevel() {
    // Needs LevelCheck, so start() calls it after choosing the level.
    const int car = towed_car();
    if (car >= 0) {
        set_shown(join1, false);
        set_shown(join2, true);
        // A towing level without an entry in JoinCars is logged and goes on without the car.
        if (size_t(car) < JoinCars.size()) set_shown(JoinCars[size_t(car)], true);
        else log_error("GamePlay: no towed car for level " + std::to_string(LevelCheck));
    }
    const std::string own = size_t(LevelCheck) < Instructions.size() ? Instructions[size_t(LevelCheck)] : std::string();
    // The level's own text comes first; only an empty or absent one falls back to the towing or
    // the driving text.
    if (InsText) InsText->set_text(!own.empty() ? own : car >= 0 ? towing_text : driving_text);
}

void GamePlay::update() {
    // Aims at "P1" until the first gate is taken, then at whatever next_checkpoint() made the
    // target. With no target the arrow keeps its last direction.
    if (ArrowOn && Arrow && target) Arrow->look_at(target->position());
    if (StopCo(engine())) stop_routine("TimerCo");
}

void GamePlay::refresh_progress() {
    if (CheckText) CheckText->set_text(std::to_string(counter) + " / " + std::to_string(count));
}

// Moves the route on by one step. With 5 steps, taking the last turns i from 4 into 5 and returns
// early, leaving i one past the end; the callers' range checks count on that. With aim_arrow false
// the old target stays, for callers that hide the arrow.
void GamePlay::next_checkpoint(bool aim_arrow) {
    ++i;
    if (i >= TotalCheckPoints) {
        log_info("AllCollected");
        return;
    }
    Object* next = CheckPoint[size_t(i)].get();
    if (aim_arrow) target = Ref<Object>(next);
    if (next) next->set_active(true);
}

void GamePlay::on_trigger_enter(Object& other) {
    // The truck can still roll through gates while an ending plays, and those no longer count.
    if (ending.ended()) return;
    Engine& e = engine();
    if (other.compare_tag("CheckPoints")) {
        // Guards the index used below: past the last step, a gate changes nothing.
        if (i >= int(CheckPoint.size())) return;
        if (Source && CpSound) Source->play_one_shot(CpSound);
        // Before the destroy, since it reads the gate's place and collider.
        celebrate(other);
        e.destroy(&other);
        ++counter;
        refresh_progress();
        // The step at i goes too, as the object that was touched need not be the listed one
        // itself.
        if (Object* cp = CheckPoint[size_t(i)].get()) e.destroy(cp);
        next_checkpoint(true);
    } else if (other.compare_tag("CheckPoint2")) {
        celebrate(other);
        // From this gate on there is no arrow: it is hidden, and update() no longer turns it. Only
        // start() sets the flag again.
        ArrowOn = false;
        ++counter;
        refresh_progress();
        e.destroy(&other);
        set_shown(Arrow, false);
        next_checkpoint(false);
    } else if (other.compare_tag("EndPoint")) {
        ++counter;
        refresh_progress();
        e.destroy(&other);
        // Only the completion moves the frontier, and only from the level that was it.
        if (win()) start_routine("Complete", Complete());
    } else if (other.compare_tag("Water")) {
        enter_water();
    }
}

// The scene's effect player, when it has one, bursts its first effect where a gate was taken:
// in the middle of its trigger, which spans the gate's opening, rather than at its feet.
void GamePlay::celebrate(const Object& gate) {
    EffectsManager* fx = EffectsManager::Instance(engine());
    if (!fx) return;
    const auto* trigger = gate.get_component<Collider>();
    // The collider's center is in the gate's own space and has to be carried into the world. A
    // gate without a collider bursts at its position.
    fx->PlayEffect(0, trigger ? gate.transform_point(trigger->center) : gate.position());
}

// Water met as a solid body ends the level just as a water trigger does.
void GamePlay::on_collision_enter(const Collision& contact) {
    if (contact.other && contact.other->compare_tag("Water")) enter_water();
}

void GamePlay::enter_water() {
    // Here fail is true while water may still end the level. The first contact clears it, so a
    // trigger and a collision from the same plunge make one failure.
    if (!fail) return;
    fail = false;
    fail_level(water_text);
}

// Compares identity, not tags. Once the route is finished i is out of range and no object matches.
bool GamePlay::is_current_step(const Object& o) const {
    return i < int(CheckPoint.size()) && CheckPoint[size_t(i)].get() == &o;
}

void GamePlay::on_trigger_stay(Object& other) {
    if (!other.compare_tag("Bus_Park") || ending.ended()) return;
    // A bay with lines to fit counts only the time the truck stands inside them.
    if (const auto* lines = other.get_component<ParkingBay>(); lines && !lines->holds(object())) return;
    // The sum runs over all bays: 1.2 s spent in an open bay leaves a little over 0.8 s to stand
    // in the one that parks.
    time += engine().time().fixed_delta_time;
    // Only the bay the route has reached parks the truck; an open bay on the way (not one of the
    // counted steps) adds its time and nothing else.
    if (!(time > 2.0f) || !is_current_step(other)) return;
    // The truck is put on its marker first and frozen second, so that it is held exactly there.
    if (!TruckSetPos.empty())
        if (Object* p = TruckSetPos[size_t(stored_level(TruckSetPos.size(), "TruckSetPos"))].get()) {
            object().set_position(p->position());
            object().set_rotation(p->rotation());
        }
    freeze_vehicle();
    ++counter;
    refresh_progress();
    // With the bay gone and i moved on, a further stay call cannot count this step again.
    engine().destroy(&other);
    set_shown(Arrow, false);
    next_checkpoint(false);
    start_routine("PlayerWait", PlayerWait());
}

// Nothing in this class releases the body again, so a truck that has parked stays held. A vehicle
// without a Rigidbody is left alone.
void GamePlay::freeze_vehicle() {
    if (auto* rb = get_component<Rigidbody>()) {
        rb->set_kinematic(true);
        rb->freeze_all();
    }
}

namespace {
// Accepts null, because join1 may be unset or have gone during a wait.
void enable_animator(Object* o) {
    if (!o) return;
    if (auto* a = o->get_component<Animator>()) a->set_enabled(true);
}
}  // namespace

// Plays the hitching after parking: join1, hidden on towing levels until now, appears after 2 s
// with its animation, and its first child's animation follows at 3.5 s.
Routine GamePlay::PlayerWait() {
    co_await wait_seconds(2);
    set_shown(join1, true);
    set_shown(CameraView, true);
    enable_animator(join1.get());
    co_await wait_seconds(1.5f);
    enable_animator(join1 ? join1->child(0) : nullptr);
    co_await wait_seconds(1);
}

// The level's buttons call every pickup's controller; only the one on the road answers.
void GamePlay::InstExit() {
    // The activity test comes first, so a vehicle that is not in play never reaches start_drive().
    // A refused start leaves the panel up and begins no countdown.
    if (!is_active_and_enabled() || !start_drive()) return;
    set_shown(InstructionPanel, false);
    start_routine("TimerCo", TimerCo());
}

Routine GamePlay::TimerCo() {
    // Stopping the routine abandons it at this wait, so the failure below is reached only when the
    // time has really run out.
    co_await count_down(engine(), LevelTime, TimerText);
    fail_level(time_text);
}

void GamePlay::CameraChange() {
    if (!is_active_and_enabled()) return;
    // On foot the walker's camera is the one drawn: the button changes the walker's view.
    if (auto* walker = engine().find_component<ThirdScript>()) return walker->ChangeView();
    // cam names the view now shown, and each press hides that one and shows the next: 0, 1, 2,
    // then 0 again.
    switch (cam) {
        case 0: set_shown(DriveCamera, false); set_shown(Camera1, true); cam = 1; break;
        case 1: set_shown(Camera1, false); set_shown(Camera2, true); cam = 2; break;
        default: set_shown(DriveCamera, true); set_shown(Camera2, false); cam = 0; break;
    }
}

// Steer and Tilt are mirror images: after either call one of the two objects is shown and the
// other hidden.
void GamePlay::Steer() {
    if (!is_active_and_enabled()) return;
    set_shown(ster, false);
    set_shown(tillt, true);
}

void GamePlay::Tilt() {
    if (!is_active_and_enabled()) return;
    set_shown(ster, true);
    set_shown(tillt, false);
}

void GamePlay::OnLevelComplete() {
    // win() has a lasting effect, so it is asked only once the controller is known to be active.
    if (is_active_and_enabled() && win()) start_routine("Complete", Complete());
}

void GamePlay::OnGameOver() {
    if (is_active_and_enabled()) fail_level({});
}

bool GamePlay::win() {
    if (!end_as(LevelEnd::State::won)) return false;
    // Stopped at once instead of at the next update(), so time cannot run out on a level already
    // won.
    stop_routine("TimerCo");
    return true;
}

// Does not start Complete(): the caller runs its own finish. The step is counted after win(), so a
// second touch leaves the progress alone.
bool GamePlay::reach_finish_marker() {
    if (!win()) return false;
    ++counter;
    refresh_progress();
    return true;
}

void GamePlay::fail_level(std::string reason) {
    if (!end_as(LevelEnd::State::lost, std::move(reason), FailText.get())) return;
    stop_routine("TimerCo");
    start_routine("Failed", Failed());
}

Object* GamePlay::level_root() const { return size_t(LevelCheck) < Level.size() ? Level[size_t(LevelCheck)].get() : nullptr; }

Routine GamePlay::Complete() {
    Engine& e = engine();
    AudioListener::set_volume(e, 0);
    freeze_vehicle();
    set_shown(Arrow, false);
    set_shown(CameraView, true);
    StopCo(engine()) = true;
    stop_routine("TimerCo");
    co_await wait_seconds(1.5f);
    co_await show_completion(e, LevelCheck, is_last_level(), NextBtn, LevelCompletePanel, this);
    // Set last, once the result is up. GhostTruck reads it as the sign that a run without a record
    // will not get one any more.
    ending.shown = true;
}

Routine GamePlay::Failed() {
    Engine& e = engine();
    AudioListener::set_volume(e, 0);
    StopCo(engine()) = true;
    co_await wait_seconds(0.5f);
    freeze_vehicle();
    co_await wait_seconds(2);
    set_shown(GameOverPanel, true);
    co_await wait_seconds(1);
    AudioListener::set_volume(e, 0);
    e.set_time_scale(frozen_time_scale);
    ending.shown = true;
}
