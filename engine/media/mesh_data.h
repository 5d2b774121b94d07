// Triangle meshes on the CPU, shared by the model reader (engine/media) and the renderer,
// which uploads them once and draws them many times.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
};

// A run of triangles drawn with one material slot.
struct SubMesh {
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    // Parts for material slots, in slot order; empty means one part of every index.
    std::vector<SubMesh> submeshes;
};

}  // namespace engine
