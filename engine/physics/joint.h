// BallJoint: holds a point of this object's Rigidbody to a point of another Rigidbody, free to
// turn about it (a tow bar on its hitch: the towed car swings and drags behind). Anchors are in
// each object's local frame. The joint follows rebuilt bodies and goes while disabled.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scenes/reflect.h"

namespace engine {

class Rigidbody;

class BallJoint : public Component {
public:
    static void reflect(TypeBuilder<BallJoint> t);

    Ref<Rigidbody> connected_body;
    Vec3 anchor;            // on this object, local metres
    Vec3 connected_anchor;  // on the connected body's object, local metres

    void fixed_update() override;
    void on_disable() override;
    // Joined in the physics world now (both bodies exist).
    bool joined() const;

private:
    void release();
    physics::JointId joint_;
    physics::BodyId own_, other_;
};

}  // namespace engine
