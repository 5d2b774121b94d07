/*
 * Drives a Bullet raycast vehicle from torques held per wheel. The motor and brake setters only
 * store values in drive_; at each physics update Bullet::updateAction has apply_drive turn them
 * into forces and impulses, empties the raycaster's hit list and then runs Bullet's own update,
 * which casts the wheel rays and refills the list. The state getters read what that last update
 * left behind. Wheels are addressed by index, and vehicle_, drive_ and the hit list share the same
 * order.
 */
#include "engine/physics/vehicle.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/solid_ray.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::physics {

// Suspension rays that stand on solid geometry only: never on triggers, character ghosts or the
// chassis itself.
class Vehicle::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(btDynamicsWorld* world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
    // Bullet's vehicle casts one ray per wheel in wheel order each update and keeps no record of
    // what a ray hit (it names a fixed stand-in body), so the raycaster keeps it.
    void begin_update() { hits_.clear(); }
    // Null before the first update, when hits_ is still empty, as well as for a wheel whose ray
    // missed.
    const btCollisionObject* hit(int wheel) const {
        return wheel >= 0 && wheel < int(hits_.size()) ? hits_[std::size_t(wheel)] : nullptr;
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        SolidRayCallback cb(from, to, chassis_);
        world_->rayTest(from, to, cb);
        // Stored ahead of the early returns so that a miss takes a slot too: if wheel 1 of four
        // misses, the list is {a, null, c, d} and wheel 2 still finds its own hit.
        hits_.push_back(cb.hasHit() ? cb.m_collisionObject : nullptr);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);  // solid hits only, by the callback
        // A hit that is no rigid body stays in hits_, but returning null makes Bullet treat the
        // wheel as off the ground.
        if (!body) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld* world_;
    const btCollisionObject* chassis_;
    std::vector<const btCollisionObject*> hits_;
};

// The Bullet vehicle, with the drive (torques in, forces and brake impulses out) applied at the
// start of its own update so brake impulses match the step length.
class Vehicle::Bullet : public btRaycastVehicle {
public:
    Bullet(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* raycaster, Vehicle& owner)
        : btRaycastVehicle(tuning, chassis, raycaster), owner_(owner) {}
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        owner_.apply_drive(float(dt));
        // Must come before the base update, or castRay would append behind the previous step's
        // hits and hit() would return stale ones.
        owner_.raycaster_->begin_update();
        btRaycastVehicle::updateAction(world, dt);
    }

private:
    Vehicle& owner_;
};

Vehicle::Vehicle(World& world, BodyId chassis, const VehicleDef& def) : world_(world), chassis_(chassis) {
    body_ = world.rigid_body(chassis);
    // Bullet's body transform sits at the centre of mass, while wheel definitions use the chassis
    // origin. With the centre of mass 0.5 above the origin and no rotation, a connection at height
    // 0.2 becomes -0.3 through to_com.
    com_ = world.transform(chassis).inverse() * body_->getWorldTransform();
    raycaster_ = std::make_unique<Raycaster>(world.bullet(), body_);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<Bullet>(tuning, body_, raycaster_.get(), *this);
    vehicle_->setCoordinateSystem(0, 1, 2);
    // A sleeping chassis would not react to a newly set torque, since the torque setters do not
    // wake it.
    body_->setActivationState(DISABLE_DEACTIVATION);
    const btTransform to_com = com_.inverse();
    for (const auto& w : def.wheels) {
        tuning.m_suspensionStiffness = w.stiffness;
        tuning.m_suspensionCompression = w.damping_compression;
        tuning.m_suspensionDamping = w.damping_relaxation;
        tuning.m_frictionSlip = w.friction_slip;
        tuning.m_maxSuspensionForce = w.max_suspension_force;
        // Bullet takes travel in centimetres: 0.3 m gives 30, which lets the spring compress from
        // its rest length down to zero.
        tuning.m_maxSuspensionTravelCm = w.suspension_distance * 100.0f;
        btWheelInfo& info = vehicle_->addWheel(to_com * w.connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               w.suspension_distance, w.radius, tuning, false);
        info.m_rollInfluence = w.roll_influence;
        // One entry per wheel: the torque accessors check the index against wheel_count() and then
        // index drive_ unchecked.
        drive_.push_back({});
    }
    world.bullet()->addAction(vehicle_.get());
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->updateWheelTransform(i, false);
}

// The world holds a plain pointer to the action, so it is removed before vehicle_ is freed; the
// World must outlive this object.
Vehicle::~Vehicle() { world_.bullet()->removeAction(vehicle_.get()); }

int Vehicle::wheel_count() const { return vehicle_->getNumWheels(); }

namespace {
bool in_range(int wheel, int count) { return wheel >= 0 && wheel < count; }
}  // namespace

