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
#include "game/missions/lever_props.h"
#include "game/missions/parking.h"
#include "engine/physics/wheel_collider.h"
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

namespace {

bool is_bay(const std::string& kind) { return kind == "bay" || kind == "fit_bay" || kind == "reverse_bay"; }
bool is_reverse(const std::string& kind) { return kind == "back" || kind == "reverse_bay"; }

// The speed the level's designer asks for at a step; 0 when none.
float hinted_speed(const Object* step) {
    const auto* hint = step ? step->get_component<RouteHint>() : nullptr;
    return hint ? hint->speed : 0.0f;
}

bool airborne(const kits::vehicle::VehicleController& v) {
    for (const WheelCollider* w : v.wheels())
        if (w->is_grounded()) return false;
    return true;
}

// Pedals for `want` metres per second backwards (the brake pedal drives backwards from a
// standstill; the throttle brakes a truck rolling backwards).
kits::vehicle::DriveInput reverse_pedals(float backwards, float want) {
    kits::vehicle::DriveInput in;
    if (backwards < want - 0.3f) in.brake = std::clamp((want - backwards) / 2.0f, 0.3f, 1.0f);
    else if (backwards > want + 0.4f) in.throttle = std::clamp((backwards - want) / 2.0f, 0.2f, 1.0f);
    else in.brake = 0.15f;
    return in;
}

}  // namespace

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
        // Where the truck goes on backwards, it stops first.
        const bool turn_back = stops_at(next_);
        const float reach = is_reverse(w->name()) ? 2.0f : turn_back ? 1.5f : 4.5f;
        const bool stopped = !turn_back || std::fabs(v->forward_speed()) < 0.8f;
        if (!is_bay(w->name()) && w->name() != "lever" && flat_distance(w->position(), car.position()) < reach && stopped) {
            ++next_;
            continue;
        }
        break;
    }
    kits::vehicle::DriveInput in;
    if (next_ >= route_.size()) {
        in.brake = 1;
        in.handbrake = true;
    } else if (airborne(*v)) {
        in = {};  // in the air: wheels straight for the landing, no pedal
    } else {
        Object* w = route_[next_].get();
        const std::string& kind = w->name();
        if (kind == "fit_bay" || kind == "reverse_bay") in = park(gp, *v, *w, kind == "reverse_bay");
        else if (kind == "back") in = reverse_along(*v);
        else if (kind == "lever" && flat_distance(w->position(), car.position()) < 1.5f && std::fabs(v->forward_speed()) < 0.5f)
            in = work_lever(*v);
        else in = forward(gp, *v, next_);
    }
    v->set_external_input(in);
}

kits::vehicle::DriveInput LevelAutopilot::forward(const GamePlay& gp, const kits::vehicle::VehicleController& v, size_t at) const {
    Object* w = route_[at].get();
    const Object& car = v.object();
    kits::vehicle::Autopilot steering;
    const bool towing = gp.is_towing();
    steering.cruise_speed = towing ? tow_speed : cruise_speed;
    steering.corner_speed = towing ? 5.0f : 7.0f;
    Vec3 ahead = w->forward();
    const bool stop_here = stops_at(at);
    for (size_t k = at + 1; k < route_.size(); ++k)
        if (Object* n = route_[k].get(); n && n->name() != "walk") {
            ahead = n->position() - w->position();
            break;
        }
    if (stop_here) steering.corner_speed = 0.3f;
    // A jump, a bridge: the speed asked for, held from the step before it on, and off the ramp
    // of a jump until the next step (braking on the ramp would shorten the jump).
    float hint = hinted_speed(w);
    if (at > 0 && route_[at - 1] && route_[at - 1]->name() == "launch") hint = std::max(hint, hinted_speed(route_[at - 1].get()));
    if (hint > 0) {
        steering.cruise_speed = hint;
        steering.corner_speed = std::min(steering.corner_speed, hint);
    }
    const bool bay = w->name() == "bay";
    if (bay) {
        steering.cruise_speed = std::min(steering.cruise_speed, 8.0f);
        steering.corner_speed = 0.5f;
    }
    kits::vehicle::DriveInput in = steering.steer_towards(v, w->position(), ahead);
    if ((bay || stop_here) && flat_distance(w->position(), car.position()) < 1.5f) {
        in = {};  // in the bay: stand still until the truck is parked
        in.brake = v.forward_speed() > 0.3f ? 1.0f : 0.0f;
        in.handbrake = true;
    }
    return in;
}

