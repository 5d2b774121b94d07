/*
 * Converts a BodyDef into Bullet shapes and returns them together with the data they point into.
 * Inside build_body_shape(), make() picks the Bullet shape for one ShapeDef and build_mesh() wraps
 * triangle data for it. A single plain shape is used directly; other bodies get a compound whose
 * children are placed relative to the centre of mass. Bullet holds raw pointers to the parts and
 * arrays, so the returned BodyShape must live as long as its shape is in use.
 */
#include "engine/physics/body_shape.h"

#include "engine/core/log.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

namespace engine::physics {

namespace {

bool concave(ShapeType t) { return t == ShapeType::mesh || t == ShapeType::height_field; }

// Bullet's ray test against a convex box loses centimetres once the box is tens of metres wide,
// which makes wheels standing on a large static slab jitter; a triangle box is exact.
constexpr float k_large_box = 10.0f;

// Corner i takes its signs from its bits: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus
// (+x, -y, +z), and the index list relies on that numbering.
std::shared_ptr<MeshData> box_mesh(const btVector3& h) {
    auto m = std::make_shared<MeshData>();
    for (int i = 0; i < 8; ++i)
        m->vertices.emplace_back((i & 1) ? h.x() : -h.x(), (i & 2) ? h.y() : -h.y(), (i & 4) ? h.z() : -h.z());
    // Two triangles per face, wound outwards.
    m->indices = {0, 2, 1, 1, 2, 3,  4, 5, 6, 5, 7, 6,  0, 1, 4, 1, 5, 4,
                  2, 6, 3, 3, 6, 7,  0, 4, 2, 2, 4, 6,  1, 3, 5, 3, 7, 5};
    return m;
}

}  // namespace

bool has_concave_shape(const BodyDef& def) {
    return std::any_of(def.shapes.begin(), def.shapes.end(), [](const ShapeDef& s) { return concave(s.type); });
}

BodyShape build_body_shape(const BodyDef& def, bool solid_static) {
    BodyShape out;
    auto build_mesh = [&](std::shared_ptr<const MeshData> data) -> std::unique_ptr<btCollisionShape> {
        // Keeps a reference to the data, because Bullet gets bare pointers into its vectors; they
        // must not be resized or freed while the shape lives.
        out.mesh_data.push_back(data);
        auto* m = const_cast<MeshData*>(data.get());  // Bullet reads only
        auto iface = std::make_unique<btTriangleIndexVertexArray>(
            int(m->indices.size() / 3), m->indices.data(), int(3 * sizeof(int)), int(m->vertices.size()),
            reinterpret_cast<btScalar*>(m->vertices.data()), int(sizeof(btVector3)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(iface.get(), true);
        out.meshes.push_back(std::move(iface));
        return shape;
    };
    auto make = [&](const ShapeDef& s, btVector3& extra_offset) -> std::unique_ptr<btCollisionShape> {
        switch (s.type) {
            case ShapeType::box:
                // Only the largest half extent counts: 20 x 0.5 x 20 becomes triangles, while a
                // largest half extent of exactly 10 stays a box.
                if (solid_static && s.half_extents[s.half_extents.maxAxis()] > k_large_box)
                    return build_mesh(box_mesh(s.half_extents));
                return std::make_unique<btBoxShape>(s.half_extents);
            case ShapeType::sphere: return std::make_unique<btSphereShape>(s.radius);
            case ShapeType::capsule: {
                // Bullet wants the length between the cap centres: height 1.8 with radius 0.4
                // gives 1.0. A height below the diameter clamps to 0, which leaves a sphere.
                float cyl = std::max(0.0f, s.height - 2 * s.radius);
                if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cyl);
                if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
                return std::make_unique<btCapsuleShape>(s.radius, cyl);
            }
            case ShapeType::mesh: {
                if (!s.mesh || s.mesh->indices.size() < 3 || s.mesh->indices.size() % 3) break;
                // One bad index rejects the whole mesh, as Bullet would read past the vertices.
                // MeshCollider filters triangles only when it copies them, so a shared mesh can
                // arrive here unfiltered.
                if (std::any_of(s.mesh->indices.begin(), s.mesh->indices.end(),
                                [n = int(s.mesh->vertices.size())](int i) { return i < 0 || i >= n; }))
                    break;
                return build_mesh(s.mesh);
            }
            case ShapeType::height_field: {
                const auto& f = s.height_field;
                if (!f || f->width < 2 || f->length < 2 || int(f->heights.size()) != f->width * f->length) break;
                out.fields.push_back(f);
                auto [lo, hi] = std::minmax_element(f->heights.begin(), f->heights.end());
                auto shape = std::make_unique<btHeightfieldTerrainShape>(f->width, f->length, f->heights.data(),
                                                                         *lo, *hi, 1, false);
                shape->setLocalScaling(btVector3(f->cell_size, 1, f->cell_size));
                // Bullet centres the field on its height range; shift it back to absolute heights.
                extra_offset = btVector3(0, (*lo + *hi) * 0.5f, 0);
                return shape;
            }
        }
        log_error("physics: shape without data; a small box stands in");
        return std::make_unique<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f));
    };

    std::vector<ShapeDef> shapes = def.shapes;
    if (shapes.empty()) shapes.push_back(ShapeDef{});
    bool com_shift = !def.center_of_mass.fuzzyZero();
    // A height field does not count as single, because its vertical shift needs a child transform:
    // heights from 2 to 10 are centred by Bullet and must be raised by 6.
    bool single = shapes.size() == 1 && shapes[0].offset.fuzzyZero() &&
                  shapes[0].rotation == btQuaternion::getIdentity() && !com_shift &&
                  shapes[0].type != ShapeType::height_field;
    if (single) {
        btVector3 unused;
        out.shape = make(shapes[0], unused);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const auto& s : shapes) {
            btVector3 extra(0, 0, 0);
            auto part = make(s, extra);
            // The body's origin is its centre of mass, so that point is subtracted: a part 1.0 up
            // with the centre at 0.4 sits at 0.6.
            btTransform local(s.rotation, s.offset + extra - def.center_of_mass);
            compound->addChildShape(local, part.get());
            out.parts.push_back(std::move(part));
        }
        out.shape = std::move(compound);
    }

    return out;
}

}  // namespace engine::physics
