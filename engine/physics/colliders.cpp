/*
 * Turns collider components into physics shapes, either as part of a Rigidbody's compound or as a
 * body of their own. Enabling or refreshing only marks a collider as pending; build() later picks
 * one of the two routes and release() undoes whichever was taken, using body_ to tell them apart.
 * Each subclass supplies shape(), which bakes the object's scale into the definition. Mesh and
 * terrain colliders can also borrow geometry from a Road or Terrain, and compare version numbers
 * at each fixed step to know when to refresh.
 */
#include "engine/physics/colliders.h"

#include "engine/core/object.h"
#include "engine/media/road.h"
#include "engine/media/terrain.h"
#include "engine/physics/convert.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rigidbody* Collider::attached_rigidbody() const { return object().get_component_in_parent<Rigidbody>(); }

// Bodies are built at the next physics step (or query), so fields set right after
// add_component count.
void Collider::on_enable() {
    live_ = true;
    pending_ = true;
    PhysicsSystem::of(engine()).track(this);
}

void Collider::on_disable() {
    live_ = false;
    pending_ = false;
    release();
}

Collider::~Collider() {
    // Shutdown runs no hooks; the body still has to leave the world.
    if (!body_.valid()) return;
    if (auto* sys = engine().system<PhysicsSystem>()) {
        sys->unbind(body_);
        sys->world().destroy_body(body_);
    }
}

// Does nothing while disabled, since enabling marks the collider for building anyway. Otherwise
// the old body leaves the world at once and the new one appears at the next build, so several
// field changes before then cost one build.
void Collider::refresh() {
    if (!live_) return;
    release();
    pending_ = true;
}

void Collider::build() {
    pending_ = false;
    Rigidbody* rb = attached_rigidbody();
    // A solid collider under a Rigidbody gets no body of its own, so body_ stays empty. A trigger
    // skips this branch and keeps a separate body even under a Rigidbody.
    if (rb && !is_trigger) {
        rb->rebuild();  // part of the body's compound
        return;
    }
    PhysicsSystem& sys = PhysicsSystem::of(engine());
    physics::BodyDef d;
    // A trigger under a Rigidbody rides along with it as a kinematic body of its own.
    d.type = rb ? physics::BodyType::kinematic : physics::BodyType::static_body;
    d.is_trigger = is_trigger;
    d.friction = friction;
    // Records the pose the new body starts with, so the stored pose and the body agree from
    // creation.
    pushed_position_ = object().position();
    pushed_rotation_ = object().rotation();
    d.position = physics::to_bt(pushed_position_);
    d.rotation = physics::to_bt(pushed_rotation_);
    // Signs are stripped from the scale, so a mirrored object with scale (-2, 1, 1) gets the same
    // shape as one with (2, 1, 1).
    d.shapes = {shape(abs3(object().lossy_scale()))};
    body_ = sys.world().create_body(d);
    sys.bind(body_, object());
}

void Collider::release() {
    if (body_.valid()) {
        PhysicsSystem& sys = PhysicsSystem::of(engine());
        sys.unbind(body_);
        sys.world().destroy_body(body_);
        body_ = {};
    } else if (Rigidbody* rb = attached_rigidbody()) {
        rb->rebuild();
    }
}

void BoxCollider::reflect(TypeBuilder<BoxCollider> t) {
    t.name("BoxCollider");
    reflect_fields(t);
    t.field("size", &BoxCollider::size);
}

physics::ShapeDef BoxCollider::shape(Vec3 s) const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::box;
    // Size (2, 1, 1) at scale (1, 3, 1) gives half extents (1, 1.5, 0.5); a negative size counts
    // as positive.
    d.half_extents = physics::to_bt(abs3(scale(size, s)) * 0.5f);
    d.offset = physics::to_bt(scale(center, s));
    return d;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider> t) {
    t.name("SphereCollider");
    reflect_fields(t);
    t.field("radius", &SphereCollider::radius);
}

physics::ShapeDef SphereCollider::shape(Vec3 s) const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::sphere;
    // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    d.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
    d.offset = physics::to_bt(scale(center, s));
    return d;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider> t) {
    t.name("CapsuleCollider");
    reflect_fields(t);
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

physics::ShapeDef CapsuleCollider::shape(Vec3 s) const {
    physics::ShapeDef d;
    d.type = physics::ShapeType::capsule;
    // Clamping keeps the axis a valid index into along[]; a direction of 5 is treated as 2 (Z).
    d.axis = std::clamp(direction, 0, 2);
    const float along[3] = {s.x, s.y, s.z};
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != d.axis) across = std::max(across, along[i]);
    d.radius = std::fabs(radius) * across;
    // The height includes both caps, so it can't be less than twice the radius. Radius 0.5 and
    // height 2 along Y at scale (2, 1, 3) give a radius of 1.5 from the Z scale, and the height
    // rises from 2 to 3, which is a plain sphere.
    d.height = std::max(2 * d.radius, std::fabs(height) * along[d.axis]);
    d.offset = physics::to_bt(scale(center, s));
    return d;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider> t) {
    t.name("MeshCollider");
    reflect_fields(t);
    t.field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices);
}