// Along the bay's axis to its centre, nose first or tail first, slowing to a stop there: it
// follows the axis by pursuit, so it closes on the line and lines up with it as it goes in.
// Stopped at the centre without fitting the lines, it shuffles out a little and in again, as a
// driver would.
kits::vehicle::DriveInput LevelAutopilot::park(const GamePlay& gp, const kits::vehicle::VehicleController& v, const Object& step,
                                               bool reverse) {
    const Object& car = v.object();
    Vec3 in_dir = step.forward();  // the way the truck moves going in
    in_dir.y = 0;
    in_dir = in_dir.normalized();
    Vec3 rel = car.position() - step.position();
    rel.y = 0;
    const float remaining = -dot(rel, in_dir);
    const Object* bay = size_t(gp.i) < gp.CheckPoint.size() ? gp.CheckPoint[size_t(gp.i)].get() : nullptr;
    const auto* lines = bay ? bay->get_component<ParkingBay>() : nullptr;
    const bool fits = lines && lines->holds(car);
    if (!backing_out_ && (remaining < 0.15f || (fits && remaining < 0.6f))) {
        if (fits || !lines) {
            kits::vehicle::DriveInput stop;
            stop.brake = v.forward_speed() > 0.3f ? 1.0f : 0.0f;
            stop.throttle = v.forward_speed() < -0.3f ? 1.0f : 0.0f;
            stop.handbrake = true;
            return stop;
        }
        backing_out_ = true;
    }
    if (backing_out_ && remaining > 1.6f) backing_out_ = false;
    const Vec3 a = step.position() - in_dir * 30.0f, b = step.position() + in_dir * 6.0f;
    if (backing_out_) return pursue(v, {b, a}, !reverse, 2.0f, 3.0f);
    const float want = std::sqrt(2.0f * 1.2f * remaining);
    return pursue(v, {a, b}, reverse, std::clamp(want, reverse ? 0.6f : 0.8f, reverse ? 2.5f : 5.0f),
                  std::clamp(remaining * 0.5f + 2.0f, 2.5f, 5.0f));
}

// The truck stops at step `at`: to work a lever there, or to go on backwards from it.
bool LevelAutopilot::stops_at(size_t at) const {
    const Object* w = route_[at].get();
    if (!w || is_reverse(w->name())) return false;
    if (w->name() == "lever") return true;
    const Object* n = at + 1 < route_.size() ? route_[at + 1].get() : nullptr;
    return n && is_reverse(n->name());
}

// Standing at a lever: holds its key (R up, F down) as a player would until the level's lifts
// are at their top and the truck's bed is level with its dock; then lets go and goes on.
kits::vehicle::DriveInput LevelAutopilot::work_lever(const kits::vehicle::VehicleController& v) {
    bool up = false, down = false;
    for (Object* root : engine().root_objects()) {
        for (LiftPlatform* lift : root->get_components_in_children<LiftPlatform>(false)) up = up || lift->height() < lift->travel;
        for (ParkingBay* bay : root->get_components_in_children<ParkingBay>(false))
            if (bay->bed > 0) {
                const float off = bay->bed_offset(v.object());
                up = up || off < -bay->level_tolerance * 0.4f;
                down = down || off > bay->level_tolerance * 0.4f;
            }
    }
    Input& keys = Input::of(engine());
    keys.feed_key(Key::r, up);
    keys.feed_key(Key::f, down && !up);
    if (!up && !down) ++next_;
    kits::vehicle::DriveInput hold;
    hold.brake = v.forward_speed() > 0.3f ? 1.0f : 0.0f;
    hold.handbrake = true;
    return hold;
}

