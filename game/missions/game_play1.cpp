/*
 * Runs a drive against the clock, interrupted by timed advertisement breaks. start() places the
 * vehicle and sets up its surroundings, InstExit() starts the countdown and books the first break,
 * and each break books the next when it is over. ADS is true while the drive is open; end_level()
 * clears it on the first outcome and takes down any break, pending or running. A result routine
 * then pays or fails the drive, shows its panel, logs the outcome and stops time. Leaving early
 * makes on_destroy() do what remains, with one-time flags preventing repeats.
 */
#include "game/missions/game_play1.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/asset_codecs.h"
#include "engine/net/net_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "game/flow/coins.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/level_common.h"
#include "kits/analytics/analytics.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

namespace {
// Seconds from START to the first break, and from the end of one break to the next. A break lasts
// 5 s, so with the first at 40 s the truck is free again at 45 s and the second begins at 95 s.
constexpr float first_break = 40, next_break = 50;
}  // namespace

void GamePlay1::reflect(TypeBuilder<GamePlay1> t) {
    t.name("GamePlay1")
        .field("Level", &GamePlay1::Level)
        .field("SetLevelTime", &GamePlay1::SetLevelTime)
        .field("PlayerStartingPoint", &GamePlay1::PlayerStartingPoint)
        .field("TimerImg", &GamePlay1::TimerImg)
        .field("TimerText", &GamePlay1::TimerText)
        .field("RainParticles", &GamePlay1::RainParticles)
        .field("Snow_Partical", &GamePlay1::Snow_Partical)
        .field("Control_Left", &GamePlay1::Control_Left)
        .field("Control_Right", &GamePlay1::Control_Right)
        .field("PlayPannel", &GamePlay1::PlayPannel)
        .field("WinEffect", &GamePlay1::WinEffect)
        .field("WinSound", &GamePlay1::WinSound)
        .field("Source", &GamePlay1::Source)
        .field("LevelCompletePanel", &GamePlay1::LevelCompletePanel)
        .field("LevelFailPanel", &GamePlay1::LevelFailPanel)
        .field("NextBtn", &GamePlay1::NextBtn)
        .field("LoadingAds", &GamePlay1::LoadingAds)
        .field("AdBreak_Pannel", &GamePlay1::AdBreak_Pannel)
        .field("InstructionPanel", &GamePlay1::InstructionPanel)
        .field("InsText", &GamePlay1::InsText)
        .field("FailText", &GamePlay1::FailText)
        .field("RewardText", &GamePlay1::RewardText)
        .field("CoinsText", &GamePlay1::CoinsText)
        .method("InstExit", &GamePlay1::InstExit)
        .method("OnLevelComplete", &GamePlay1::OnLevelComplete)
        .method("OnGameComplete", &GamePlay1::OnGameComplete)
        .method("OnGameOver", &GamePlay1::OnGameOver)
        .method("SetAdTimmer", &GamePlay1::SetAdTimmer);
}

