/*
 * Carries state between engine objects and the physics world around each fixed step. A step builds
 * pending components, pushes poses and settings that code changed, advances the world, writes
 * simulated poses back and then delivers the contact events. The written and pushed poses kept on
 * the components tie the two directions together: a pose that differs from the last recorded one
 * means code moved the object. Body ids lead back to objects through one owner table, which
 * events, wheel ground contacts and raycasts share.
 */
#include "engine/physics/physics_system.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/colliders.h"
#include "engine/physics/convert.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/vehicle.h"
#include "engine/physics/wheel_collider.h"

#include <chrono>

namespace engine {

using physics::EventKind;
using physics::to_bt;
using physics::to_quat;
using physics::to_vec3;

PhysicsSystem::PhysicsSystem(const physics::WorldSettings& settings)
    : world_(std::make_unique<physics::World>(settings)) {}

PhysicsSystem& PhysicsSystem::of(Engine& engine) {
    if (auto* s = engine.system<PhysicsSystem>()) return *s;
    return *engine.add_system(std::make_unique<PhysicsSystem>());
}

// The key holds generation and index, so a later body in the same slot with a new generation gets
// its own entry: index 5, generation 2 gives 0x200000005.
void PhysicsSystem::bind(physics::BodyId id, Object& owner) { owners_[id.key()] = owner.ref(); }
void PhysicsSystem::unbind(physics::BodyId id) { owners_.erase(id.key()); }
namespace {
// A component tracked again (re-enabled) stays once in the list, in its first place.
template <class T>
void track_once(std::vector<Ref<T>>& v, T* c) {
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(Ref<T>(c));
}
}  // namespace

void PhysicsSystem::track(Rigidbody* rb) { track_once(rigidbodies_, rb); }
void PhysicsSystem::track(Collider* c) { track_once(colliders_, c); }
void PhysicsSystem::track(CharacterController* c) { track_once(characters_, c); }

Object* PhysicsSystem::object_of(physics::BodyId id) const {
    auto it = owners_.find(id.key());
    return it == owners_.end() ? nullptr : it->second.get();
}

namespace {

template <class T>
void prune(std::vector<Ref<T>>& v) {
    std::erase_if(v, [](const Ref<T>& r) { return !r; });
}

}  // namespace

// Runs before steps and raycasts. The build loops walk copies of the lists, so a track call made
// during a build cannot invalidate the iteration.
void PhysicsSystem::sync() {
    physics::World& w = *world_;
    prune(rigidbodies_);
    prune(colliders_);
    prune(characters_);
    // Colliders first: one that belongs to a Rigidbody marks that body for a rebuild.
    for (auto& ref : std::vector<Ref<Collider>>(colliders_))
        if (Collider* c = ref.get(); c && c->live_ && c->pending_) c->build();
    for (auto& ref : std::vector<Ref<Rigidbody>>(rigidbodies_)) {
        Rigidbody* rb = ref.get();
        if (!rb || !rb->live_ || !rb->dirty_) continue;
        rb->dirty_ = false;
        // A rebuild makes a new body that starts at rest, so the velocities are read from the old
        // one first; without this a moving body would stop whenever it is rebuilt.
        const btVector3 v = w.linear_velocity(rb->body_), av = w.angular_velocity(rb->body_);
        rb->release();
        rb->build();
        w.set_linear_velocity(rb->body_, v);
        w.set_angular_velocity(rb->body_, av);
    }
    for (auto& ref : std::vector<Ref<CharacterController>>(characters_))
        if (CharacterController* c = ref.get(); c && c->live_ && c->pending_) c->build();
}

void PhysicsSystem::push_inputs() {
    physics::World& w = *world_;
    sync();
    for (auto& ref : rigidbodies_) {
        Rigidbody* rb = ref.get();
        if (!rb || !rb->live_ || !rb->body_.valid()) continue;
        const physics::BodyId id = rb->body_;
        // The type is settled before the pose below, because set_transform treats kinematic and
        // dynamic bodies differently: the first derive a velocity from the move, the second jump.
        if (rb->is_kinematic != rb->applied_kinematic_) rb->set_kinematic(rb->is_kinematic);
        if (rb->constraints != rb->applied_constraints_) rb->set_constraints(rb->constraints);
        if (rb->mass != rb->applied_mass_) w.set_mass(id, rb->applied_mass_ = rb->mass);
        if (rb->use_gravity != rb->applied_gravity_) w.set_use_gravity(id, rb->applied_gravity_ = rb->use_gravity);
        const Vec3 p = rb->object().position();
        const Quat q = rb->object().rotation();
        // Compared with the pose last exchanged with the world, so a pose that write_back stored
        // does not return here as a teleport.
        if (!(p == rb->written_position_) || !(q == rb->written_rotation_)) {
            // Moved by code: a kinematic body follows, a dynamic one is teleported.
            w.set_transform(id, to_bt(p), to_bt(q));
            rb->written_position_ = p;
            rb->written_rotation_ = q;
        }
        if (physics::Vehicle* v = w.vehicle(rb->vehicle_)) {
            for (int i = 0; i < int(rb->wheels_.size()); ++i) {
                WheelCollider* wc = rb->wheels_[i].get();
                if (!wc) continue;
                v->set_steer_angle(i, wc->steer_angle * k_deg2rad);
                v->set_motor_torque(i, wc->motor_torque);
                v->set_brake_torque(i, wc->brake_torque);
                if (v->suspension_distance(i) != wc->suspension_distance)
                    v->set_suspension_distance(i, wc->suspension_distance);
            }
        }
    }
    for (auto& ref : colliders_) {
        Collider* c = ref.get();
        // A collider without a body of its own is passed over; the Rigidbody loop has already
        // moved the one it belongs to.
        if (!c || !c->body_.valid()) continue;
        const Vec3 p = c->object().position();
        const Quat q = c->object().rotation();
        if (p == c->pushed_position_ && q == c->pushed_rotation_) continue;
        w.set_transform(c->body_, to_bt(p), to_bt(q));
        c->pushed_position_ = p;
        c->pushed_rotation_ = q;
    }
    for (auto& ref : characters_) {
        CharacterController* c = ref.get();
        if (!c) continue;
        physics::CharacterMover* m = w.character(c->mover_);
        if (!m) continue;
        const Vec3 p = c->object().position();
        if (!(p == c->written_position_)) {
            // The mover's position is the shape's centre, so center is added here and taken off in
            // write_back: an object at y 0 with center y 1 puts the mover at y 1.
            m->teleport(to_bt(p + c->center));
            c->written_position_ = p;
        }
    }
}

void PhysicsSystem::write_back() {
    physics::World& w = *world_;
    for (auto& ref : rigidbodies_) {
        Rigidbody* rb = ref.get();
        if (!rb || !rb->live_ || !rb->body_.valid()) continue;
        // Only dynamic poses are read back; a kinematic body is led by its object through
        // push_inputs.
        if (w.type(rb->body_) == physics::BodyType::dynamic) {
            const btTransform t = w.transform(rb->body_);
            rb->object().set_position(to_vec3(t.getOrigin()));
            rb->object().set_rotation(to_quat(t.getRotation()));
            // Read back from the object rather than taken from t, so that any rounding in the
            // object's own storage does not look like a move by code at the next step.
            rb->written_position_ = rb->object().position();
            rb->written_rotation_ = rb->object().rotation();
        }
        if (physics::Vehicle* v = w.vehicle(rb->vehicle_)) {
            for (int i = 0; i < int(rb->wheels_.size()); ++i) {
                WheelCollider* wc = rb->wheels_[i].get();
                if (!wc) continue;
                const physics::WheelState s = v->state(i);
                wc->grounded_ = s.grounded;
                wc->rpm_ = v->rpm(i);
                wc->suspension_length_ = s.grounded ? s.suspension_length : wc->suspension_distance;
                wc->pose_position_ = to_vec3(s.pose.getOrigin());
                wc->pose_rotation_ = to_quat(s.pose.getRotation());
                Object* g = s.grounded ? object_of(s.ground) : nullptr;
                wc->ground_ = g ? g->ref() : Ref<Object>();
            }
        }
    }
    for (auto& ref : characters_) {
        CharacterController* c = ref.get();
        if (!c) continue;
        if (physics::CharacterMover* m = w.character(c->mover_)) {
            c->object().set_position(to_vec3(m->position()) - c->center);
            c->written_position_ = c->object().position();
        }
    }
}

namespace {

bool receives(const Object* o) { return o && !o->destroying() && o->active_in_hierarchy(); }


// The object and, for a collider on a child, the object of its Rigidbody.
std::vector<Object*> recipients(Object* o) {
    std::vector<Object*> out{o};
    if (auto* rb = o->get_component_in_parent<Rigidbody>(); rb && &rb->object() != o) out.push_back(&rb->object());
    return out;
}

}  // namespace

void PhysicsSystem::deliver(const physics::ContactEvent& e) {
    Object* a = object_of(e.a);
    Object* b = object_of(e.b);
    // An owner that is gone, being destroyed or inactive silences the event for both sides, and so
    // does a pair of bodies on one object.
    if (!receives(a) || !receives(b) || a == b) return;
    Ref<Object> ra = a->ref(), rb = b->ref();
    const auto hook = [&] {
        switch (e.kind) {
            case EventKind::trigger_enter: return hook_trigger_enter;
            case EventKind::trigger_stay: return hook_trigger_stay;
            case EventKind::trigger_exit: return hook_trigger_exit;
            case EventKind::collision_enter: return hook_collision_enter;
            case EventKind::collision_exit: break;
        }
        return Hook(0);
    }();
    // Collision exits end here, as no hook is mapped to them; only the collision_enter kind can
    // therefore reach the default case below.
    if (hook == 0) return;
    // Both sides hear an event that was live when it began, as destroys take effect at the end
    // of the frame; a side destroyed or switched off by a handler hears nothing after it.
    auto send = [&](Object* to, const Ref<Object>& self, const Ref<Object>& other, bool flip) {
        for (Object* target : recipients(to)) {
            Ref<Object> target_ref = target->ref();
            for (Component* c : target->get_components<Component>()) {
                // Tested again before each component because the handler just run may have ended
                // any of the three.
                if (!self || !other || !target_ref) return;
                if (!(c->hooks() & hook)) continue;
                Object& o = *other.get();
                switch (e.kind) {
                    case EventKind::trigger_enter: c->on_trigger_enter(o); break;
                    case EventKind::trigger_stay: c->on_trigger_stay(o); break;
                    case EventKind::trigger_exit: c->on_trigger_exit(o); break;
                    default: {
                        Collision col;
                        col.other = &o;
                        col.point = to_vec3(e.point);
                        col.normal = to_vec3(flip ? -e.normal : e.normal);
                        col.relative_velocity = to_vec3(flip ? -e.relative_velocity : e.relative_velocity);
                        c->on_collision_enter(col);
                    }
                }
            }
        }
    };
    // The normal points from b towards a: as seen by a it is the push it received.
    send(a, ra, rb, false);
    // For a box a resting on a floor b the normal is (0, 1, 0), so b is told (0, -1, 0); the
    // relative velocity is negated the same way.
    send(b, rb, ra, true);
}

// The order matters: inputs must be in the world before it steps, and poses are written back
// before delivery so that handlers see where the objects ended up.
void PhysicsSystem::fixed_step(Engine&, float dt) {
    const auto start = std::chrono::steady_clock::now();
    push_inputs();
    world_->step(dt);
    write_back();
    // A copy, so the loop does not depend on the world's list while handlers run. Bodies destroyed
    // by an earlier handler fail the alive test, and their later events are dropped.
    const std::vector<physics::ContactEvent> events = world_->events();
    for (const auto& e : events)
        if (world_->alive(e.a) && world_->alive(e.b)) deliver(e);
    last_step_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsSystem::frame_end(Engine& engine) {
    // A character nobody moved this frame stands still.
    for (auto& ref : characters_) {
        CharacterController* c = ref.get();
        // Only a character whose last move carries another frame number gets the zero move, so one
        // that was moved this frame is not moved twice.
        if (!c || c->moved_frame_ == engine.time().frame_count) continue;
        c->velocity_ = {};
        if (auto* m = world_->character(c->mover_)) m->simple_move(btVector3(0, 0, 0));
    }
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance, Object* ignore) {
    sync();
    const Vec3 dir = direction.normalized();
    physics::BodyId skip;
    if (ignore)
        for (const auto& [key, ref] : owners_)
            if (ref.get() == ignore) skip = physics::BodyId{std::uint32_t(key), std::uint32_t(key >> 32)};
    auto hit = world_->raycast(to_bt(origin), to_bt(origin + dir * max_distance), skip);
    if (!hit) return std::nullopt;
    RaycastHit r;
    r.object = object_of(hit->body);
    r.point = to_vec3(hit->point);
    r.normal = to_vec3(hit->normal);
    // The direction has unit length, so the fraction scales straight to a distance: 0.25 of a 40
    // metre ray is 10 metres.
    r.distance = hit->fraction * max_distance;
    return r;
}

}  // namespace engine