void Vehicle::set_steer_angle(int wheel, float radians) {
    if (in_range(wheel, wheel_count())) vehicle_->setSteeringValue(radians, wheel);
}

float Vehicle::steer_angle(int wheel) const {
    return in_range(wheel, wheel_count()) ? float(vehicle_->getSteeringValue(wheel)) : 0.0f;
}

void Vehicle::set_motor_torque(int wheel, float nm) {
    if (in_range(wheel, wheel_count())) drive_[wheel].motor = nm;
}

float Vehicle::motor_torque(int wheel) const { return in_range(wheel, wheel_count()) ? drive_[wheel].motor : 0.0f; }

void Vehicle::set_brake_torque(int wheel, float nm) {
    // Negative torque becomes 0, and so does NaN, because std::max returns its first argument when
    // the comparison fails.
    if (in_range(wheel, wheel_count())) drive_[wheel].brake = std::max(0.0f, nm);
}

float Vehicle::brake_torque(int wheel) const { return in_range(wheel, wheel_count()) ? drive_[wheel].brake : 0.0f; }

void Vehicle::set_suspension_distance(int wheel, float metres) {
    // The negated >= refuses NaN along with negative lengths; 0 is accepted.
    if (!in_range(wheel, wheel_count()) || !(metres >= 0.0f)) return;
    btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    // Length and travel change together: raising only the length from 0.3 to 0.5 would leave 30 cm
    // of travel and stop the spring at 0.2.
    info.m_suspensionRestLength1 = metres;
    info.m_maxSuspensionTravelCm = metres * 100.0f;
    body_->activate(true);
}

float Vehicle::suspension_distance(int wheel) const {
    return in_range(wheel, wheel_count()) ? float(vehicle_->getWheelInfo(wheel).m_suspensionRestLength1) : 0.0f;
}

float Vehicle::radius(int wheel) const {
    return in_range(wheel, wheel_count()) ? float(vehicle_->getWheelInfo(wheel).m_wheelsRadius) : 0.0f;
}

btVector3 Vehicle::connection(int wheel) const {
    if (!in_range(wheel, wheel_count())) return btVector3(0, 0, 0);
    // Undoes the constructor's to_com, giving the point back in the chassis origin frame.
    return com_ * vehicle_->getWheelInfo(wheel).m_chassisConnectionPointCS;
}

bool Vehicle::grounded(int wheel) const {
    return in_range(wheel, wheel_count()) && vehicle_->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

WheelState Vehicle::state(int wheel) const {
    WheelState s;
    if (!in_range(wheel, wheel_count())) return s;
    const btWheelInfo& info = vehicle_->getWheelInfo(wheel);
    s.grounded = info.m_raycastInfo.m_isInContact;
    s.contact_point = info.m_raycastInfo.m_contactPointWS;
    s.contact_normal = info.m_raycastInfo.m_contactNormalWS;
    if (s.grounded) s.ground = world_.id_of(raycaster_->hit(wheel));
    s.suspension_length = float(info.m_raycastInfo.m_suspensionLength);
    s.skid = float(info.m_skidInfo);
    s.pose = info.m_worldTransform;
    return s;
}

float Vehicle::rpm(int wheel) const {
    if (!in_range(wheel, wheel_count()) || last_dt_ <= 0) return 0.0f;
    // Radians turned in the last step, to radians per second, to revolutions per minute: 0.5 rad
    // in 0.02 s is 25 rad/s, about 239 rpm.
    return float(vehicle_->getWheelInfo(wheel).m_deltaRotation) / last_dt_ * 60.0f / float(2 * M_PI);
}

float Vehicle::forward_speed() const {
    btVector3 forward = body_->getWorldTransform().getBasis().getColumn(2);
    return float(body_->getLinearVelocity().dot(forward));
}

void Vehicle::apply_drive(float dt) {
    last_dt_ = dt;
    for (int i = 0; i < wheel_count(); ++i) {
        const btWheelInfo& info = vehicle_->getWheelInfo(i);
        // The floor keeps a zero radius from dividing by zero below.
        const float r = std::max(0.01f, float(info.m_wheelsRadius));
        const Drive& d = drive_[i];
        // Bullet ignores the brake while an engine force is set; a pressed brake wins.
        if (d.brake > 0) {
            vehicle_->applyEngineForce(0, i);
            // The brake is an impulse per step: 1500 Nm at radius 0.5 is 3000 N, times 0.02 s
            // gives 60 Ns.
            vehicle_->setBrake(d.brake / r * dt, i);
        } else {
            // A force, without dt, because Bullet multiplies it by the step itself.
            vehicle_->applyEngineForce(d.motor / r, i);
            // Bullet keeps the last brake value, so a released brake has to be zeroed.
            vehicle_->setBrake(0, i);
        }
    }
}

}  // namespace engine::physics
