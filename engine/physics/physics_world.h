// A Bullet world stepped at a fixed step by its owner. Owns every body, vehicle and character
// mover made through it; callers hold generation-checked ids. After each step, events()
// lists the trigger and contact events of that step, once per pair; destroying a body while
// walking them is safe (check alive() before using an event's bodies).
#pragma once
#include "engine/physics/physics_types.h"
#include "engine/physics/slot_map.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class btPairCachingGhostObject;

namespace engine::physics {

class Vehicle;
struct VehicleDef;
class CharacterMover;
struct CharacterDef;

struct WorldSettings {
    btVector3 gravity{0, -9.81f, 0};  // metres per second squared
    int solver_iterations = 10;
};

// Broadphase groups; a pair is tested when each side's group is in the other's mask.
enum CollisionGroup : int {
    group_dynamic = 1,  // also the group of plain ray queries
    group_static = 2,
    group_kinematic = 4,
    group_trigger = 8,
    group_character = 16,
};

class World {
public:
    explicit World(const WorldSettings& settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Bodies. Calls with a stale id do nothing and read defaults.
    BodyId create_body(const BodyDef& def);
    void destroy_body(BodyId id);
    bool alive(BodyId id) const;
    std::size_t body_count() const { return bodies_.size(); }

    BodyType type(BodyId id) const;
    bool kinematic(BodyId id) const { return type(id) == BodyType::kinematic; }
    // The kinematic switch: a kinematic body follows set_transform and pushes dynamic bodies.
    void set_kinematic(BodyId id, bool on);
    bool is_trigger(BodyId id) const;
    std::uint64_t user_data(BodyId id) const;

    void set_freeze(BodyId id, std::uint8_t freeze_flags);
    std::uint8_t freeze(BodyId id) const;
    void set_use_gravity(BodyId id, bool on);
    void set_mass(BodyId id, float mass);
    float mass(BodyId id) const;
    void set_damping(BodyId id, float linear, float angular);

    // Pose of the body's origin (not its centre of mass).
    btTransform transform(BodyId id) const;
    void set_transform(BodyId id, const btVector3& position, const btQuaternion& rotation);
    btVector3 linear_velocity(BodyId id) const;
    btVector3 angular_velocity(BodyId id) const;
    void set_linear_velocity(BodyId id, const btVector3& v);
    void set_angular_velocity(BodyId id, const btVector3& w);
    void apply_force(BodyId id, const btVector3& force);  // newtons, at the centre of mass
    void apply_impulse(BodyId id, const btVector3& impulse, const btVector3& world_point);
    void apply_torque(BodyId id, const btVector3& torque);
    void wake(BodyId id);
    btVector3 center_of_mass_world(BodyId id) const;

    // Closest hit along the segment; triggers and `ignore` are skipped.
    std::optional<RayHit> raycast(const btVector3& from, const btVector3& to, BodyId ignore = {}) const;

    // Vehicles over btRaycastVehicle on an existing dynamic chassis body.
    VehicleId create_vehicle(BodyId chassis, const VehicleDef& def);
    void destroy_vehicle(VehicleId id);
    Vehicle* vehicle(VehicleId id) const { return vehicles_.get(id); }

    // Ball joints: `a` and `b` share one point, given in each body's origin frame, and turn
    // freely about it (a tow bar's hitch). A joint goes with either of its bodies.
    JointId create_ball_joint(BodyId a, BodyId b, const btVector3& pivot_a, const btVector3& pivot_b);
    void destroy_joint(JointId id);
    bool alive(JointId id) const { return joints_.get(id) != nullptr; }

    // Capsule character movers; each owns a body id that appears in events.
    CharacterId create_character(const CharacterDef& def);
    void destroy_character(CharacterId id);
    CharacterMover* character(CharacterId id) const { return characters_.get(id); }

    // One step of `dt` seconds; replaces events().
    void step(float dt);
    const std::vector<ContactEvent>& events() const { return events_; }
    std::uint64_t step_count() const { return step_count_; }
    const WorldSettings& settings() const { return settings_; }

    btDiscreteDynamicsWorld* bullet() { return world_.get(); }
    const btDiscreteDynamicsWorld* bullet() const { return world_.get(); }
    // The id of a Bullet object made by this world, or an empty id.
    BodyId id_of(const btCollisionObject* object) const;
    btRigidBody* rigid_body(BodyId id) const;

    // For CharacterMover: registers its ghost object as a body so it is seen in events.
    BodyId adopt_ghost(btPairCachingGhostObject* ghost, std::uint64_t user_data);
    void release_ghost(BodyId id);

private:
    struct Body;
    Body* body(BodyId id) const { return bodies_.get(id); }
    void add_to_world(Body& b);
    void remove_from_world(Body& b);
    void apply_freeze(Body& b);
    void collect_events();

    WorldSettings settings_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlappingPairCallback> ghost_callback_;

    SlotMap<Body, BodyId> bodies_;
    SlotMap<Vehicle, VehicleId> vehicles_;
    SlotMap<CharacterMover, CharacterId> characters_;
    struct Joint;
    SlotMap<Joint, JointId> joints_;

    // Pairs touching after the previous step, keyed by the two ids in order; value: trigger pair.
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    std::map<PairKey, bool> pairs_;
    std::vector<ContactEvent> events_;
    std::uint64_t step_count_ = 0;
};

}  // namespace engine::physics
