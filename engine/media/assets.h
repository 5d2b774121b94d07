// Assets: the engine's cache of files under the assets folder (textures, materials, audio
// clips, models), so every user of "textures/flag.png" shares one texture. Paths in scene data are
// relative to the assets folder; absolute paths and ".." are refused so data cannot reach
// files outside it.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/media/texture.h"

namespace engine {

struct AudioClip;
struct Material;
struct Model;

class Assets : public System {
public:
    explicit Assets(std::string root);
    // The engine's asset cache, added on first use with the build's assets folder.
    static Assets& of(Engine& engine);

    const std::string& root() const { return root_; }
    void set_root(std::string root) { root_ = std::move(root); }

    // The full path of a relative asset path, or nullopt when the path tries to leave the folder.
    std::optional<std::string> resolve(const std::string& relative) const;

    // Loaded once per path; errors are logged once and give an empty pointer.
    std::shared_ptr<Texture> texture(const std::string& relative);
    std::shared_ptr<AudioClip> clip(const std::string& relative);
    // A material file (JSON: color, texture, texture_offset, texture_scale).
    std::shared_ptr<Material> material(const std::string& relative);
    // A glTF model (.gltf or .glb); its image files load through texture().
    std::shared_ptr<const Model> model(const std::string& relative);

    // The relative path an asset was loaded from, or nullopt for one made in code.
    std::optional<std::string> path_of(const Texture* asset) const { return find_path(textures_, asset); }
    std::optional<std::string> path_of(const AudioClip* asset) const { return find_path(clips_, asset); }
    std::optional<std::string> path_of(const Material* asset) const { return find_path(materials_, asset); }

private:
    template <class T>
    static std::optional<std::string> find_path(const std::map<std::string, std::shared_ptr<T>, std::less<>>& cache,
                                                const T* asset) {
        for (const auto& [path, a] : cache)
            if (a && a.get() == asset) return path;
        return std::nullopt;
    }
    std::string root_;
    // The cached asset (or failure), else `load(resolved path)` (which reports its own failure),
    // cached either way. A path that leaves the asset folder is refused.
    std::shared_ptr<Material> load_material(const std::string& path, const std::string& relative);
    template <class T, class Load>
    std::shared_ptr<T> cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& cache, const std::string& relative,
                              Load load);

    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> models_;
};

}  // namespace engine
