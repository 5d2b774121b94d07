/*
 * Wraps a Bullet dynamics world behind generation-checked ids. Bodies, joints, vehicles and
 * characters sit in tables, and a stale id resolves to nothing. Callers speak of body origins
 * while Bullet works at the centre of mass, so poses and joint pivots are converted through the
 * body's com on the way in and out. A step records the velocities, advances Bullet once and then
 * compares the touching pairs with those of the step before to produce enter, stay and exit
 * events. Destruction runs from dependents to bodies, because joints and vehicles refer to them.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/physics/body_shape.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/solid_ray.h"
#include "engine/physics/vehicle.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <limits>

namespace engine::physics {

// One entry of the body table. rb is null for a character's ghost, while object points at
// whichever Bullet object stands for the body; code that needs dynamics tests rb, code that needs
// a pose uses object.
struct World::Body {
    BodyId id;
    BodyType type = BodyType::dynamic;
    float mass = 1.0f;
    bool trigger = false;
    bool use_gravity = true;
    bool ghost = false;  // a character's ghost object, owned by its CharacterMover
    std::uint8_t freeze = freeze_none;
    std::uint64_t user = 0;
    btTransform com = btTransform::getIdentity();  // body origin -> centre of mass
    BodyShape shapes;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    btCollisionObject* object = nullptr;
    // Velocities before the current step, so a contact reports how hard it hit.
    btVector3 linear_before{0, 0, 0};
    btVector3 angular_before{0, 0, 0};
};

struct World::Joint {
    BodyId a, b;
    std::unique_ptr<btPoint2PointConstraint> constraint;
};

// Built from the bottom up, since Bullet keeps raw pointers to the parts it is given. The ghost
// pair callback is what lets ghost objects collect their overlaps.
World::World(const WorldSettings& settings) : settings_(settings) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    ghost_callback_ = std::make_unique<btGhostPairCallback>();
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(ghost_callback_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(settings_.gravity);
    world_->getSolverInfo().m_numIterations = settings_.solver_iterations;
}

// Ids are gathered before anything is removed, so no table changes while it is walked. Characters
// must go before the bodies: destroy_body refuses a ghost.
World::~World() {
    std::vector<JointId> js;
    joints_.for_each([&](JointId id, Joint&) { js.push_back(id); });
    for (auto id : js) destroy_joint(id);
    // Vehicles and characters hold actions in the Bullet world; they go first.
    std::vector<VehicleId> vs;
    vehicles_.for_each([&](VehicleId id, Vehicle&) { vs.push_back(id); });
    for (auto id : vs) destroy_vehicle(id);
    std::vector<CharacterId> cs;
    characters_.for_each([&](CharacterId id, CharacterMover&) { cs.push_back(id); });
    for (auto id : cs) destroy_character(id);
    std::vector<BodyId> bs;
    bodies_.for_each([&](BodyId id, Body&) { bs.push_back(id); });
    for (auto id : bs) destroy_body(id);
}

BodyId World::create_body(const BodyDef& def) {
    auto b = std::make_unique<Body>();
    b->type = def.type;
    b->trigger = def.is_trigger;
    b->use_gravity = def.use_gravity;
    b->freeze = def.freeze;
    b->user = def.user_data;
    b->mass = def.mass > 0 ? def.mass : 1.0f;
    b->com.setOrigin(def.center_of_mass);

    if (has_concave_shape(def) && b->type != BodyType::static_body) {
        log_error("physics: mesh and height-field shapes are static only; body made static");
        b->type = BodyType::static_body;
    }
    if (b->trigger && b->type == BodyType::dynamic) b->type = BodyType::kinematic;  // triggers never get pushed

    b->shapes = build_body_shape(def, b->type == BodyType::static_body && !b->trigger);

    btTransform origin(def.rotation, def.position);
    // Bullet's transform sits at the centre of mass: a body at (10, 2, 0), unrotated, with its
    // centre at (0, -0.5, 0) is created at (10, 1.5, 0).
    btTransform com_world = origin * b->com;
    float mass = b->type == BodyType::dynamic ? b->mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) b->shapes.shape->calculateLocalInertia(mass, inertia);
    b->motion = std::make_unique<btDefaultMotionState>(com_world);
    btRigidBody::btRigidBodyConstructionInfo info(mass, b->motion.get(), b->shapes.shape.get(), inertia);
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    info.m_linearDamping = def.linear_damping;
    info.m_angularDamping = def.angular_damping;
    b->rb = std::make_unique<btRigidBody>(info);
    b->object = b->rb.get();
    if (b->trigger) b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);

    Body& ref = *b;
    BodyId id = bodies_.insert(std::move(b));
    ref.id = id;
    ref.object->setUserIndex(int(id.index));
    ref.object->setUserIndex2(int(id.generation));
    add_to_world(ref);
    return id;
}

// Registers the body for its current type; create_body and set_kinematic both end here. Bullet
// makes a pair only if each side's mask accepts the other's group, so a dynamic body's mask of -1
// still leaves the choice to the other side, and triggers meet neither static bodies nor each
// other.
void World::add_to_world(Body& b) {
    btRigidBody* rb = b.rb.get();
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    int group = group_dynamic, mask = -1;
    switch (b.type) {
        case BodyType::static_body:
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            group = group_static;
            mask = group_dynamic | group_character;
            break;
        case BodyType::kinematic:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            group = group_kinematic;
            mask = group_dynamic | group_trigger | group_character;
            break;
        case BodyType::dynamic: break;
    }
    if (b.trigger) {
        group = group_trigger;
        mask = group_dynamic | group_kinematic | group_character;
    }
    rb->setCollisionFlags(flags);
    if (b.type == BodyType::dynamic) {
        btVector3 inertia(0, 0, 0);
        b.shapes.shape->calculateLocalInertia(b.mass, inertia);
        rb->setMassProps(b.mass, inertia);
        rb->updateInertiaTensor();
        // Forced, because setActivationState will not leave DISABLE_DEACTIVATION, which the body
        // may still carry from being kinematic.
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    } else {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        if (b.type == BodyType::kinematic) rb->forceActivationState(DISABLE_DEACTIVATION);
    }
    world_->addRigidBody(rb, group, mask);
    // addRigidBody applies the world's gravity; honour the body's own choice after it.
    if (!b.use_gravity) {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    } else {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(world_->getGravity());
    }
    apply_freeze(b);
}

void World::remove_from_world(Body& b) {
    if (b.rb) world_->removeRigidBody(b.rb.get());
}

// Each factor is 0 for a frozen axis and 1 for a free one. Bullet applies them to forces and
// impulses but not to speed the body already has, so that is masked too: with Y frozen, (3, 4, 5)
// becomes (3, 0, 5).
void World::apply_freeze(Body& b) {
    if (!b.rb) return;
    auto bit = [&](std::uint8_t f) { return (b.freeze & f) ? 0.0f : 1.0f; };
    btVector3 lin(bit(freeze_position_x), bit(freeze_position_y), bit(freeze_position_z));
    btVector3 ang(bit(freeze_rotation_x), bit(freeze_rotation_y), bit(freeze_rotation_z));
    b.rb->setLinearFactor(lin);
    b.rb->setAngularFactor(ang);
    b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
    b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    if (b.type == BodyType::dynamic) b.rb->activate(true);
}

// Whatever refers to the body goes first: vehicles on this chassis, then joints at either end.
void World::destroy_body(BodyId id) {
    Body* b = body(id);
    if (!b) return;
    if (b->ghost) {
        log_error("physics: a character's body is destroyed through its character mover");
        return;
    }
    std::vector<VehicleId> doomed;
    vehicles_.for_each([&](VehicleId vid, Vehicle& v) {
        if (v.chassis() == id) doomed.push_back(vid);
    });
    for (auto vid : doomed) destroy_vehicle(vid);
    std::vector<JointId> joints;
    joints_.for_each([&](JointId jid, Joint& j) {
        if (j.a == id || j.b == id) joints.push_back(jid);
    });
    for (auto jid : joints) destroy_joint(jid);
    remove_from_world(*b);
    // Forgetting the body's pairs means no exit event is raised for it at the next step.
    std::erase_if(pairs_, [k = id.key()](const auto& p) { return p.first.first == k || p.first.second == k; });
    bodies_.remove(id);
}

bool World::alive(BodyId id) const { return body(id) != nullptr; }

BodyType World::type(BodyId id) const {
    Body* b = body(id);
    return b ? b->type : BodyType::static_body;
}

void World::set_kinematic(BodyId id, bool on) {
    Body* b = body(id);
    if (!b || !b->rb || b->type == BodyType::static_body || b->trigger) return;
    BodyType want = on ? BodyType::kinematic : BodyType::dynamic;
    if (b->type == want) return;
    btTransform t = b->rb->getWorldTransform();
    // Removed and added again because Bullet fixes the group and mask when a body is added. Motion
    // state and interpolation transform both get the current pose, so the switch is not read as a
    // move with a velocity.
    remove_from_world(*b);
    b->type = want;
    b->motion->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    if (!on) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    add_to_world(*b);
}

bool World::is_trigger(BodyId id) const {
    Body* b = body(id);
    return b && b->trigger;
}

std::uint64_t World::user_data(BodyId id) const {
    Body* b = body(id);
    return b ? b->user : 0;
}

void World::set_freeze(BodyId id, std::uint8_t flags) {
    Body* b = body(id);
    if (!b) return;
    b->freeze = flags;
    apply_freeze(*b);
}

std::uint8_t World::freeze(BodyId id) const {
    Body* b = body(id);
    return b ? b->freeze : std::uint8_t(freeze_none);
}

// The flag keeps the world from putting its own gravity back when the body is added again;
// setGravity alone would not last. The body is woken because a sleeping one would not start to
// fall.
void World::set_use_gravity(BodyId id, bool on) {
    Body* b = body(id);
    if (!b || !b->rb) return;
    b->use_gravity = on;
    const int flags = b->rb->getFlags();
    b->rb->setFlags(on ? flags & ~int(BT_DISABLE_WORLD_GRAVITY) : flags | int(BT_DISABLE_WORLD_GRAVITY));
    b->rb->setGravity(on ? world_->getGravity() : btVector3(0, 0, 0));
    b->rb->activate(true);
}

// Zero or negative mass is ignored. A kinematic body only stores the value, and add_to_world
// applies it when the body turns dynamic; a dynamic one also needs new inertia, which grows with
// mass.
void World::set_mass(BodyId id, float mass) {
    Body* b = body(id);
    if (!b || mass <= 0) return;
    b->mass = mass;
    if (b->type == BodyType::dynamic && b->rb) {
        btVector3 inertia(0, 0, 0);
        b->shapes.shape->calculateLocalInertia(mass, inertia);
        b->rb->setMassProps(mass, inertia);
        b->rb->updateInertiaTensor();
        apply_freeze(*b);  // setMassProps resets the frozen inverse mass
    }
}

float World::mass(BodyId id) const {
    Body* b = body(id);
    return b ? b->mass : 0.0f;
}

void World::set_damping(BodyId id, float linear, float angular) {
    if (btRigidBody* rb = rigid_body(id)) rb->setDamping(linear, angular);
}

btTransform World::transform(BodyId id) const {
    Body* b = body(id);
    if (!b) return btTransform::getIdentity();
    return b->object->getWorldTransform() * b->com.inverse();
}

void World::set_transform(BodyId id, const btVector3& position, const btQuaternion& rotation) {
    Body* b = body(id);
    if (!b) return;
    btTransform t = btTransform(rotation, position) * b->com;
    if (b->ghost) {
        b->object->setWorldTransform(t);
    } else if (b->type == BodyType::kinematic) {
        // Bullet reads the motion state each step and derives the body's velocity from the move.
        b->motion->setWorldTransform(t);
        b->rb->setWorldTransform(t);
    } else {
        // The pose goes to all three places, so neither interpolation nor the motion state brings
        // the old one back. Velocity is left alone: a teleported dynamic body keeps moving as it
        // was.
        b->rb->setWorldTransform(t);
        b->rb->setInterpolationWorldTransform(t);
        b->motion->setWorldTransform(t);
        if (b->type == BodyType::dynamic) b->rb->activate(true);
    }
    // Refreshes the broadphase box now, so a raycast before the next step finds the body at its
    // new place.
    world_->updateSingleAabb(b->object);
}

btVector3 World::linear_velocity(BodyId id) const {
    btRigidBody* rb = rigid_body(id);
    return rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
}

btVector3 World::angular_velocity(BodyId id) const {
    btRigidBody* rb = rigid_body(id);
    return rb ? rb->getAngularVelocity() : btVector3(0, 0, 0);
}

void World::set_linear_velocity(BodyId id, const btVector3& v) {
    Body* b = body(id);
    if (!b || !b->rb || b->type != BodyType::dynamic) return;
    b->rb->setLinearVelocity(v * b->rb->getLinearFactor());
    b->rb->activate(true);
}

void World::set_angular_velocity(BodyId id, const btVector3& w) {
    Body* b = body(id);
    if (!b || !b->rb || b->type != BodyType::dynamic) return;
    b->rb->setAngularVelocity(w * b->rb->getAngularFactor());
    b->rb->activate(true);
}

// The force adds up with others until the next step and is cleared after it, so a steady push must
// be applied before each step. A sleeping body is woken, as it would not react.
void World::apply_force(BodyId id, const btVector3& force) {
    Body* b = body(id);
    if (!b || !b->rb || b->type != BodyType::dynamic) return;
    b->rb->applyCentralForce(force);
    b->rb->activate(true);
}

void World::apply_impulse(BodyId id, const btVector3& impulse, const btVector3& world_point) {
    Body* b = body(id);
    if (!b || !b->rb || b->type != BodyType::dynamic) return;
    // Bullet wants the point relative to the centre of mass: with the centre at (4, 1, 0), a world
    // point of (4, 2, 0) gives an arm of (0, 1, 0), so a sideways impulse also turns the body.
    b->rb->applyImpulse(impulse, world_point - b->rb->getCenterOfMassPosition());
    b->rb->activate(true);
}

void World::apply_torque(BodyId id, const btVector3& torque) {
    Body* b = body(id);
    if (!b || !b->rb || b->type != BodyType::dynamic) return;
    b->rb->applyTorque(torque);
    b->rb->activate(true);
}

void World::wake(BodyId id) {
    if (btRigidBody* rb = rigid_body(id)) rb->activate(true);
}

btVector3 World::center_of_mass_world(BodyId id) const {
    Body* b = body(id);
    return b ? b->object->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
}

std::optional<RayHit> World::raycast(const btVector3& from, const btVector3& to, BodyId ignore) const {
    Body* ig = body(ignore);
    SolidRayCallback cb(from, to, ig ? ig->object : nullptr);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    RayHit hit;
    hit.body = id_of(cb.m_collisionObject);
    hit.point = cb.m_hitPointWorld;
    hit.normal = cb.m_hitNormalWorld;
    hit.fraction = float(cb.m_closestHitFraction);
    return hit;
}

VehicleId World::create_vehicle(BodyId chassis, const VehicleDef& def) {
    btRigidBody* rb = rigid_body(chassis);
    // A stale id or a character's ghost has no rigid body and is refused like a static one; the
    // caller gets an empty id.
    if (!rb || type(chassis) == BodyType::static_body) {
        log_error("physics: a vehicle needs a dynamic chassis body");
        return {};
    }
    return vehicles_.insert(std::make_unique<Vehicle>(*this, chassis, def));
}

void World::destroy_vehicle(VehicleId id) { vehicles_.remove(id); }

CharacterId World::create_character(const CharacterDef& def) {
    return characters_.insert(std::make_unique<CharacterMover>(*this, def));
}

void World::destroy_character(CharacterId id) { characters_.remove(id); }

BodyId World::id_of(const btCollisionObject* object) const {
    if (!object) return {};
    BodyId id{std::uint32_t(object->getUserIndex()), std::uint32_t(object->getUserIndex2())};
    Body* b = body(id);
    // The stamped numbers count only if that entry really holds this object; an object stamped
    // elsewhere, or not at all, gives an empty id.
    return b && b->object == object ? id : BodyId{};
}

btRigidBody* World::rigid_body(BodyId id) const {
    Body* b = body(id);
    return b ? b->rb.get() : nullptr;
}

// Gives a character's ghost an id so that contacts and rays can name it. The world keeps only a
// raw pointer, so the ghost must stay alive until release_ghost. It gets no rb, so the velocity,
// force and joint calls pass it over.
BodyId World::adopt_ghost(btPairCachingGhostObject* ghost, std::uint64_t user_data) {
    auto b = std::make_unique<Body>();
    b->type = BodyType::kinematic;
    b->ghost = true;
    b->user = user_data;
    b->object = ghost;
    Body& ref = *b;
    BodyId id = bodies_.insert(std::move(b));
    ref.id = id;
    ghost->setUserIndex(int(id.index));
    ghost->setUserIndex2(int(id.generation));
    return id;
}

void World::release_ghost(BodyId id) {
    Body* b = body(id);
    if (!b || !b->ghost) return;
    std::erase_if(pairs_, [k = id.key()](const auto& p) { return p.first.first == k || p.first.second == k; });
    bodies_.remove(id);
}

void World::step(float dt) {
    // Saved beforehand because the solver has changed the velocities by the time events are
    // collected.
    bodies_.for_each([](BodyId, Body& b) {
        if (b.rb && b.type != BodyType::static_body) {
            b.linear_before = b.rb->getLinearVelocity();
            b.angular_before = b.rb->getAngularVelocity();
        }
    });
    // maxSubSteps 0: exactly one step of dt, no interpolation; the caller owns the fixed clock.
    world_->stepSimulation(dt, 0, dt);
    ++step_count_;
    collect_events();
}

// Turns Bullet's contact manifolds into events by comparing the pairs touching now with pairs_
// from the last step. A pair new to the set gives an enter event, one that left it gives an exit,
// and an overlapping trigger gives a stay in each step, the first included.
void World::collect_events() {
    events_.clear();
    std::map<PairKey, bool> now;
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int contacts = m->getNumContacts();
        if (contacts == 0) continue;
        BodyId ia = id_of(m->getBody0()), ib = id_of(m->getBody1());
        Body* a = body(ia);
        Body* b = body(ib);
        if (!a || !b || (a->trigger && b->trigger)) continue;
        const bool trigger = a->trigger || b->trigger;
        if (!trigger && a->ghost && b->ghost) continue;
        int deepest = 0;
        float depth = std::numeric_limits<float>::max();
        for (int j = 0; j < contacts; ++j) {
            // The distance is negative when the shapes overlap, so the smallest is the deepest: of
            // -0.02 and 0.005 the first is taken.
            float d = float(m->getContactPoint(j).getDistance());
            if (d < depth) depth = d, deepest = j;
        }
        // The smaller key comes first, so the pair is the same whichever way round Bullet lists
        // the bodies.
        PairKey key = std::minmax(ia.key(), ib.key());
        const bool was = pairs_.count(key) != 0;
        // Triggers need real overlap; solid contacts enter on touch and hold while the manifold
        // keeps points, so a resting body does not flicker in and out of contact.
        const float limit = trigger ? 0.0f : (was ? std::numeric_limits<float>::max() : 0.01f);
        // At a gap of 0.005 a solid pair enters, at 0.015 it does not, though one already touching
        // is kept; a trigger ignores both. The second test allows one entry per pair when several
        // manifolds name it.
        if (depth > limit || now.count(key)) continue;
        now[key] = trigger;
        if (trigger) {
            BodyId t = a->trigger ? ia : ib, o = a->trigger ? ib : ia;
            if (!was) events_.push_back({EventKind::trigger_enter, t, o});
            events_.push_back({EventKind::trigger_stay, t, o});
        } else if (!was) {
            const btManifoldPoint& p = m->getContactPoint(deepest);
            ContactEvent e{EventKind::collision_enter, ia, ib};
            e.point = p.getPositionWorldOnB();
            e.normal = p.m_normalWorldOnB;
            // The speed of the body's material at the contact: linear velocity plus spin crossed
            // with the arm from the centre of mass. A ghost counts as standing still.
            auto velocity_at = [&](Body* x) {
                if (!x->rb) return btVector3(0, 0, 0);
                return x->linear_before + x->angular_before.cross(e.point - x->rb->getCenterOfMassPosition());
            };
            e.relative_velocity = velocity_at(a) - velocity_at(b);
            events_.push_back(e);
        }
    }
    for (const auto& [key, trigger] : pairs_) {
        if (now.count(key)) continue;
        BodyId x{std::uint32_t(key.first), std::uint32_t(key.first >> 32)};
        BodyId y{std::uint32_t(key.second), std::uint32_t(key.second >> 32)};
        if (!alive(x) || !alive(y)) continue;
        // Sorting by key lost the roles, so the trigger is moved back to the first place, as
        // trigger events promise.
        if (trigger && is_trigger(y)) std::swap(x, y);
        events_.push_back({trigger ? EventKind::trigger_exit : EventKind::collision_exit, x, y});
    }
    pairs_ = std::move(now);
}

JointId World::create_ball_joint(BodyId a, BodyId b, const btVector3& pivot_a, const btVector3& pivot_b) {
    Body* ba = body(a);
    Body* bb = body(b);
    // Ghosts have no rigid body to constrain, so they are refused along with stale ids and a body
    // joined to itself.
    if (!ba || !bb || !ba->rb || !bb->rb || a == b) return {};
    // Bullet places pivots in the centre-of-mass frame; ours are in the body origin's.
    const btVector3 pa = ba->com.inverse() * pivot_a;
    const btVector3 pb = bb->com.inverse() * pivot_b;
    auto j = std::make_unique<Joint>();
    j->a = a;
    j->b = b;
    j->constraint = std::make_unique<btPoint2PointConstraint>(*ba->rb, *bb->rb, pa, pb);
    world_->addConstraint(j->constraint.get(), true);  // the joined bodies do not collide
    ba->rb->activate(true);
    bb->rb->activate(true);
    return joints_.insert(std::move(j));
}

void World::destroy_joint(JointId id) {
    auto j = joints_.remove(id);
    // The constraint leaves the Bullet world while j still owns it and is freed only on return; a
    // stale id yields null and does nothing.
    if (j) world_->removeConstraint(j->constraint.get());
}

}  // namespace engine::physics
