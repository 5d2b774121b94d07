/*
 * Hangs a towed car on the player's truck and draws the bar between them. At start the car is
 * placed behind the truck first and then joined to it, so the joint begins almost at rest. After
 * that physics moves the car, and the bar is laid between hitch and hook in the late update, from
 * the positions of that frame.
 */
#include "game/missions/towing.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"
#include "game/missions/level_common.h"

using namespace engine;

namespace {
// Depth first through the children; the root itself is not tested, and the first match wins.
Object* find_descendant(Object& root, std::string_view name) {
    for (Object* c : root.children()) {
        if (c->name() == name) return c;
        if (Object* d = find_descendant(*c, name)) return d;
    }
    return nullptr;
}
}  // namespace

// ------------------------------------------------------------------ TowHitch

void TowHitch::reflect(TypeBuilder<TowHitch> t) {
    t.name("TowHitch")
        .field("hook", &TowHitch::hook)
        .field("bar_length", &TowHitch::bar_length);
}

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
    // Subtracting the turned hook offset gives the car's origin, raised by 5 cm. With the truck
    // unrotated, the pivot at (0, 0.5, -3) and the default fields, hook_at is (0, 0.5, -4.6) and
    // the car stands at (0, 0.1, -6.7).
    car.set_position(hook_at - q * Vec3{hook.x, hook.y, hook.z} + Vec3{0, 0.05f, 0});
    auto* joint = car.get_component<BallJoint>();
    if (!joint) joint = car.add_component<BallJoint>();
    // In the car's own space the pivot lies a bar's length ahead of the hook: (0, 0.45, 3.7) by
    // default.
    joint->anchor = hook + Vec3{0, 0, bar_length};
    joint->connected_body = Ref<Rigidbody>(truck);
    // The same pivot in the truck's local space, so it moves with the truck.
    joint->connected_anchor = v->inverse_transform_point(pivot);
}

Vec3 TowHitch::hook_world() const { return object().transform_point(hook); }

// ------------------------------------------------------------------ TowBar

void TowBar::reflect(TypeBuilder<TowBar> t) { t.name("TowBar").field("hitch", &TowBar::hitch); }

void TowBar::late_update() {
    Object& bar = object();
    Object* from = hitch ? hitch.get() : bar.parent();
    TowHitch* car = engine().find_component<TowHitch>();
    if (!from || !car) return;
    const Vec3 a = from->position();
    const Vec3 b = car->hook_world();
    const Vec3 d = b - a;
    const float len = d.length();
    // Too short a span has no usable direction, and the division below needs a length above 0.
    if (len < 0.01f) return;
    bar.set_position(a + d * 0.5f);
    bar.set_rotation(Quat::look_rotation(d * (1.0f / len)));
    const Vec3 s = bar.local_scale();
    // Only z follows the distance, so a bar model one unit long on z spans the gap while its
    // thickness stays.
    bar.set_local_scale({s.x, s.y, len});
}
