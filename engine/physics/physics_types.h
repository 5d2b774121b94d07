// Plain data of the physics layer: ids, definition structs with defaults, contact events.
// Units: metres, kilograms, seconds, radians. Axes: +Y up, +Z forward, +X right.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics {

// Generation-checked handle of an item in a World; a stale id is refused, never dereferenced.
template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: nothing
    bool valid() const { return generation != 0; }
    std::uint64_t key() const { return (std::uint64_t(generation) << 32) | index; }
    friend bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }
};
using BodyId = Handle<struct BodyTag>;
using VehicleId = Handle<struct VehicleTag>;
using CharacterId = Handle<struct CharacterTag>;
using JointId = Handle<struct JointTag>;

enum class BodyType { static_body, kinematic, dynamic };

enum class ShapeType { box, sphere, capsule, mesh, height_field };

// Triangle soup for static level geometry.
struct MeshData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;  // three per triangle
};

// Row-major grid of heights (metres), cell size in metres, centred on the body origin.
struct HeightFieldData {
    int width = 0;   // samples along X
    int length = 0;  // samples along Z
    float cell_size = 1.0f;
    std::vector<float> heights;  // width * length
};

struct ShapeDef {
    ShapeType type = ShapeType::box;
    btVector3 half_extents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                        // sphere, capsule
    float height = 2.0f;                        // capsule: total height including both caps
    int axis = 1;                               // capsule axis: 0 X, 1 Y, 2 Z
    std::shared_ptr<const MeshData> mesh;       // mesh (static bodies only)
    std::shared_ptr<const HeightFieldData> height_field;
    btVector3 offset{0, 0, 0};  // local position relative to the body origin
    btQuaternion rotation = btQuaternion::getIdentity();
};

// Freeze flags, one bit per world axis; released by clearing the bit.
enum Freeze : std::uint8_t {
    freeze_none = 0,
    freeze_position_x = 1 << 0,
    freeze_position_y = 1 << 1,
    freeze_position_z = 1 << 2,
    freeze_rotation_x = 1 << 3,
    freeze_rotation_y = 1 << 4,
    freeze_rotation_z = 1 << 5,
    freeze_position = freeze_position_x | freeze_position_y | freeze_position_z,
    freeze_rotation = freeze_rotation_x | freeze_rotation_y | freeze_rotation_z,
    freeze_all = freeze_position | freeze_rotation,
};

struct BodyDef {
    BodyType type = BodyType::dynamic;
    float mass = 1.0f;  // kilograms; ignored for static bodies
    btVector3 position{0, 0, 0};
    btQuaternion rotation = btQuaternion::getIdentity();
    std::vector<ShapeDef> shapes;                // several shapes make a compound
    btVector3 center_of_mass{0, 0, 0};          // local; lets a vehicle carry its weight low
    bool is_trigger = false;                     // reports overlaps, never pushes
    bool use_gravity = true;
    float friction = 0.6f;
    float restitution = 0.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;
    std::uint8_t freeze = freeze_none;
    std::uint64_t user_data = 0;  // owner's tag for the body (the engine stores its object id)
};

enum class EventKind { trigger_enter, trigger_stay, trigger_exit, collision_enter, collision_exit };

// One event per pair and step. For trigger events `a` is the trigger; for contacts the order is
// arbitrary. Contact fields are filled for collision_enter only.
struct ContactEvent {
    EventKind kind = EventKind::collision_enter;
    BodyId a, b;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  // from b towards a
    btVector3 relative_velocity{0, 0, 0};
};

struct RayHit {
    BodyId body;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    float fraction = 1.0f;
};

}  // namespace engine::physics
