// libFuzzer target: the glTF reader must never crash, hang or read out of range on any input,
// and a model it accepts must be self-consistent (every index it hands on is in range).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/media/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // External buffers resolve inside an empty folder, so only embedded data is read.
    const auto r = engine::parse_model({data, size}, "fuzz.gltf", "/nonexistent", "/nonexistent");
    if (!r.model) return r.error.empty() ? (std::abort(), 0) : 0;
    const engine::Model& m = *r.model;
    for (const auto& mesh : m.meshes) {
        for (std::uint32_t i : mesh.data.indices)
            if (i >= mesh.data.vertices.size()) std::abort();
        if (mesh.materials.size() != mesh.data.submeshes.size()) std::abort();
        for (int k : mesh.materials)
            if (k >= static_cast<int>(m.materials.size())) std::abort();
    }
    for (const auto& n : m.nodes) {
        if (n.mesh >= static_cast<int>(m.meshes.size())) std::abort();
        for (int c : n.children)
            if (c < 0 || c >= static_cast<int>(m.nodes.size())) std::abort();
    }
    for (const auto& a : m.animations)
        for (const auto& ch : a.channels) {
            if (ch.node < 0 || ch.node >= static_cast<int>(m.nodes.size())) std::abort();
            (void)ch.sample_vec3(a.duration * 0.5f);
        }
    return 0;
}