// Backwards along the route's run of "back" steps into the bay they lead to. Steps the rear
// axle has passed are done.
kits::vehicle::DriveInput LevelAutopilot::reverse_along(const kits::vehicle::VehicleController& v) {
    std::vector<Vec3> line{v.object().position()};
    size_t backs = 0;
    for (size_t k = next_; k < route_.size() && route_[k]; ++k) {
        const Object& s = *route_[k];
        if (s.name() == "back") {
            line.push_back(s.position());
            ++backs;
            continue;
        }
        if (s.name() == "reverse_bay") {
            line.push_back(s.position());
            line.push_back(s.position() + s.forward() * 6.0f);
        }
        break;
    }
    size_t seg = 0;
    const kits::vehicle::DriveInput in = pursue(v, line, true, 2.5f, 3.5f, &seg);
    // Segment k of the line starts at "back" step k - 1: those before the nearest one are done.
    next_ += std::min(seg > 0 ? seg - 1 : 0, backs);
    return in;
}

// Pure pursuit along `line` (ground points in order), forwards or backwards at up to `speed`
// m/s: the wheels take the curvature that brings the rear axle onto the point `ahead` metres
// down the line from its nearest point. `nearest` gets the index of the nearest segment.
kits::vehicle::DriveInput LevelAutopilot::pursue(const kits::vehicle::VehicleController& v, const std::vector<Vec3>& line,
                                                 bool backwards, float speed, float ahead, size_t* nearest) const {
    const Object& car = v.object();
    auto flat = [](Vec3 p) { return Vec3{p.x, 0, p.z}; };
    const Vec3 rear = flat(car.position() - car.forward() * (v.wheelbase() * 0.5f));
    size_t seg = 0;
    float best = 1e30f, t_best = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const Vec3 a = flat(line[i]), d = flat(line[i + 1]) - a;
        const float t = std::clamp(dot(rear - a, d) / std::max(dot(d, d), 1e-6f), 0.0f, 1.0f);
        if (const float dist = (a + d * t - rear).length(); dist < best) best = dist, seg = i, t_best = t;
    }
    if (nearest) *nearest = seg;
    Vec3 aim = line.empty() ? rear : flat(line.back());
    float left = ahead + (line.size() > 1 ? t_best * (flat(line[seg + 1]) - flat(line[seg])).length() : 0.0f);
    for (size_t i = seg; i + 1 < line.size(); ++i) {
        const Vec3 a = flat(line[i]), b = flat(line[i + 1]);
        const float len = (b - a).length();
        if (left <= len) {
            aim = a + (b - a) * (left / std::max(len, 1e-6f));
            break;
        }
        left -= len;
    }
    const Vec3 local = car.inverse_transform_direction(aim - rear);
    const float alpha = std::atan2(local.x, backwards ? -local.z : local.z);  // + the aim lies to the right
    const float reach = std::max(Vec3{local.x, 0, local.z}.length(), 1.0f);
    const float wheel = std::atan(2.0f * v.wheelbase() * std::sin(alpha) / reach) * k_rad2deg;
    kits::vehicle::DriveInput in;
    if (backwards) {
        in = reverse_pedals(-v.forward_speed(), speed);
    } else {
        const float fwd = v.forward_speed();
        if (fwd < speed - 0.3f) in.throttle = std::clamp((speed - fwd) / 2.0f, 0.3f, 1.0f);
        else if (fwd > speed + 0.5f) in.brake = std::clamp((fwd - speed) / 2.0f, 0.2f, 1.0f);
        else in.throttle = 0.15f;
    }
    in.steer = std::clamp(wheel / std::max(v.full_lock(std::fabs(v.forward_speed())), 1.0f), -1.0f, 1.0f);
    return in;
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
    // The angle comes from the cross and dot products on the ground: facing +z with the target at
    // +x gives -1 and 0, so -90, negated to +90.
    const float error = std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z) * -k_rad2deg;  // degrees, + to the right
    const float dt = std::max(e.time().delta_time, 1e-4f);
    // Asks for half the error per frame, with sensitivity and frame time divided out. With
    // sensitivity 100 and 0.02 s, an error of 10 feeds 2.5, while 20 would feed 5 and is cut to 3.
    in.feed_axis("Mouse X", std::clamp(error * 0.5f / (walker->sensitivity * dt), -3.0f, 3.0f));
    // Slows down while facing well away, so the walker turns almost on the spot instead of
    // circling the target.
    in.feed_axis("Vertical", std::fabs(error) < 40 ? 1.0f : 0.2f);
}
