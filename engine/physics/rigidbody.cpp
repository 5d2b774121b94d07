/*
 * Builds one body in the physics world from an object's fields, colliders and wheels, and passes
 * forces, velocities and moves on to it. Enabling only sets dirty_ and asks PhysicsSystem to track
 * the component; the body comes later, from build(), and live_world() forces that early when a
 * call needs it. The applied_ and written_ members remember what the world was last given, so each
 * path that changes the world directly updates them too. With no body, velocities read as zero and
 * forces are dropped.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/convert.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/vehicle.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/registry.h"

#include <cmath>

namespace engine {

namespace {

// Pose of `o` (plus a local offset already rotated into its frame) in the frame of `root`.
void relative(const Object& root, const Object& o, btVector3& offset, btQuaternion& rotation) {
    // The offset goes to world space through `o`, then back through the inverse of `root`. With
    // both unrotated, root at (10, 0, 0), `o` at (10, 2, 0) and offset (0, 0.5, 0), the world
    // point is (10, 2.5, 0) and the result (0, 2.5, 0).
    const Quat inv = root.rotation().inverse();
    const Vec3 p = o.position() + o.rotation() * physics::to_vec3(offset);
    offset = physics::to_bt(inv * (p - root.position()));
    rotation = physics::to_bt(inv * o.rotation()) * rotation;
}

}  // namespace

void Rigidbody::reflect(TypeBuilder<Rigidbody> t) {
    t.name("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("center_of_mass", &Rigidbody::center_of_mass);
}

void Rigidbody::on_enable() {
    live_ = true;
    dirty_ = true;  // built at the next physics step, once fields and colliders are in place
    PhysicsSystem::of(engine()).track(this);
}

void Rigidbody::on_disable() {
    // Cleared before the release, so live_world() no longer asks for a build even if dirty_ is
    // set.
    live_ = false;
    release();
}

Rigidbody::~Rigidbody() {
    if (!body_.valid()) return;
    // The system is looked up and checked here, so a component destroyed when the engine has no
    // PhysicsSystem leaves the world alone. After on_disable() body_ is already empty and this is
    // not reached.
    if (auto* sys = engine().system<PhysicsSystem>()) {
        sys->unbind(body_);
        sys->world().destroy_body(body_);
    }
}

void Rigidbody::build() {
    PhysicsSystem& sys = PhysicsSystem::of(engine());
    physics::World& w = sys.world();
    physics::BodyDef d;
    d.type = is_kinematic ? physics::BodyType::kinematic : physics::BodyType::dynamic;
    d.mass = mass;
    // Read once and used for both the record and the definition, so the body starts exactly at the
    // pose noted as written.
    written_position_ = object().position();
    written_rotation_ = object().rotation();
    d.position = physics::to_bt(written_position_);
    d.rotation = physics::to_bt(written_rotation_);
    d.center_of_mass = physics::to_bt(center_of_mass);
    d.use_gravity = use_gravity;
    d.linear_damping = drag;
    d.angular_damping = angular_drag;
    d.freeze = std::uint8_t(constraints);
    for (Collider* c : object().get_components_in_children<Collider>()) {
        // Triggers add no solid shape, and a collider below a nested Rigidbody belongs to that
        // one, not to this body.
        if (!c->enabled() || c->is_trigger || c->attached_rigidbody() != this) continue;
        physics::ShapeDef s = c->shape(abs3(c->object().lossy_scale()));
        relative(object(), c->object(), s.offset, s.rotation);
        // Friction is one value for the whole body: the last collider accepted by the loop sets
        // it.
        d.friction = c->friction;
        d.shapes.push_back(s);
    }
    if (d.shapes.empty()) {  // a body without colliders still falls; give it a speck of a shape
        physics::ShapeDef s;
        s.type = physics::ShapeType::sphere;
        s.radius = 0.05f;
        d.shapes.push_back(s);
    }
    body_ = w.create_body(d);
    applied_kinematic_ = is_kinematic;
    applied_constraints_ = constraints;
    applied_mass_ = mass;
    applied_gravity_ = use_gravity;
    sys.bind(body_, object());

    // wheels_ and v.wheels are filled in the same pass, so index i means the same wheel in both; a
    // skipped wheel takes no index in either.
    wheels_.clear();
    physics::VehicleDef v;
    for (WheelCollider* wc : object().get_components_in_children<WheelCollider>()) {
        if (!wc->enabled() || wc->attached_rigidbody() != this) continue;
        physics::WheelDef wd;
        btVector3 at = physics::to_bt(wc->center);
        // A wheel needs only its connection point in the body's frame, so the rotation that
        // relative() works out is discarded.
        btQuaternion unused = btQuaternion::getIdentity();
        relative(object(), wc->object(), at, unused);
        wd.connection = at;
        wd.radius = wc->radius;
        wd.suspension_distance = wc->suspension_distance;
        wd.stiffness = wc->suspension_spring;
        // Compression is damped at four fifths of the relaxation rate: a damper of 4.0 gives 3.2
        // while the spring shortens and 4.0 while it extends.
        wd.damping_compression = wc->suspension_damper * 0.8f;
        wd.damping_relaxation = wc->suspension_damper;
        wd.friction_slip = wc->friction;
        wd.roll_influence = wc->roll_influence;
        v.wheels.push_back(wd);
        wheels_.push_back(Ref<WheelCollider>(wc));
    }
    if (!v.wheels.empty()) vehicle_ = w.create_vehicle(body_, v);
}

void Rigidbody::release() {
    if (!body_.valid()) return;
    PhysicsSystem& sys = PhysicsSystem::of(engine());
    // Unbound while the id still names a body. Clearing the ids afterwards makes a second
    // release() return at once.
    sys.unbind(body_);
    sys.world().destroy_body(body_);  // takes the vehicle with it
    body_ = {};
    vehicle_ = {};
    wheels_.clear();
}

physics::Vehicle* Rigidbody::vehicle() const {
    auto* w = live_world();
    // live_world() runs first because it may build the body, which is what fills vehicle_.
    return w ? w->vehicle(vehicle_) : nullptr;
}

void Rigidbody::set_kinematic(bool on) {
    // The field is set even without a body, since build() reads it later.
    is_kinematic = on;
    if (!body_.valid()) return;
    PhysicsSystem::of(engine()).world().set_kinematic(body_, on);
    applied_kinematic_ = on;
}

void Rigidbody::set_constraints(int bits) {
    // Bits outside freeze_all are dropped, so the field holds what the world is given.
    constraints = bits & physics::freeze_all;
    if (!body_.valid()) return;
    PhysicsSystem::of(engine()).world().set_freeze(body_, std::uint8_t(constraints));
    applied_constraints_ = constraints;
}

physics::World* Rigidbody::live_world() const {
    auto* sys = engine().system<PhysicsSystem>();
    if (!sys) return nullptr;
    if (dirty_ && live_) sys->sync();  // enabled this frame: build now so the call is not lost
    // Tested after sync(), which may just have created the body. Callers take null as "no body".
    return body_.valid() ? &sys->world() : nullptr;
}

Vec3 Rigidbody::velocity() const {
    auto* w = live_world();
    return w ? physics::to_vec3(w->linear_velocity(body_)) : Vec3{};
}

void Rigidbody::set_velocity(Vec3 v) {
    if (auto* w = live_world()) w->set_linear_velocity(body_, physics::to_bt(v));
}

Vec3 Rigidbody::angular_velocity() const {
    auto* w = live_world();
    return w ? physics::to_vec3(w->angular_velocity(body_)) : Vec3{};
}

void Rigidbody::set_angular_velocity(Vec3 v) {
    if (auto* w = live_world()) w->set_angular_velocity(body_, physics::to_bt(v));
}

void Rigidbody::add_force(Vec3 f) {
    if (auto* w = live_world()) w->apply_force(body_, physics::to_bt(f));
}

void Rigidbody::add_impulse(Vec3 j) {
    // Applied at the centre of mass, so it changes the linear velocity without adding spin.
    if (auto* w = live_world()) w->apply_impulse(body_, physics::to_bt(j), w->center_of_mass_world(body_));
}

void Rigidbody::add_force_at_position(Vec3 f, Vec3 point) {
    if (auto* w = live_world())
        w->apply_impulse(body_, physics::to_bt(f * engine().time().fixed_delta_time), physics::to_bt(point));
}

void Rigidbody::add_torque(Vec3 t) {
    if (auto* w = live_world()) w->apply_torque(body_, physics::to_bt(t));
}

void Rigidbody::move_to(Vec3 position, Quat rotation) {
    object().set_position(position);
    object().set_rotation(rotation);
    // A body not built yet needs nothing more: build() takes its pose from the object.
    if (!body_.valid()) return;
    PhysicsSystem::of(engine()).world().set_transform(body_, physics::to_bt(position), physics::to_bt(rotation));
    // Read back from the object rather than copied from the arguments, so the record matches what
    // the object reports.
    written_position_ = object().position();
    written_rotation_ = object().rotation();
}

}  // namespace engine
