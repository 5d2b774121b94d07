// Small builders shared by the physics tests.
#pragma once
#include "engine/physics/physics_world.h"

namespace engine::physics::testing {

constexpr float dt = 0.02f;

// The box extends by half to each side of centre, so a half height of 0.5 makes it 1 tall.
inline BodyId static_box(World& w, btVector3 centre, btVector3 half, bool trigger = false) {
    BodyDef d;
    d.type = BodyType::static_body;
    d.is_trigger = trigger;
    d.position = centre;
    ShapeDef s;
    s.half_extents = half;
    d.shapes = {s};
    return w.create_body(d);
}

// Adding 0.5 rounds to the nearest step count, so a quotient slightly below a whole number loses
// no step.
inline void run(World& w, float seconds) {
    for (int i = 0; i < int(seconds / dt + 0.5f); ++i) w.step(dt);
}

}  // namespace engine::physics::testing
