/*
 * Keeps a level's single ending and its drive clock. Until start_drive stamps the start time, each
 * physics step holds the truck on the handbrake; from then on the step tests the truck's position
 * against the drivable area, until end_as records the first ending. The used time needs both
 * stamps, and the best time is kept from it on a win only. The two routines run on game time: one
 * counts the clock down, the other saves the progress before it shows the completion panel.
 */
#include "game/missions/level_common.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/drivable_area.h"
#include "game/missions/game_play.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/vehicle_kit.h"

using kits::vehicle::MobileInputMode;

// Refusing State::playing keeps `at` and `reason` from being stamped on a level that still runs.
bool LevelEnd::end(State s, double now, std::string why) {
    if (ended() || s == State::playing) return false;
    state = s;
    at = now;
    reason = std::move(why);
    return true;
}

int LevelController::stored_level(std::size_t count, std::string_view array) const {
    const int level = keys::Level.get(engine().prefs());
    // With 5 entries 0 to 4 pass, while -1 and 5 end as entry 0. With no entries the result is
    // still 0, so a caller has to rule out an empty array before indexing.
    if (level >= 0 && std::size_t(level) < count) return level;
    engine::log_error(object().name() + ": \"Level\" " + std::to_string(level) + " has no entry in " + std::string(array) +
                      " (" + std::to_string(count) + " entries); entry 0 is used");
    return 0;
}

bool LevelController::start_drive() {
    if (drive_started()) return false;
    started_at_ = engine().time().time;
    return true;
}

bool LevelController::end_as(LevelEnd::State state, std::string reason, engine::Text* fail_line) {
    // Every effect below waits on this test, so a second loss neither logs nor replaces the reason
    // on the panel.
    if (!ending.end(state, engine().time().time, std::move(reason))) return false;
    if (ending.won()) return true;
    engine::log_info(ending.reason.empty() ? "Level failed" : "Level failed: " + ending.reason);
    if (fail_line && !ending.reason.empty()) fail_line->set_text(ending.reason);
    return true;
}

// START at 12 s and an ending at 75.5 s give 63.5.
double LevelController::time_used() const { return drive_started() && ending.ended() ? ending.at - started_at_ : 0; }

void LevelController::keep_best_time() {
    if (!ending.won() || level_set.empty() || run_record) return;
    run_record = best_times::record(engine().prefs(), level_set, LevelCheck, static_cast<float>(time_used()), time_limit());
}

void LevelController::fixed_update() {
    if (ending.ended()) return;
    if (!drive_started()) {
        // Held on the handbrake with no throttle: the player's keys do nothing until START.
        if (auto* v = get_component<kits::vehicle::VehicleController>()) v->set_external_input({.handbrake = true});
        return;
    }
    const engine::Object* root = level_root();
    const auto* area = root ? root->get_component<DrivableArea>() : nullptr;
    if (!area) return;
    const std::string_view why = area->outside(object().position());
    if (!why.empty()) fail_level(std::string(why));
}

LevelController* level_controller(engine::Engine& engine) { return engine.find_component<LevelController>(); }

engine::Object* player_vehicle_object(engine::Engine& engine) {
    auto* v = kits::vehicle::VehicleKit::of(engine).active_player_vehicle();
    return v ? &v->object() : nullptr;
}

bool player_vehicle_parked(engine::Engine& engine) {
    engine::Object* v = player_vehicle_object(engine);
    auto* rb = v ? v->get_component<engine::Rigidbody>() : nullptr;
    return rb && rb->is_kinematic && !GamePlay::StopCo(engine);
}

engine::Routine count_down(engine::Engine& engine, int& seconds, engine::Ref<engine::Text> text, const bool* counting) {
    double next = engine.time().time;
    while (seconds > 0) {
        // `next` is a deadline, not a delay: from 10.0 the first is 11.0, and after waking at
        // 11.02 the next wait is 0.98 s.
        next += 1;
        co_await engine::wait_seconds(float(next - engine.time().time));
        // The deadline has already moved on, so a paused second is dropped and not made up later.
        if (counting && !*counting) continue;
        if (text) text->set_text(std::to_string(seconds));
        --seconds;
    }
}

engine::Routine show_completion(engine::Engine& engine, int level, bool last_level, engine::Ref<engine::Object> next_button,
                                engine::Ref<engine::Object> panel, LevelController* played) {
    if (last_level) set_shown(next_button, false);
    // Each set moves its own frontier: "MissionCheck", "MissionPark" or "MissionStunt".
    engine::Prefs& prefs = engine.prefs();
    const keys::IntKey& frontier = keys::FrontierOf(keys::LevelSet.get(prefs));
    // Read before the transaction moves the frontier. With the frontier at 4, finishing level 4
    // makes it 5, while a replay of level 2 changes nothing and skips the 3 s wait.
    const bool opens_next = frontier.get(prefs) == level;
    prefs.transaction([&] {
        if (played) played->keep_best_time();
        if (opens_next) frontier.set(prefs, level + 1);
    });
    if (opens_next) {
        engine::log_info(std::to_string(level + 1) + " is the next mission ");
        co_await engine::wait_seconds(3);
    }
    set_shown(panel, true);
    co_await engine::wait_seconds(1);
    // Last, because the waits above run on scaled time: at this scale one second would take 10,000
    // real ones.
    engine.set_time_scale(frozen_time_scale);
}

bool apply_control_mode(engine::Engine& engine, int control) {
    static constexpr MobileInputMode modes[] = {MobileInputMode::steering_wheel, MobileInputMode::gyro,
                                                MobileInputMode::touch_screen};
    // The bound has to match the table, which is indexed by `control` directly.
    if (control < 0 || control > 2) return false;
    kits::vehicle::VehicleKit::of(engine).set_mobile_input_mode(modes[control]);
    return true;
}
