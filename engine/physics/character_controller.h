// CharacterController: an upright capsule moved by simple_move; it slides along walls,
// climbs `step_offset` steps and falls under the world's gravity by itself. A velocity
// given to simple_move holds for the frame's physics steps; a frame without a call stands still.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scenes/reflect.h"

namespace engine {

class PhysicsSystem;

class CharacterController : public Component {
public:
    static void reflect(TypeBuilder<CharacterController> t);

    float radius = 0.4f;  // metres
    float height = 1.8f;  // metres, caps included
    Vec3 center{0, 0.9f, 0};    // capsule centre relative to the object, metres
    float step_offset = 0.35f;  // metres the controller climbs without a slope
    float slope_limit = 45.0f;  // degrees

    void on_enable() override;
    void on_disable() override;
    ~CharacterController() override;

    // Horizontal velocity in metres per second; the vertical part is left to gravity.
    void simple_move(Vec3 velocity);
    bool is_grounded() const;
    Vec3 velocity() const { return velocity_; }

private:
    friend class PhysicsSystem;
    void build();
    void release();
    physics::CharacterId mover_;
    bool live_ = false;
    bool pending_ = false;
    std::int64_t moved_frame_ = -1;
    Vec3 velocity_;
    Vec3 written_position_;
};

}  // namespace engine
