/*
 * Reads a model file and answers questions about the parsed result: nodes, meshes and animations
 * by name, node paths, and channel values at a given time. Sampling first picks a pair of keys and
 * a blend factor, then mixes the values stored for those keys.
 */
#include "engine/media/model.h"

#include <filesystem>

#include "engine/core/read_file.h"

namespace engine {
namespace {

// The key pair around time t and the blend between them; a time outside the keys holds the
// nearest end.
struct Span {
    // Key indexes, not offsets into the values; the defaults mean the first key, unblended.
    std::size_t a = 0, b = 0;
    float t = 0;
};

// With times 0, 1, 3 and t = 2, upper_bound lands on index 2, so a = 1, b = 2 and the blend is (2
// - 1) / 2 = 0.5; with step it is 0, which holds key 1.
Span span_at(const std::vector<float>& times, float t, bool step) {
    if (times.empty() || t <= times.front()) return {};
    // Must come before the search: at or past the last key upper_bound returns the end, and b
    // would index beyond the keys.
    if (t >= times.back()) return {times.size() - 1, times.size() - 1, 0};
    std::size_t b = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    std::size_t a = b - 1;
    float len = times[b] - times[a];
    return {a, b, step || len <= 0 ? 0 : (t - times[a]) / len};
}

}  // namespace

Vec3 AnimationChannel::sample_vec3(float t) const {
    // Covers a channel without one full key; beyond that, values must hold three floats for every
    // time.
    if (values.size() < 3) return {};
    Span s = span_at(times, t, step);
    Vec3 a{values[3 * s.a], values[3 * s.a + 1], values[3 * s.a + 2]};
    Vec3 b{values[3 * s.b], values[3 * s.b + 1], values[3 * s.b + 2]};
    return lerp(a, b, s.t);
}

Quat AnimationChannel::sample_quat(float t) const {
    if (values.size() < 4) return {};
    Span s = span_at(times, t, step);
    Quat a{values[4 * s.a], values[4 * s.a + 1], values[4 * s.a + 2], values[4 * s.a + 3]};
    Quat b{values[4 * s.b], values[4 * s.b + 1], values[4 * s.b + 2], values[4 * s.b + 3]};
    // Slerp works on unit quaternions, so the stored keys are normalised first.
    return slerp(a.normalized(), b.normalized(), s.t);
}

int Model::find_node(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

const ModelMesh* Model::find_mesh(std::string_view name) const {
    for (const ModelMesh& m : meshes)
        if (m.name == name) return &m;
    int n = find_node(name);
    if (n >= 0 && nodes[static_cast<std::size_t>(n)].mesh >= 0) return &meshes[static_cast<std::size_t>(nodes[static_cast<std::size_t>(n)].mesh)];
    return nullptr;
}

const ModelAnimation* Model::find_animation(std::string_view name) const {
    for (const ModelAnimation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

std::string Model::node_path(int node) const {
    std::string path;
    // Climbs from the node to its root, putting each name in front: Lamp under Body gives
    // "Body/Lamp". An index outside the nodes gives an empty path.
    for (int k = node; k >= 0 && static_cast<std::size_t>(k) < nodes.size(); k = nodes[static_cast<std::size_t>(k)].parent)
        path = path.empty() ? nodes[static_cast<std::size_t>(k)].name : nodes[static_cast<std::size_t>(k)].name + "/" + path;
    return path;
}

ModelResult load_model(const std::string& root, const std::string& relative) {
    namespace fs = std::filesystem;
    const fs::path full = fs::path(root) / relative;
    const auto bytes = read_file(full.string());
    if (!bytes) return {nullptr, relative + ": cannot be read"};
    // The span only borrows the buffer, which lives until parse_model returns.
    return parse_model({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, relative, root,
                       full.parent_path().string());
}

}  // namespace engine
