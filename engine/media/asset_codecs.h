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

template <class A>
struct AssetCodec {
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
};

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static void read(const json& j, std::shared_ptr<AudioClip>& v, LoadContext& ctx) {
        AssetCodec<AudioClip>::read(j, v, ctx, &Assets::clip, "an audio clip path");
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
};

}  // namespace engine
