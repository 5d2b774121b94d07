/*
 * Steers the active player vehicle through the children of "Route" and reports one LevelOutcome.
 * start() collects the waypoints; each fixed_update() then looks up the vehicle's GamePlay1, notes
 * the begin and end times, checks the result panels and, failing those, steers. finish() sets
 * done_, after which fixed_update() does nothing.
 */
#include "game/missions/timed_autopilot.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/level_common.h"
#include "game/missions/game_play1.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

GamePlay1* TimedAutopilot::controller() const {
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    return v ? v->get_component<GamePlay1>() : nullptr;
}

void TimedAutopilot::start() {
    if (Object* r = engine().find("Route"))
        for (Object* c : r->children()) route_.push_back(c->ref());
    if (route_.empty()) log_error("Autopilot: the level has no route to drive");
}

void TimedAutopilot::finish(GamePlay1& gp, bool completed) {
    done_ = true;
    outcome_.completed = completed;
    outcome_.level = keys::Level.get(engine().prefs());
    // A LevelCheck outside SetLevelTime gives a limit of 0; a negative one turns into a huge
    // size_t and fails the same test.
    outcome_.time_limit = size_t(gp.LevelCheck) < gp.SetLevelTime.size() ? gp.SetLevelTime[size_t(gp.LevelCheck)] : 0;
    // Breaks included: the drive's whole length from the start to the end of the countdown.
    outcome_.time_used = ended_ - began_;
    outcome_.reason = completed ? "" : gp.LevelTime <= 0 ? "the time ran out" : "the truck drove into a fail zone";
    if (on_done) on_done(outcome_);
}

void TimedAutopilot::fixed_update() {
    GamePlay1* gp = controller();
    if (!gp || done_) return;
    const double now = engine().time().time;
    if (began_ < 0) began_ = now;
    if (!gp->ADS && ended_ < 0) ended_ = now;
    if (shown(gp->LevelCompletePanel)) return finish(*gp, true);
    if (shown(gp->LevelFailPanel)) return finish(*gp, false);
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    if (!v || !gp->ADS) return;
    // Several waypoints can be passed in one step: with the next three at 3, 4 and 20 metres,
    // next_ moves on by two.
    while (next_ < route_.size() && (!route_[next_] || flat_distance(route_[next_]->position(), v->object().position()) < 5.0f))
        ++next_;
    kits::vehicle::DriveInput in;
    // Past the last waypoint the truck stays braked until a result panel shows.
    if (next_ >= route_.size()) {
        in.brake = 1;
        in.handbrake = true;
    } else {
        Object& w = *route_[next_];
        Vec3 ahead = w.forward();
        // The heading wanted at a waypoint points to the one after it; the last waypoint uses its
        // own forward direction.
        if (next_ + 1 < route_.size() && route_[next_ + 1]) ahead = route_[next_ + 1]->position() - w.position();
        kits::vehicle::Autopilot steering;
        steering.cruise_speed = cruise_speed;
        steering.corner_speed = corner_speed;
        in = steering.steer_towards(*v, w.position(), ahead);
    }
    v->set_external_input(in);
}