void GamePlay1::start() {
    Prefs& prefs = engine().prefs();
    // Opens the drive: while this is true, triggers count and breaks may begin.
    ADS = true;
    engine().set_time_scale(1);
    // The result sequences leave the sound at 0, so the player's setting is applied afresh.
    restore_volume();
    StopCo(engine()) = false;

    LevelCheck = stored_level(Level.size(), "Level");
    for (int i = 0; i <= LevelCheck && i < int(Level.size()); ++i) set_shown(Level[size_t(i)], false);
    // A level without a starting point leaves the vehicle where the scene put it.
    if (size_t(LevelCheck) < PlayerStartingPoint.size() && PlayerStartingPoint[size_t(LevelCheck)]) {
        const Object& p = *PlayerStartingPoint[size_t(LevelCheck)];
        object().set_position(p.position());
        object().set_rotation(p.rotation());
        // The physics body is moved along with the object, so the two agree from the first step.
        if (auto* body = get_component<Rigidbody>()) body->move_to(p.position(), p.rotation());
    }
    if (size_t(LevelCheck) < Level.size()) set_shown(Level[size_t(LevelCheck)], true);
    LevelTime = size_t(LevelCheck) < SetLevelTime.size() ? SetLevelTime[size_t(LevelCheck)] : 0;
    set_shown(TimerImg, true);
    if (TimerText) TimerText->set_text(std::to_string(LevelTime));  // the full time until START

    apply_control_mode(engine(), keys::Control.get(prefs));

    const int weather = keys::Weather.get(prefs);
    // 1 brings rain and 2 snow; any other stored value hides both.
    set_shown(RainParticles, weather == 1);
    set_shown(Snow_Partical, weather == 2);

    if (online()) log_event(analytics::event_level_start);
    if (InstructionPanel) {
        set_shown(InstructionPanel, true);
        if (InsText) InsText->set_text("REACH THE FINISH\nIN " + std::to_string(LevelTime) + " SECONDS");
    } else {
        // With no panel there is no START button to wait for, so the drive begins right here.
        InstExit();
    }
}

// START: the clock runs and the first break is counted from here.
void GamePlay1::InstExit() {
    // start_drive() is reached only by an active controller, and a refusal means that neither a
    // countdown nor a break is started.
    if (!is_active_and_enabled() || !start_drive()) return;
    set_shown(InstructionPanel, false);
    start_routine("TimerCo", TimerCo());
    schedule_break(first_break);
}

void GamePlay1::update() {
    if (StopCo(engine())) stop_routine("TimerCo");
}

void GamePlay1::on_trigger_enter(Object& other) {
    // After the first outcome the goal and the fail zones are dead, even if the truck rolls into
    // them.
    if (!ADS) return;
    if (other.tag() == "Fail") {
        fail_level(fail_zone_text);
    } else if (other.tag() == "Finish") {
        OnLevelComplete();
        engine().destroy(&other);
    }
}

void GamePlay1::OnLevelComplete() {
    // Buttons may call this as well as the goal, so the test is what keeps a drive from being paid
    // twice.
    if (!end_level(LevelEnd::State::won)) return;
    stop_routine("TimerCo");
    start_routine("Complete_Game", Complete_Game());
}

void GamePlay1::OnGameOver() { fail_level({}); }

// The countdown is not stopped here: Failed() raises StopCo and update() then stops it.
void GamePlay1::fail_level(std::string reason) {
    if (end_level(LevelEnd::State::lost, std::move(reason))) start_routine("Failed", Failed());
}

// A break already running stops where it is: the ad it asked for may still show, but it no
// longer gives the truck back, turns the sound up or asks for another.
bool GamePlay1::end_level(LevelEnd::State state, std::string reason) {
    if (!end_as(state, std::move(reason), FailText.get())) return false;
    ADS = false;
    // A break is either waiting in the invoke or running as a routine, so both have to be stopped.
    // One cut short never reaches hold_clock(false); time_used() allows for that.
    cancel_break();
    stop_routine("AdBreakCoRoutine");
    set_shown(AdBreak_Pannel, false);
    set_shown(LoadingAds, false);
    return true;
}

Object* GamePlay1::level_root() const { return size_t(LevelCheck) < Level.size() ? Level[size_t(LevelCheck)].get() : nullptr; }

void GamePlay1::SetAdTimmer() {
    // A call that arrives after the ending does nothing.
    if (ADS) start_routine("AdBreakCoRoutine", AdBreakCoRoutine());
}

void GamePlay1::schedule_break(float seconds) {
    // The name is the key that cancel_break() cancels by, so the two strings have to stay the
    // same.
    invoke("SetAdTimmer", seconds, [this] { SetAdTimmer(); });
}

