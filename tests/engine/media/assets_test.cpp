/*
 * Checks how asset paths are turned into shared objects, from a bare path up to a scene written as
 * JSON. Paths are first held to the assets folder; then one path gives one object, whether it is
 * asked for directly, by a material file or by a scene field. Failures come back as a null result
 * with a log line, or from the scene loader as false with an error text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/media/register.h"
#include "engine/scenes/scene_loader.h"

namespace engine {
namespace {

TEST(Assets, PathsStayInsideTheAssetsFolder) {
    Assets a("/game/assets");
    struct Case {
        const char* path;
        bool ok;
    };
    // The refused paths climb out at the start, climb out from the middle, are absolute, or are
    // empty.
    for (Case c : {Case{"textures/a.png", true}, Case{"../secret.png", false}, Case{"textures/../../x", false},
                   Case{"/etc/passwd", false}, Case{"", false}, Case{"models/ramp.obj", true}}) {
        EXPECT_EQ(a.resolve(c.path).has_value(), c.ok) << c.path;
    }
    EXPECT_EQ(*a.resolve("textures/a.png"), "/game/assets/textures/a.png");
    Engine engine;
    LogCapture logs;
    // Refused for leaving the folder, even though the path leads back to a name the tests below
    // load.
    EXPECT_FALSE(Assets::of(engine).texture("../assets/textures/badge.png"));
    EXPECT_TRUE(logs.contains("refused path"));
}

TEST(Assets, OnePathGivesOneSharedAsset) {
    Engine engine;
    engine.set_assets_dir(PICKUP_ASSETS_DIR);
    Assets& a = Assets::of(engine);
    auto t1 = a.texture("textures/badge.png");
    ASSERT_TRUE(t1);
    // Compares pointers, not contents: both calls must give the same object, so a change made
    // through one is seen through the other.
    EXPECT_EQ(t1, a.texture("textures/badge.png"));
    auto m = a.material("models/flag.material.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m, a.material("models/flag.material.json"));
    // The texture named inside the material file comes from the same shared store as one asked for
    // directly.
    EXPECT_EQ(m->main_texture, a.texture("textures/flags.png"));
    EXPECT_FLOAT_EQ(m->texture_scale.x, 0.25f);
    LogCapture logs;
    EXPECT_FALSE(a.texture("textures/absent.png"));
    EXPECT_TRUE(logs.contains("absent.png"));
}

TEST(Material, NamedTexturePropertiesAndOffsets) {
    Material m;
    auto strip = Texture::solid(4, 1, 255, 0, 0);
    m.set_texture("_MainTex", strip);
    m.set_texture_offset("_MainTex", {0.4f, 0});
    EXPECT_EQ(m.main_texture, strip);
    EXPECT_FLOAT_EQ(m.texture_offset.x, 0.4f);
    m.set_texture_offset("_DetailTex", {0.1f, 0.2f});
    EXPECT_FLOAT_EQ(m.get_texture_offset("_DetailTex").y, 0.2f);
    EXPECT_FLOAT_EQ(m.texture_offset.x, 0.4f) << "another property leaves the main one alone";
    // Setting an offset for a property does not give it a texture.
    EXPECT_EQ(m.texture("_DetailTex"), nullptr);
}

TEST(Assets, SceneFieldsNameAssetsAndShareThem) {
    Engine engine;
    engine.set_assets_dir(PICKUP_ASSETS_DIR);
    Registry registry;
    // The loader looks up component types in this registry, so they are registered before any
    // scene is loaded.
    register_media_types(registry);
    JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    std::string error;
    // A materials entry may be a path to a material file or an object written in place; the Flag
    // object uses one of each.
    ASSERT_TRUE(loader.load_text(engine, R"({"name": "t", "objects": [
      {"name": "Flag", "components": [{"type": "MeshRenderer", "mesh": "quad",
        "materials": ["models/flag.material.json", {"color": [1, 0, 0, 1], "texture": "textures/crate.jpg"}]}]},
      {"name": "Flag2", "components": [{"type": "MeshRenderer", "materials": ["models/flag.material.json"]}]},
      {"name": "Ground", "components": [{"type": "Terrain",
        "layers": [{"diffuse": "textures/ground.png", "tile_size": [4, 4]}]}]},
      {"name": "Click", "components": [{"type": "AudioSource", "clip": "sounds/click.wav"}]}]})",
                                 "t.json", error))
        << error;
    auto* f1 = engine.find("Flag")->get_component<MeshRenderer>();
    auto* f2 = engine.find("Flag2")->get_component<MeshRenderer>();
    ASSERT_EQ(f1->materials.size(), 2u);
    // Two objects that name the same file hold the same material, so changing it on one changes
    // both.
    EXPECT_EQ(f1->materials[0], f2->materials[0]);
    EXPECT_EQ(f1->materials[1]->main_texture, Assets::of(engine).texture("textures/crate.jpg"));
    EXPECT_EQ(engine.find("Ground")->get_component<Terrain>()->layers[0].diffuse->width, 128);
    EXPECT_TRUE(engine.find("Click")->get_component<AudioSource>()->clip);

    Engine other;
    EXPECT_FALSE(loader.load_text(other, R"({"name": "bad", "objects": [
      {"name": "X", "components": [{"type": "MeshRenderer", "materials": ["textures/none.json"]}]}]})",
                                  "bad.json", error));
    // The error must name the asset that failed to load, so that a scene's author can find it.
    EXPECT_NE(error.find("textures/none.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