// The data is shared, not copied. Passing null drops back to `vertices`, or to a Road if those are
// empty.
void MeshCollider::set_mesh(std::shared_ptr<const physics::MeshData> mesh) {
    mesh_ = std::move(mesh);
    refresh();
}

namespace {

// The ribbon of a Road on the object, for a MeshCollider without triangles of its own.
std::shared_ptr<const physics::MeshData> road_triangles(const Road& road) {
    auto m = std::make_shared<physics::MeshData>();
    const SurfaceMesh& surface = road.mesh();
    for (Vec3 v : surface.positions) m->vertices.push_back(physics::to_bt(v));
    for (std::uint32_t i : surface.indices) m->indices.push_back(static_cast<int>(i));
    return m;
}

}  // namespace

void MeshCollider::fixed_update() {
    if (mesh_ || !vertices.empty()) return;
    // The mismatch ends once shape() has read the road again and stored its version.
    if (const Road* road = get_component<Road>(); road && road->version() != source_version_) refresh();
}

// Picks the triangles in order of priority: set_mesh data, then the component's own vertices, then
// a Road on the object.
physics::ShapeDef MeshCollider::shape(Vec3 s) const {
    std::shared_ptr<const physics::MeshData> source = mesh_;
    if (!source && vertices.empty())
        if (const Road* road = get_component<Road>()) {
            source = road_triangles(*road);
            source_version_ = road->version();
        }
    // At unit scale with no centre offset, shared triangles can be used as they are, without a
    // copy. Otherwise the centre and scale are baked into each vertex, which is why d.offset is
    // left at zero below.
    const bool unit = near(s, Vec3::one(), 1e-6f) && center == Vec3{};
    if (!source || !unit) {
        auto m = std::make_shared<physics::MeshData>();
        if (source) {
            m->indices = source->indices;
            for (const auto& v : source->vertices) m->vertices.push_back(physics::to_bt(scale(physics::to_vec3(v) + center, s)));
        } else {
            m->indices = indices;
            for (Vec3 v : vertices) m->vertices.push_back(physics::to_bt(scale(v + center, s)));
        }
        // Drop triangles that index past the vertex list rather than read out of bounds.
        const int n = int(m->vertices.size());
        std::vector<int> kept;
        // With four vertices, triangle (0, 1, 4) is dropped because 4 is past the end. One or two
        // indices left over after the last full triangle are dropped too.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const int* t = &m->indices[i];
            if (t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && t[0] < n && t[1] < n && t[2] < n) kept.insert(kept.end(), t, t + 3);
        }
        m->indices = std::move(kept);
        source = m;
    }
    physics::ShapeDef d;
    d.type = physics::ShapeType::mesh;
    d.mesh = source;
    return d;
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider> t) {
    t.name("TerrainCollider");
    reflect_fields(t);
    t.field("width", &TerrainCollider::width)
        .field("length", &TerrainCollider::length)
        .field("cell_size", &TerrainCollider::cell_size)
        .field("heights", &TerrainCollider::heights);
}

void TerrainCollider::fixed_update() {
    // The collider's own heights take precedence, so a Terrain is watched only when there are
    // none.
    if (!heights.empty()) return;
    if (const Terrain* t = get_component<Terrain>(); t && t->version() != source_version_) refresh();
}

physics::ShapeDef TerrainCollider::shape(Vec3 s) const {
    auto f = std::make_shared<physics::HeightFieldData>();
    const Terrain* terrain = heights.empty() ? get_component<Terrain>() : nullptr;
    if (terrain) {
        const TerrainGrid& g = terrain->grid();
        // Remembers which grid was copied, so fixed_update stays quiet until the terrain's version
        // changes again.
        source_version_ = g.version;
        f->width = f->length = g.resolution;
        f->cell_size = g.cell * std::fabs(s.x);
        f->heights.reserve(g.heights.size());
        // Heights are copied with the Y scale applied, so a sample of 2 at scale 3 becomes 6.
        for (float h : g.heights) f->heights.push_back(h * s.y);
    } else {
        f->width = width;
        f->length = length;
        f->cell_size = cell_size * std::fabs(s.x);
        f->heights.reserve(heights.size());
        for (float h : heights) f->heights.push_back(h * s.y);
    }
    physics::ShapeDef d;
    d.type = physics::ShapeType::height_field;
    d.height_field = f;
    d.offset = physics::to_bt(scale(center, s));
    return d;
}

}  // namespace engine
