/*
 * Keeps a capsule mover in the physics world in step with the life of its component. Enabling only
 * marks the controller as pending and hands it to PhysicsSystem; build() later creates the mover
 * and binds its body to the object, and release() undoes both. mover_ ties the parts together: it
 * stays empty until build() has run, and simple_move and is_grounded have to cope with that.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/convert.h"
#include "engine/physics/physics_system.h"
#include "engine/scenes/registry.h"

namespace engine {

void CharacterController::reflect(TypeBuilder<CharacterController> t) {
    t.name("CharacterController")
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("center", &CharacterController::center)
        .field("step_offset", &CharacterController::step_offset)
        .field("slope_limit", &CharacterController::slope_limit);
}

void CharacterController::on_enable() {
    live_ = true;
    pending_ = true;  // built at the next physics step, once fields are in place
    PhysicsSystem::of(engine()).track(this);
}

void CharacterController::on_disable() {
    live_ = false;
    pending_ = false;
    release();
}

CharacterController::~CharacterController() {
    if (!mover_.valid()) return;
    // Looks the system up rather than calling of(), which would add one if none existed.
    if (auto* sys = engine().system<PhysicsSystem>()) {
        if (auto* m = sys->world().character(mover_)) sys->unbind(m->body());
        sys->world().destroy_character(mover_);
    }
}

void CharacterController::build() {
    pending_ = false;
    PhysicsSystem& sys = PhysicsSystem::of(engine());
    physics::CharacterDef d;
    written_position_ = object().position();
    // The mover is placed by its capsule centre. With the defaults, an object at y = 0 gives a
    // centre at 0.9, and half the 1.8 height puts the capsule's bottom at 0.
    d.position = physics::to_bt(written_position_ + center);
    d.radius = radius;
    d.height = height;
    d.step_height = step_offset;
    d.max_slope = slope_limit * k_deg2rad;
    mover_ = sys.world().create_character(d);
    sys.bind(sys.world().character(mover_)->body(), object());
}

void CharacterController::release() {
    if (!mover_.valid()) return;
    PhysicsSystem& sys = PhysicsSystem::of(engine());
    // The body id is read from the mover, so unbinding has to come before the mover is destroyed.
    if (auto* m = sys.world().character(mover_)) sys.unbind(m->body());
    sys.world().destroy_character(mover_);
    mover_ = {};
}

// The frame stamp and velocity_ are stored even when there is no mover yet, so velocity() reports
// the last horizontal request, not the motion achieved.
void CharacterController::simple_move(Vec3 v) {
    moved_frame_ = engine().time().frame_count;
    velocity_ = Vec3{v.x, 0, v.z};
    if (auto* sys = engine().system<PhysicsSystem>())
        if (auto* m = sys->world().character(mover_)) m->simple_move(physics::to_bt(velocity_));
}

bool CharacterController::is_grounded() const {
    auto* sys = engine().system<PhysicsSystem>();
    auto* m = sys ? sys->world().character(mover_) : nullptr;
    return m && m->grounded();
}

}  // namespace engine
