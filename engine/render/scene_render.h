// Turns a scene into a RenderList: the active camera's view, the lights, every visible
// MeshRenderer and Terrain with their materials, and live particles. Pure data, so tests
// can check what would be drawn without a window.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_list.h"
#include "engine/render/mesh.h"

namespace engine {

class Assets;

// Meshes by name: primitives by their names, OBJ models by asset path, and meshes of glTF
// models as "<asset path>#<mesh name>" (loaded once; one that fails to load is logged once
// and drawn as nothing). glTF models come from `assets`, the engine's cache, so a model the
// scene loader read is not read again; without one the library keeps its own.
class MeshLibrary {
public:
    explicit MeshLibrary(std::string assets_root, Assets* assets = nullptr);
    ~MeshLibrary();
    const MeshData* get(const std::string& name);
    // The mesh key to draw `mesh` with at `distance` from the camera: round primitives far
    // off (relative to their size) swap to their coarse ".far" meshes, and so does a model's
    // mesh whose file holds a version of it named with ".far" (see far_model_distance).
    const std::string& level_of_detail(const std::string& mesh, float distance, Vec3 scale);

private:
    struct FarVersion {
        std::string key;  // empty: the mesh has none
        float size = 0;   // the mesh's longest side, metres at scale 1
    };
    std::map<std::string, FarVersion, std::less<>> far_;
    std::string root_;
    std::unique_ptr<Assets> own_assets_;
    Assets* assets_;
    // Shared with the model that holds the mesh, if any.
    std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> meshes_;
};

// Fills `out` (items, lights, camera, sky) for a screen of `aspect` width / height. Without
// an active camera it looks from a default place and returns false.
bool build_render_list(const Engine& engine, float aspect, MeshLibrary& meshes, RenderList& out);

// Distance, in multiples of an object's size, beyond which its sphere or cylinder is drawn
// with the coarse ".far" mesh.
inline constexpr float far_detail_distance = 25;
// The same for a model's mesh, in multiples of its longest side. A model's far version keeps most
// of its shape and drops facets a pixel or two across (a wheel of 0.84 m turns at 13.4 m, some
// 40 pixels high in a 60-degree view of 720), where every triangle still costs a software
// renderer.
inline constexpr float far_model_distance = 16;

}  // namespace engine
