/*
 * Plays a timed level without a player. At start it collects the waypoints under "Route"; each
 * physics step then presses START if needed, moves past the waypoints already reached and feeds
 * steering input to the player's vehicle. The per-frame update watches for the ending and reports
 * the outcome once, after which done_ stops both loops.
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

// Looked up afresh on each call, so a change of active vehicle is followed; null when there is no
// vehicle or it has no timed controller.
GamePlay1* TimedAutopilot::controller() const {
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    return v ? v->get_component<GamePlay1>() : nullptr;
}

void TimedAutopilot::start() {
    if (Object* r = engine().find("Route"))
        for (Object* c : r->children()) route_.push_back(c->ref());
    if (route_.empty()) log_error("Autopilot: the level has no route to drive");
}

// The drive from START to the moment the level ended, less its advertisement breaks.
void TimedAutopilot::finish(const GamePlay1& gp) {
    done_ = true;
    outcome_ = outcome_of(gp, gp.SetLevelTime);
    if (on_done) on_done(outcome_);
}

// Per frame: at the end of a sequence the time scale stands, and physics steps stop with it.
void TimedAutopilot::update() {
    GamePlay1* gp = controller();
    if (gp && !done_ && gp->ending.shown) finish(*gp);
}

void TimedAutopilot::fixed_update() {
    GamePlay1* gp = controller();
    if (!gp || done_ || gp->ending.ended()) return;
    if (!gp->drive_started()) gp->InstExit();
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    if (!v) return;
    // Waypoints that are gone or nearer than 5 m are passed, several in one step if need be. next_
    // never goes back, so a missed turn does not return to an earlier point.
    while (next_ < route_.size() && (!route_[next_] || flat_distance(route_[next_]->position(), v->object().position()) < 5.0f))
        ++next_;
    kits::vehicle::DriveInput in;
    // Past the last waypoint, or with an empty route, the vehicle is held on both brakes.
    if (next_ >= route_.size()) {
        in.brake = 1;
        in.handbrake = true;
    } else {
        Object& w = *route_[next_];
        Vec3 ahead = w.forward();
        // The heading to leave a waypoint with points at the next one; the last waypoint uses its
        // own forward direction.
        if (next_ + 1 < route_.size() && route_[next_ + 1]) ahead = route_[next_ + 1]->position() - w.position();
        kits::vehicle::Autopilot steering;
        steering.cruise_speed = cruise_speed;
        steering.corner_speed = corner_speed;
        in = steering.steer_towards(*v, w.position(), ahead);
    }
    v->set_external_input(in);
}
