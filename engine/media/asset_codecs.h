// Scene-data readers for asset fields: a texture, material or audio clip is named by its
// path under the assets folder ("textures/ground.png"); a material may also be written
// inline as a record. Assets are fetched from the engine's cache once the file's objects
// exist, so every field naming one path shares one asset.
#pragma once
#include <memory>

#include "engine/media/assets.h"
#include "engine/media/audio_clip.h"
#include "engine/media/material.h"
#include "engine/scenes/registry.h"

namespace engine {

// The engine a load is filling (from the template copy being read, else the file's roots);
// throws SceneError without one.
Engine& engine_of(const LoadContext& ctx, Object* template_root);

// The engine a save is reading (given to the writer, else the written objects').
Engine* engine_of(const WriteContext& w);

template <class A>
struct AssetCodec {
    // The asset's path; an asset not loaded from a file cannot be saved as a path.
    static json write(const std::shared_ptr<A>& v, WriteContext& w, const char* what) {
        if (!v) return nullptr;
        Engine* engine = engine_of(w);
        std::optional<std::string> path = engine ? Assets::of(*engine).path_of(v.get()) : std::nullopt;
        if (!path) throw SceneError(std::string(what) + " that was not loaded from a file");
        return *path;
    }
    static void read(const json& j, std::shared_ptr<A>& v, LoadContext& ctx,
                     std::shared_ptr<A> (Assets::*load)(const std::string&), const char* what) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) field_type_error(what, j);
        std::string path = j.get<std::string>();
        ctx.defer([&v, &ctx, path, load, what] {
            v = (Assets::of(engine_of(ctx, ctx.template_root)).*load)(path);
            if (!v) throw SceneError(std::string("cannot load ") + what + " '" + path + "'");
        });
    }
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static void read(const json& j, std::shared_ptr<Texture>& v, LoadContext& ctx) {
        AssetCodec<Texture>::read(j, v, ctx, &Assets::texture, "a texture path");
    }
    static json write(const std::shared_ptr<Texture>& v, const std::shared_ptr<Texture>&, WriteContext& w) {
        return AssetCodec<Texture>::write(v, w, "a texture");
    }
};

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static void read(const json& j, std::shared_ptr<AudioClip>& v, LoadContext& ctx) {
        AssetCodec<AudioClip>::read(j, v, ctx, &Assets::clip, "an audio clip path");
    }
    static json write(const std::shared_ptr<AudioClip>& v, const std::shared_ptr<AudioClip>&, WriteContext& w) {
        return AssetCodec<AudioClip>::write(v, w, "an audio clip");
    }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void read(const json& j, std::shared_ptr<Material>& v, LoadContext& ctx) {
        if (j.is_object()) {
            v = std::make_shared<Material>();
            FieldCodec<Material>::read(j, *v, ctx);
            return;
        }
        AssetCodec<Material>::read(j, v, ctx, &Assets::material, "a material path or record");
    }
    // A shared material file by its path; one of the object's own as a record.
    static json write(const std::shared_ptr<Material>& v, const std::shared_ptr<Material>&, WriteContext& w) {
        if (!v) return nullptr;
        Engine* engine = engine_of(w);
        if (auto path = engine ? Assets::of(*engine).path_of(v.get()) : std::nullopt) return *path;
        return FieldCodec<Material>::write(*v, Material{}, w);
    }
};

}  // namespace engine