Routine GamePlay1::TimerCo() {
    // The countdown is given the address of Timmer_Flag, so hold_clock() can make it stand without
    // stopping the routine.
    co_await count_down(engine(), LevelTime, TimerText, &Timmer_Flag);
    fail_level(time_text);
}

// Safe to call twice with the same value: stood_since_ is set only when no hold is running and
// added up only when one is. Held at 40 s and let go at 45 s, it adds 5 to stood_.
void GamePlay1::hold_clock(bool held) {
    Timmer_Flag = !held;
    const double now = engine().time().time;
    if (held && stood_since_ < 0) stood_since_ = now;
    if (!held && stood_since_ >= 0) {
        stood_ += now - stood_since_;
        stood_since_ = -1;
    }
}

// Takes the breaks out of the base's time. If that is 96 s, with one full break of 5 s and a
// second that began 1 s before the ending, the result is 96 - 5 - 1 = 90 s. Zero or less is passed
// on as it came.
double GamePlay1::time_used() const {
    double t = LevelController::time_used();
    if (t <= 0) return t;
    t -= stood_;
    if (stood_since_ >= 0) t -= ending.at - stood_since_;  // ended inside a break
    return t;
}

// The clock stands from the first moment, with the panel as notice; the sound and the truck are
// stopped 2 s later, just before the advertisement. Everything is given back in the second half,
// and only then is the next break booked.
Routine GamePlay1::AdBreakCoRoutine() {
    hold_clock(true);
    set_shown(AdBreak_Pannel, true);
    co_await wait_seconds(2);
    set_shown(LoadingAds, true);
    set_volume(0);
    hold_vehicle(true);
    co_await wait_seconds(2);
    if (ads()) ads()->ShowInterstitial();
    co_await wait_seconds(1);
    restore_volume();
    hold_vehicle(false);
    set_shown(AdBreak_Pannel, false);
    set_shown(LoadingAds, false);
    hold_clock(false);
    schedule_break(next_break);
}

Routine GamePlay1::Complete_Game() {
    Prefs& prefs = engine().prefs();
    cancel_break();
    set_shown(Control_Left, false);
    set_shown(Control_Right, false);
    set_shown(PlayPannel, false);
    set_shown(WinEffect, true);
    if (Source && WinSound) Source->play_one_shot(WinSound);
    const int level = LevelCheck;
    // Read before the reward is added, as the panel counts up from the old balance.
    const int balance_before = keys::TotalCoins.get(prefs);
    // The reward, and the next drive opened when this one was the frontier, in one commit: a
    // drive paid with the next one still locked would pay again on its replay.
    prefs.transaction([&] {
        keep_best_time();
        // Every completion pays by level: the first 100, the third 300.
        coins::add(prefs, reward(level));
        // Only the frontier moves: with 2 stored, finishing level 2 stores 3, while a replay of
        // level 1 changes nothing.
        if (keys::MissionTimed.get(prefs) == level) keys::MissionTimed.set(prefs, level + 1);
    });
    StopCo(engine()) = true;
    stop_routine("TimerCo");
    if (is_last_level()) set_shown(NextBtn, false);
    if (RewardText) RewardText->set_text("+" + std::to_string(reward(level)) + " COINS");
    if (CoinsText) CoinsText->set_text(std::to_string(balance_before));
    co_await wait_seconds(0.8f);
    // The truck coasts for 0.8 s past the goal before it is held.
    hold_vehicle(true);
    co_await wait_seconds(2.2f);
    set_volume(0);
    set_shown(WinEffect, false);
    // Started as its own routine, so the coins count while the panel's waits go on.
    start_routine("CountCoins", CountCoins(balance_before));
    co_await ResultPanel(LevelCompletePanel);
    log_outcome();
    // Comes after ResultPanel(), whose waits would not end with the level's time standing.
    engine().set_time_scale(frozen_time_scale);
    ending.shown = true;
}

