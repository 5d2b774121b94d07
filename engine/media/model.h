// Models read from glTF 2.0 files (.gltf with .bin or embedded buffers, or .glb): meshes
// with one part per primitive, the node hierarchy with names and local transforms, materials
// and node animations. GL-free: the renderer and the scene loader both read this data.
//
// glTF is right-handed (+x is the model's left when it faces +z); the engine's world is
// left-handed with +x to the right. The reader mirrors x on the way in, so a model made for
// glTF viewers shows the same way round here.
//
// Every accessor, index, node and sampler reference is checked before it is read: a damaged
// file is refused with a message naming the problem, never read out of range.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/media/mesh_data.h"
#include "engine/media/texture.h"

namespace engine {

struct ModelMaterial {
    std::string name;
    Color base_color = Color::white();
    // The base colour image: an asset path ("textures/truck.png") for an image file, or the
    // decoded picture for one embedded in the model; neither when untextured.
    std::string texture_path;
    std::shared_ptr<Texture> texture;
    float metallic = 1;   // glTF's defaults
    float roughness = 1;
    Color emissive = Color::black();
    bool blend = false;  // see-through (alpha mode BLEND)
};

struct ModelMesh {
    std::string name;  // unique within the model
    MeshData data;
    // Material index of each sub-mesh, in sub-mesh order; -1 for glTF's default material.
    std::vector<int> materials;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 translation;
    Quat rotation;
    Vec3 scale = Vec3::one();
    int mesh = -1;
};

struct AnimationChannel {
    enum class Path { translation, rotation, scale };
    int node = 0;
    Path path = Path::translation;
    bool step = false;           // hold each key until the next instead of blending
    std::vector<float> times;    // seconds, non-decreasing
    std::vector<float> values;   // 3 per key (translation, scale) or 4 (rotation x, y, z, w)

    Vec3 sample_vec3(float t) const;
    Quat sample_quat(float t) const;
};

struct ModelAnimation {
    std::string name;
    float duration = 0;  // seconds: the last key of any channel
    std::vector<AnimationChannel> channels;
};

struct Model {
    std::string name;  // the file's asset path, for messages
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // nodes of the scene, in order
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelAnimation> animations;

    // First node with this name, or -1.
    int find_node(std::string_view name) const;
    // The mesh with this name, else the mesh of the first node with this name; null when neither.
    const ModelMesh* find_mesh(std::string_view name) const;
    const ModelAnimation* find_animation(std::string_view name) const;
    // "Body/HeadlightL": node names from a root down.
    std::string node_path(int node) const;
};

struct ModelResult {
    std::shared_ptr<Model> model;  // empty on failure
    std::string error;
};

// Parses glTF JSON or GLB bytes. `name` is the asset path of the file (for messages and to
// resolve image paths); external buffers are read from `folder` (the file's folder on disk)
// and must stay inside `root` (the assets folder); image files keep their asset path.
ModelResult parse_model(std::span<const std::uint8_t> bytes, const std::string& name, const std::string& root,
                        const std::string& folder);
// Reads the model at `relative` under the assets folder `root`.
ModelResult load_model(const std::string& root, const std::string& relative);

}  // namespace engine
