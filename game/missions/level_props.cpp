/*
 * Runs the scene's reactions to a parked truck, the towed car and some input helpers. ParkedSwitch
 * and Boarding poll for the parked truck, latch a flag and act after a delay; Boarding then steers
 * the walkers in physics steps and completes the level through the truck's GamePlay. TowHitch
 * places and joins the car once, and TowBar follows its hook every frame. KeyClick and LateTaps
 * meet in the button's interactable flag, and TouchPadsSwitch trades one walking control for the
 * other.
 */
#include "game/missions/level_props.h"
#include "game/missions/level_common.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widgets.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/missions/finish_points.h"
#include "game/missions/game_play.h"
#include "kits/vehicle/vehicle_kit.h"

using namespace engine;

namespace {
Object* player_vehicle_object(Engine& e) {
    auto* v = kits::vehicle::VehicleKit::of(e).active_player_vehicle();
    return v ? &v->object() : nullptr;
}

// Searches depth first and never tests `root` itself. Where names repeat, the first in child order
// wins, even if it lies deeper than a later one.
Object* find_descendant(Object& root, std::string_view name) {
    for (Object* c : root.children()) {
        if (c->name() == name) return c;
        if (Object* d = find_descendant(*c, name)) return d;
    }
    return nullptr;
}
}  // namespace

bool player_vehicle_parked(Engine& e) {
    Object* v = player_vehicle_object(e);
    auto* rb = v ? v->get_component<Rigidbody>() : nullptr;
    return rb && rb->is_kinematic && !GamePlay::StopCo;
}

// ------------------------------------------------------------------ ParkedSwitch

void ParkedSwitch::update() {
    if (fired || !player_vehicle_parked(engine())) return;
    // Set before the routine starts, so the frames that pass during its delay do not start
    // another.
    fired = true;
    start_routine("Switch", Switch());
}

Routine ParkedSwitch::Switch() {
    co_await wait_seconds(delay);
    if (GamePlay::StopCo) co_return;  // the level ended meanwhile
    for (auto& o : hide) set_shown(o, false);
    if (Object* d = driver.get(); d) {
        if (Object* v = player_vehicle_object(engine())) {
            Vec3 f = v->forward();
            // Flattened so that on a slope the driver still stands upright and the sideways offset
            // stays level.
            f.y = 0;
            f = f.normalized();
            // A quarter turn to the left: facing +z, f is (0, 0, 1) and left is (-1, 0, 0).
            const Vec3 left{-f.z, 0, f.x};
            d->set_position(v->position() + left * 2.2f + Vec3{0, 0.2f, 0});
            d->set_rotation(Quat::look_rotation(f));
        }
    }
    // Shown after the placing, so a driver who is also in `show` appears beside the truck and not
    // at his old spot.
    for (auto& o : show) set_shown(o, true);
}

// ------------------------------------------------------------------ Boarding

int Boarding::boarded() const {
    // A passenger whose object is gone counts as boarded, like one switched off. Only the object's
    // own switch is read, so hiding a parent boards nobody.
    int n = 0;
    for (auto& p : passengers)
        if (!p || !p->active_self()) ++n;
    return n;
}

void Boarding::update() {
    if (!started && player_vehicle_parked(engine())) {
        started = true;
        invoke("Set off", delay, [this] {
            for (auto& p : passengers)
                if (p)
                    if (auto* pa = p->get_component<Passanger>()) pa->WalkAnim();
        });
    }
    // `started` keeps passengers switched off before the parking from ending the level, and the
    // empty test is needed because 0 of 0 would count as all on board.
    if (started && !completed && !passengers.empty() && boarded() == int(passengers.size())) {
        completed = true;
        log_info("Boarding: all " + std::to_string(passengers.size()) + " passengers are on board");
        if (Object* v = player_vehicle_object(engine()))
            if (auto* gp = v->get_component<GamePlay>()) gp->OnLevelComplete();
    }
}

void Boarding::fixed_update() {
    Object* v = player_vehicle_object(engine());
    if (!v) return;
    for (auto& p : passengers) {
        Object* o = p.get();
        if (!o || !o->active_in_hierarchy()) continue;
        auto* pa = o->get_component<Passanger>();
        auto* rb = o->get_component<Rigidbody>();
        if (!pa || !rb) continue;
        Vec3 to = v->position() - o->position();
        to.y = 0;
        // Waiting passengers are stopped in every step too, so a push does not leave them sliding.
        // The distance test avoids taking a direction from a vector of almost no length.
        if (!pa->Walk || to.length() < 0.01f) {
            rb->set_velocity({0, rb->velocity().y, 0});
            continue;
        }
        const Vec3 dir = to.normalized();
        // The vertical speed is left to physics. With the truck 3 m along x and 4 m along z, dir
        // is (0.6, 0, 0.8) and the walk 1.32 and 1.76 m/s.
        rb->set_velocity({dir.x * walk_speed, rb->velocity().y, dir.z * walk_speed});
        o->set_rotation(Quat::look_rotation(dir));
    }
}

