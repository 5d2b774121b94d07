// Shared by the glTF reader's files: checked access to tinygltf's lists and accessors, and the
// change from glTF's right-handed axes to the engine's left-handed ones. Internal to engine/media.
#pragma once
#include <tiny_gltf.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/media/model.h"

namespace engine::gltf {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
const T& at(const std::vector<T>& list, int index, const std::string& what) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        throw Refused(what + " " + std::to_string(index) + " does not exist");
    return list[static_cast<std::size_t>(index)];
}

// Reads an accessor's elements as floats (normalised integers scaled to 0..1 or -1..1),
// `width` values per element; throws Refused when it does not fit its buffer.
std::vector<float> read_floats(const tinygltf::Model& m, int index, int width, const std::string& what);

// glTF is right-handed and the engine left-handed: x is mirrored on the way in.
inline Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
inline Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// A node's local transform (TRS or matrix) into `out`.
void read_node_transform(const tinygltf::Node& n, ModelNode& out, const std::string& what);
// Translation, rotation and scale channels of every animation into `out.animations`.
void read_animations(const tinygltf::Model& m, Model& out);

}  // namespace engine::gltf
