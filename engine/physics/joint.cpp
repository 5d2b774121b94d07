/*
 * Keeps a ball joint between two Rigidbodies alive by checking it at every fixed step instead of
 * creating it once. own_ and other_ remember the body ids the joint was made with, so a rebuilt or
 * replaced body shows up as a difference and the joint is made again.
 */
#include "engine/physics/joint.h"

#include "engine/core/object.h"
#include "engine/physics/convert.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"

namespace engine {

void BallJoint::reflect(TypeBuilder<BallJoint> t) {
    t.name("BallJoint")
        .field("connected_body", &BallJoint::connected_body)
        .field("anchor", &BallJoint::anchor)
        .field("connected_anchor", &BallJoint::connected_anchor);
}

void BallJoint::fixed_update() {
    physics::World& w = PhysicsSystem::of(engine()).world();
    Rigidbody* own = get_component<Rigidbody>();
    Rigidbody* other = connected_body.get();
    const physics::BodyId a = own ? own->body() : physics::BodyId{};
    const physics::BodyId b = other ? other->body() : physics::BodyId{};
    // Nothing to do while the joint lives and both ids still match.
    if (w.alive(joint_) && a == own_ && b == other_) return;
    release();
    // Also covers an absent Rigidbody on either side; the next fixed step tries again.
    if (!w.alive(a) || !w.alive(b)) return;  // bodies are built at the next step
    joint_ = w.create_ball_joint(a, b, physics::to_bt(anchor), physics::to_bt(connected_anchor));
    own_ = a;
    other_ = b;
}

void BallJoint::on_disable() { release(); }

bool BallJoint::joined() const {
    auto* s = engine().system<PhysicsSystem>();
    return s && s->world().alive(joint_);
}

void BallJoint::release() {
    if (auto* s = engine().system<PhysicsSystem>(); s && joint_.valid()) s->world().destroy_joint(joint_);
    joint_ = {};
}

}  // namespace engine
