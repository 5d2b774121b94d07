// PhysicsSystem: the scene's Bullet world, stepped by the Engine at the fixed step. Before a
// step it pushes moved objects into the world (kinematic bodies, static colliders, teleported
// bodies, wheel inputs); after it, it writes simulated poses back to the objects and delivers
// trigger enter/stay/exit and first contacts to the components of both objects. An object
// destroyed or deactivated by a handler gets no further events.
#pragma once
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Rigidbody;
class Collider;
class CharacterController;

struct RaycastHit {
    Object* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(const physics::WorldSettings& settings = {});
    // The system of `engine`, added on first use.
    static PhysicsSystem& of(Engine& engine);

    physics::World& world() { return *world_; }
    const physics::World& world() const { return *world_; }

    void fixed_step(Engine& engine, float dt) override;
    void frame_end(Engine& engine) override;

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance, Object* ignore = nullptr);
    // Builds the bodies of components enabled since the last step; steps and queries do it first.
    void sync();
    // The object a body belongs to (the Rigidbody's, the collider's or the character's).
    Object* object_of(physics::BodyId id) const;

    // Seconds of wall time the last fixed step took inside Bullet and event delivery.
    double last_step_seconds() const { return last_step_seconds_; }

    // For the physics components.
    void bind(physics::BodyId id, Object& owner);
    void unbind(physics::BodyId id);
    void track(Rigidbody* rb);
    void track(Collider* c);
    void track(CharacterController* c);

private:
    void push_inputs();
    void write_back();
    void deliver(const physics::ContactEvent& e);

    std::unique_ptr<physics::World> world_;
    std::unordered_map<std::uint64_t, Ref<Object>> owners_;
    std::vector<Ref<Rigidbody>> rigidbodies_;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<CharacterController>> characters_;
    double last_step_seconds_ = 0;
};

}  // namespace engine