// The truck is held after 0.5 s, the panel opens at 2.5 s and, with the 3 s that ResultPanel()
// takes, time stops at 5.5 s.
Routine GamePlay1::Failed() {
    cancel_break();
    set_volume(0);
    StopCo(engine()) = true;
    co_await wait_seconds(0.5f);
    hold_vehicle(true);
    co_await wait_seconds(2);
    co_await ResultPanel(LevelFailPanel);
    set_volume(0);
    log_outcome();
    engine().set_time_scale(frozen_time_scale);
    ending.shown = true;
}

// The result panel with the banner, and an interstitial behind the loading overlay.
Routine GamePlay1::ResultPanel(Ref<Object> panel) {
    set_shown(panel, true);
    set_shown(LoadingAds, true);
    if (ads()) ads()->ShowBottomRightLargeBanner();
    co_await wait_seconds(2);
    // Goes through the one-time flag, so leaving the scene later does not ask again.
    show_result_interstitial();
    co_await wait_seconds(1);
    set_shown(LoadingAds, false);
}

// Real time: the panel's count goes on once the level's time stands.
Routine GamePlay1::CountCoins(int from) {
    if (!CoinsText) co_return;
    const int to = keys::TotalCoins.get(engine().prefs());
    constexpr int steps = 30;  // over about a second
    for (int k = 1; k < steps; ++k) {
        // The product is formed in 64 bits so that a large balance cannot overflow. From 500 to
        // 800, step 10 of 30 shows 500 + 300 * 10 / 30 = 600.
        CoinsText->set_text(std::to_string(from + std::int64_t(to - std::int64_t(from)) * k / steps));
        co_await wait_realtime(1.0f / steps);
    }
    // The loop stops one step short, and the exact balance is written here.
    CoinsText->set_text(std::to_string(to));
}

void GamePlay1::show_result_interstitial() {
    if (interstitial_asked_) return;
    // Marked before looking for an ad service, so the one request counts as made even when there
    // is none.
    interstitial_asked_ = true;
    if (ads()) ads()->ShowInterstitial();
}

void GamePlay1::on_destroy() {
    // A drive left before any outcome logs no result and shows no advertisement.
    if (!ending.ended()) return;
    show_result_interstitial();
    log_outcome();
}

// The SDK's own event, then ours with the level number (from 1) as a parameter and in a name;
// once per outcome, and only online.
void GamePlay1::log_outcome() {
    if (events_logged_ || !ending.ended()) return;
    // Set before the connection is tested: an outcome reached offline is dropped, not logged
    // later.
    events_logged_ = true;
    if (!online()) return;
    const bool won = ending.won();
    const std::string n = std::to_string(LevelCheck + 1);
    log_event(won ? analytics::event_level_up : analytics::event_level_end);
    if (auto* kit = engine().system<analytics::Analytics>()) kit->log_event(won ? "LevelComplete" : "LevelFail", "Level " + n, 1);
    log_event((won ? "GameComplete " : "GameFail ") + n);
}

void GamePlay1::set_volume(float v) { AudioSystem::of(engine()).set_listener_volume(v); }
// Reads the setting at each call, so a change made during the drive is respected.
void GamePlay1::restore_volume() { set_volume(keys::Sound.get(engine().prefs())); }

// Held: kinematic with every axis frozen, so an ad or a result panel cannot find it rolled away.
void GamePlay1::hold_vehicle(bool held) {
    auto* body = get_component<Rigidbody>();
    // Without a body there is nothing to hold, and the sequences go on unhindered.
    if (!body) return;
    body->set_kinematic(held);
    if (held) body->freeze_all();
    else body->release_all();
}

bool GamePlay1::online() {
    const auto* net = engine().system<net::Net>();
    // A missing network system counts as offline.
    return net && net->reachability.reachable();
}

void GamePlay1::log_event(std::string_view name) {
    // Events are dropped silently when the engine has no analytics system.
    if (auto* kit = engine().system<analytics::Analytics>()) kit->log_event(name);
}
