// Turns a scene into a RenderList: the active camera's view, the lights, every visible
// MeshRenderer and Terrain with their materials, and live particles. Pure data, so tests
// can check what would be drawn without a window.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh.h"

namespace engine {

// Meshes by name: primitives by their names, models by asset path (loaded once; a model
// that fails to load is logged once and drawn as nothing).
class MeshLibrary {
public:
    explicit MeshLibrary(std::string assets_root) : root_(std::move(assets_root)) {}
    const MeshData* get(const std::string& name);

private:
    std::string root_;
    std::map<std::string, std::unique_ptr<MeshData>, std::less<>> meshes_;
};

// Fills `out` (items, lights, camera, sky) for a screen of `aspect` width / height. Without
// an active camera it looks from a default place and returns false.
bool build_render_list(const Engine& engine, float aspect, MeshLibrary& meshes, RenderList& out);

// Distance, in multiples of an object's size, beyond which its sphere or cylinder is drawn
// with the coarse ".far" mesh.
inline constexpr float far_detail_distance = 25;
// The mesh key to draw `mesh` with at `distance` from the camera.
const std::string& level_of_detail(const std::string& mesh, float distance, Vec3 scale);

}  // namespace engine
