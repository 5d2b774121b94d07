// A capsule character mover over btKinematicCharacterController: the caller gives a horizontal
// velocity each step (a "simple move"); the mover slides along walls, climbs small steps and
// applies the world's gravity itself.
#pragma once
#include "engine/physics/physics_types.h"

#include <memory>

class btPairCachingGhostObject;
class btKinematicCharacterController;
class btCapsuleShape;

namespace engine::physics {

class World;

struct CharacterDef {
    btVector3 position{0, 0, 0};  // capsule centre
    float radius = 0.4f;
    float height = 1.8f;          // total, caps included
    float step_height = 0.35f;
    float max_slope = 0.785f;     // radians (45 degrees)
    std::uint64_t user_data = 0;
};

class CharacterMover {
public:
    CharacterMover(World& world, const CharacterDef& def);
    ~CharacterMover();
    CharacterMover(const CharacterMover&) = delete;
    CharacterMover& operator=(const CharacterMover&) = delete;

    // The id under which the capsule appears in trigger and contact events.
    BodyId body() const { return body_; }

    // Horizontal velocity (metres per second) used from the next step on; the vertical part is
    // ignored, gravity is the mover's own.
    void simple_move(const btVector3& velocity);
    btVector3 walk_velocity() const { return walk_; }
    bool grounded() const;
    btVector3 position() const;  // capsule centre
    void teleport(const btVector3& position);
    float vertical_speed() const;

private:
    World& world_;
    BodyId body_;
    btVector3 walk_{0, 0, 0};
    std::unique_ptr<btCapsuleShape> shape_;
    std::unique_ptr<btPairCachingGhostObject> ghost_;
    std::unique_ptr<btKinematicCharacterController> controller_;
    std::unique_ptr<btActionInterface> driver_;
};

}  // namespace engine::physics
