#include "game/missions/level_autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scenes/registry.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/game_play.h"
#include "game/missions/level_common.h"
#include "game/missions/on_foot.h"
#include "kits/vehicle/autopilot.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

void LevelAutopilot::reflect(TypeBuilder<LevelAutopilot> t) {
    t.name("LevelAutopilot")
        .field("cruise_speed", &LevelAutopilot::cruise_speed)
        .field("tow_speed", &LevelAutopilot::tow_speed);
}

GamePlay* LevelAutopilot::controller() const {
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    return v ? v->get_component<GamePlay>() : nullptr;
}

void LevelAutopilot::start() {
    if (Object* r = engine().find("Route"))
        for (Object* c : r->children()) route_.push_back(c->ref());
    if (route_.empty()) log_error("Autopilot: the level has no route to drive");
}

LevelOutcome outcome_of(const LevelController& level, const std::vector<int>& time_limits) {
    LevelOutcome o;
    o.completed = level.ending.won();
    o.level = level.LevelCheck;
    o.time_limit = size_t(level.LevelCheck) < time_limits.size() ? time_limits[size_t(level.LevelCheck)] : 0;
    o.time_used = level.time_used();
    if (!o.completed) o.reason = level.ending.reason.empty() ? "the level failed" : level.ending.reason;
    return o;
}

void LevelAutopilot::finish(const GamePlay& gp) {
    done_ = true;
    outcome_ = outcome_of(gp, gp.SetLevelTime);
    Input::of(engine()).feed_axis("Vertical", 0);
    Input::of(engine()).feed_axis("Mouse X", 0);
    if (on_done) on_done(outcome_);
}

void LevelAutopilot::fixed_update() {
    GamePlay* gp = controller();
    if (!gp || done_ || gp->ending.ended()) return;
    if (!gp->drive_started()) {
        if (shown(gp->InstructionPanel) && engine().time().time < close_instructions_after) return;
        gp->InstExit();
    }
    drive(*gp);
}

void LevelAutopilot::drive(GamePlay& gp) {
    auto* v = kits::vehicle::VehicleKit::of(engine()).active_player_vehicle();
    if (!v) return;
    Object& car = v->object();
    if (player_vehicle_parked(engine())) return;  // out of the truck from here on
    // The route points the truck has passed, by distance; a bay holds it until it parks.
    while (next_ < route_.size()) {
        Object* w = route_[next_].get();
        if (!w || w->name() == "walk") {
            ++next_;
            continue;
        }
        const bool stop_here = w->name() == "bay";
        if (!stop_here && flat_distance(w->position(), car.position()) < 4.5f) {
            ++next_;
            continue;
        }
        break;
    }
    kits::vehicle::Autopilot steering;
    const bool towing = gp.is_towing();
    steering.cruise_speed = towing ? tow_speed : cruise_speed;
    steering.corner_speed = towing ? 5.0f : 7.0f;
    kits::vehicle::DriveInput in;
    if (next_ >= route_.size()) {
        in.brake = 1;
        in.handbrake = true;
    } else {
        Object* w = route_[next_].get();
        const bool bay = w->name() == "bay";
        Vec3 ahead = w->forward();
        for (size_t k = next_ + 1; k < route_.size(); ++k)
            if (Object* n = route_[k].get(); n && n->name() != "walk") {
                ahead = n->position() - w->position();
                break;
            }
        if (bay) {
            steering.cruise_speed = std::min(steering.cruise_speed, 8.0f);
            steering.corner_speed = 0.5f;
        }
        in = steering.steer_towards(*v, w->position(), ahead);
        if (bay && flat_distance(w->position(), car.position()) < 1.5f) {
            in = {};  // in the bay: stand still until the truck is parked
            in.brake = v->forward_speed() > 0.3f ? 1.0f : 0.0f;
            in.handbrake = true;
        }
    }
    v->set_external_input(in);
}

// Per frame: at the end of a sequence the time scale stands, and physics steps stop with it.
void LevelAutopilot::update() {
    GamePlay* gp = controller();
    if (!gp || done_) return;
    if (gp->ending.shown) return finish(*gp);
    if (!gp->ending.ended()) walk();
}

void LevelAutopilot::walk() {
    Engine& e = engine();
    auto* walker = e.find_component<CharacterControl>();
    auto* guide = e.find_component<ThirdScript>();
    Input& in = Input::of(e);
    if (guide && shown(guide->ButonHand)) {
        in.feed_axis("Vertical", 0);
        in.feed_axis("Mouse X", 0);
        if (auto* b = guide->ButonHand->get_component<Button>()) b->click();
        return;
    }
    if (!walker || !walker->is_active_and_enabled() || !guide || !guide->target) return;
    Object& body = walker->object();
    Vec3 to = guide->target->position() - body.position();
    to.y = 0;
    if (to.length() < 0.2f) return;
    const Vec3 f = body.forward();
    const float error = std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z) * -k_rad2deg;  // degrees, + to the right
    const float dt = std::max(e.time().delta_time, 1e-4f);
    in.feed_axis("Mouse X", std::clamp(error * 0.5f / (walker->sensitivity * dt), -3.0f, 3.0f));
    in.feed_axis("Vertical", std::fabs(error) < 40 ? 1.0f : 0.2f);
}
