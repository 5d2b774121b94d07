/*
 * Hands ten component types to the registry in two add calls: the rigidbody with the collider
 * shapes first, then the wheel types, the joint and the character controller.
 */
#include "engine/physics/register.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_dust.h"
#include "engine/scenes/registry.h"

namespace engine {

void register_physics_types(Registry& registry) {
    registry.add<Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider>();
    registry.add<WheelCollider, WheelDust, BallJoint, CharacterController>();
}

}  // namespace engine
