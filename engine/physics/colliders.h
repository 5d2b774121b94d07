// Collider components. A collider on an object with a Rigidbody (on it or above it) is part
// of that body; any other collider is static geometry that follows its object if code moves
// it. A trigger collider reports overlaps to the components of both objects and never pushes.
// Sizes are in the object's local units and scale with it.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scenes/reflect.h"

#include <memory>
#include <vector>

namespace engine {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
public:
    // The fields every collider has; a collider's reflect adds them.
    template <class T>
    static void reflect_fields(TypeBuilder<T> t) {
        t.field("is_trigger", &Collider::is_trigger).field("center", &Collider::center).field("friction", &Collider::friction);
    }

    bool is_trigger = false;
    Vec3 center;            // local offset of the shape, metres
    float friction = 0.6f;  // friction coefficient, 0 and up

    void on_enable() override;
    void on_disable() override;
    ~Collider() override;

    // The shape in the object's own frame, scaled by `scale`.
    virtual physics::ShapeDef shape(Vec3 scale) const = 0;
    // The body this collider made itself (static geometry or a trigger), if any.
    physics::BodyId own_body() const { return body_; }
    // The Rigidbody this collider belongs to, if any.
    Rigidbody* attached_rigidbody() const;
    // Rebuilds the collider with its current fields (after code changed its size).
    void refresh();

private:
    friend class PhysicsSystem;
    void build();
    void release();
    physics::BodyId body_;
    bool live_ = false;
    bool pending_ = false;
    Vec3 pushed_position_;
    Quat pushed_rotation_;
};

class BoxCollider : public Collider {
public:
    static void reflect(TypeBuilder<BoxCollider> t);

    Vec3 size{1, 1, 1};  // metres along each local axis
    physics::ShapeDef shape(Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    static void reflect(TypeBuilder<SphereCollider> t);

    float radius = 0.5f;  // metres
    physics::ShapeDef shape(Vec3 scale) const override;
};

class CapsuleCollider : public Collider {
public:
    static void reflect(TypeBuilder<CapsuleCollider> t);

    float radius = 0.5f;  // metres
    float height = 2.0f;  // metres, caps included
    int direction = 1;    // one of 0 (X), 1 (Y), 2 (Z)
    physics::ShapeDef shape(Vec3 scale) const override;
};

// Static triangle geometry (a level, a road). Triangles come from the scene (vertices and
// indices), from code through set_mesh, or, with neither, from a Road on the same object
// (rebuilt when the road changes).
class MeshCollider : public Collider {
public:
    static void reflect(TypeBuilder<MeshCollider> t);

    std::vector<Vec3> vertices;  // local positions, metres
    std::vector<int> indices;    // three vertex indexes per triangle
    void set_mesh(std::shared_ptr<const physics::MeshData> mesh);
    physics::ShapeDef shape(Vec3 scale) const override;
    void fixed_update() override;

private:
    std::shared_ptr<const physics::MeshData> mesh_;
    mutable std::uint64_t source_version_ = 0;
};

// A height-field ground: `width` x `length` samples `cell_size` apart, centred on the object.
// Without heights of its own it takes the grid of a Terrain on the same object, and rebuilds
// when the terrain does (a road levelling it), so vehicles drive on what is drawn.
class TerrainCollider : public Collider {
public:
    static void reflect(TypeBuilder<TerrainCollider> t);

    int width = 0;   // samples along X, at least 2
    int length = 0;  // samples along Z, at least 2
    float cell_size = 1.0f;      // metres between samples
    std::vector<float> heights;  // row by row along X, `width` per row
    physics::ShapeDef shape(Vec3 scale) const override;
    void fixed_update() override;

private:
    mutable std::uint64_t source_version_ = 0;
};

}  // namespace engine