// ------------------------------------------------------------------ TowHitch

void TowHitch::start() {
    Object* v = player_vehicle_object(engine());
    Object* hitch = v ? find_descendant(*v, "TowHitch") : nullptr;
    auto* truck = v ? v->get_component<Rigidbody>() : nullptr;
    if (!hitch || !truck) {
        log_error("TowHitch: the player vehicle has no \"TowHitch\" to tow from");
        return;
    }
    Object& car = object();
    // Straight behind, so the bar starts in line and the first pull is gentle.
    const Quat q = v->rotation();
    const Vec3 pivot = hitch->position();
    const Vec3 hook_to_pivot = q * Vec3{0, 0, bar_length};
    const Vec3 hook_at = pivot - hook_to_pivot;
    car.set_rotation(q);
    // Works back from the hook to the car's origin. With the default sizes and an unturned truck,
    // a pivot at z = 0 puts the hook at -1.6 and the origin at -3.7, lifted by 0.05 m.
    car.set_position(hook_at - q * Vec3{hook.x, hook.y, hook.z} + Vec3{0, 0.05f, 0});
    auto* joint = car.get_component<BallJoint>();
    if (!joint) joint = car.add_component<BallJoint>();
    // The anchor lies ahead of the car's body, 3.7 m from its origin by default, so the bar's
    // length is a rigid part of the car and it swings about the truck's hitch. Both anchors name
    // that same point, each in its own body's space.
    joint->anchor = hook + Vec3{0, 0, bar_length};
    joint->connected_body = Ref<Rigidbody>(truck);
    joint->connected_anchor = v->inverse_transform_point(pivot);
}

Vec3 TowHitch::hook_world() const { return object().transform_point(hook); }

// ------------------------------------------------------------------ TowBar

void TowBar::late_update() {
    Object& bar = object();
    Object* from = hitch ? hitch.get() : bar.parent();
    TowHitch* car = engine().find_component<TowHitch>();
    if (!from || !car) return;
    const Vec3 a = from->position();
    const Vec3 b = car->hook_world();
    const Vec3 d = b - a;
    const float len = d.length();
    if (len < 0.01f) return;
    bar.set_position(a + d * 0.5f);
    bar.set_rotation(Quat::look_rotation(d * (1.0f / len)));
    const Vec3 s = bar.local_scale();
    // The length goes straight into the z scale, which fits a bar mesh one unit long, centred on
    // its origin, under an unscaled parent.
    bar.set_local_scale({s.x, s.y, len});
}

// ------------------------------------------------------------------ KeyClick

void KeyClick::on_enable() {
    if (free_cursor) Input::of(engine()).set_cursor_locked(false);
}

void KeyClick::update() {
    auto* button = get_component<Button>();
    // This test also makes the keys wait for LateTaps, which clears the same flag.
    if (!button || !button->is_interactable()) return;
    const Input& in = Input::of(engine());
    for (const std::string& name : keys)
        if (Key k = key_from_name(name); k != Key::none && in.get_key_down(k)) {
            button->click();
            // One click a frame at most, even when two of the keys go down together.
            return;
        }
}

// ------------------------------------------------------------------ LateTaps

void LateTaps::on_enable() {
    if (auto* s = get_component<Selectable>()) s->interactable = false;
    start_routine("Arm", Arm());
}

Routine LateTaps::Arm() {
    // Real time, since a panel can come up while the game is frozen: 0.4 scaled seconds would then
    // last over an hour.
    co_await wait_realtime(delay);
    // Switched on whatever its state was before, so a button meant to stay disabled cannot carry
    // this component.
    if (auto* s = get_component<Selectable>()) s->interactable = true;
}

// ------------------------------------------------------------------ TouchPadsSwitch

void TouchPadsSwitch::on_pointer_down(const PointerEvent& e) {
    // Neither walking: the walker has arrived and stands.
    if (!touch || touch->enabled() || (keyboard && !keyboard->enabled())) return;
    touch->set_enabled(true);
    if (keyboard) keyboard->set_enabled(false);
    // The pads were off when the finger landed, so the press is handed on; otherwise the first
    // touch would only switch the controls.
    touch->OnPointerDown(e.position);
}

void TouchPadsSwitch::update() {
    if (!touch || !touch->enabled()) return;
    const Input& in = Input::of(engine());
    for (Key k : {Key::w, Key::a, Key::s, Key::d, Key::up_arrow, Key::down_arrow, Key::left_arrow, Key::right_arrow})
        if (in.get_key_down(k)) {
            touch->set_enabled(false);
            if (keyboard) keyboard->set_enabled(true);
            return;
        }
}
