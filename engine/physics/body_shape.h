// Turning a body's shape definitions into Bullet shapes. Bullet's shapes point into their
// vertex and height arrays, so a body keeps the shapes and that data together.
#pragma once
#include <memory>
#include <vector>

#include "engine/physics/physics_types.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

struct BodyShape {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // children of a compound
    std::vector<std::unique_ptr<btStridingMeshInterface>> meshes;
    std::vector<std::shared_ptr<const MeshData>> mesh_data;
    std::vector<std::shared_ptr<const HeightFieldData>> fields;
};

// Meshes and height fields cannot move in Bullet.
bool has_concave_shape(const BodyDef& def);

// One shape, or a compound of the parts placed around the centre of mass. `solid_static` is a
// static body that is not a trigger, where large boxes become exact triangle boxes. A shape
// without usable data is logged and a small box stands in.
BodyShape build_body_shape(const BodyDef& def, bool solid_static);

}  // namespace engine::physics
