/*
 * Runs a kinematic capsule inside Bullet's step through two actions: one turns the stored walk
 * velocity into a displacement, the other is Bullet's controller, which moves the ghost object.
 * simple_move() only changes the stored velocity, which stays in force until the next call. The
 * world keeps raw pointers to the ghost and both actions, so it must outlive the mover.
 */
#include "engine/physics/character_mover.h"

#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <algorithm>

namespace engine::physics {

namespace {

// Feeds the walk velocity to the controller as a per-step displacement, before it moves.
class WalkDriver : public btActionInterface {
public:
    WalkDriver(btKinematicCharacterController& c, const btVector3& walk) : controller_(c), walk_(walk) {}
    // setWalkDirection takes a distance per step, not a speed: 3 m/s with a step of 1/60 s becomes
    // 0.05 m. walk_ refers to the mover's own field, so a new velocity is seen without another
    // call.
    void updateAction(btCollisionWorld*, btScalar dt) override { controller_.setWalkDirection(walk_ * dt); }
    void debugDraw(btIDebugDraw*) override {}

private:
    btKinematicCharacterController& controller_;
    const btVector3& walk_;
};

}  // namespace

CharacterMover::CharacterMover(World& world, const CharacterDef& def) : world_(world) {
    const float cylinder = std::max(0.0f, def.height - 2 * def.radius);
    shape_ = std::make_unique<btCapsuleShape>(def.radius, cylinder);
    ghost_ = std::make_unique<btPairCachingGhostObject>();
    ghost_->setWorldTransform(btTransform(btQuaternion::getIdentity(), def.position));
    ghost_->setCollisionShape(shape_.get());
    ghost_->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    controller_ = std::make_unique<btKinematicCharacterController>(ghost_.get(), shape_.get(), def.step_height,
                                                                   btVector3(0, 1, 0));
    // The controller turns the ghost from its default Z-up to the given up axis, which lays a
    // Y-axis capsule on its side; stand it back up.
    ghost_->setWorldTransform(btTransform(btQuaternion::getIdentity(), def.position));
    controller_->setGravity(world.bullet()->getGravity());
    controller_->setMaxSlope(def.max_slope);
    controller_->setUseGhostSweepTest(false);
    body_ = world.adopt_ghost(ghost_.get(), def.user_data);
    world.bullet()->addCollisionObject(ghost_.get(), group_character,
                                       group_static | group_dynamic | group_kinematic | group_trigger);
    driver_ = std::make_unique<WalkDriver>(*controller_, walk_);
    // Bullet runs actions in the order they were added; the driver goes first so the controller
    // moves with this step's displacement.
    world.bullet()->addAction(driver_.get());
    world.bullet()->addAction(controller_.get());
}

CharacterMover::~CharacterMover() {
    // The world has to drop its raw pointers here, before the members they point to are freed.
    world_.bullet()->removeAction(controller_.get());
    world_.bullet()->removeAction(driver_.get());
    world_.bullet()->removeCollisionObject(ghost_.get());
    world_.release_ghost(body_);
}

void CharacterMover::simple_move(const btVector3& velocity) { walk_ = btVector3(velocity.x(), 0, velocity.z()); }

bool CharacterMover::grounded() const { return controller_->onGround(); }

btVector3 CharacterMover::position() const { return ghost_->getWorldTransform().getOrigin(); }

void CharacterMover::teleport(const btVector3& position) {
    controller_->warp(position);
    // Refreshes the broadphase box at once, so queries made before the next step do not find the
    // capsule at its old place.
    world_.bullet()->updateSingleAabb(ghost_.get());
}

// The walk part has no y, so this is the controller's own vertical speed, negative while falling.
float CharacterMover::vertical_speed() const { return float(controller_->getLinearVelocity().y()); }

}  // namespace engine::physics
