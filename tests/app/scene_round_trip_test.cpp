// Every shipped scene, loaded and written, reads back to the same objects and the same text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"

using namespace engine;

namespace {

// Names, flags, transforms and component types of two trees, with the first difference.
void expect_same_tree(const Object& a, const Object& b, const std::string& path) {
    EXPECT_EQ(a.name(), b.name()) << path;
    EXPECT_EQ(a.tag(), b.tag()) << path;
    EXPECT_EQ(a.active_self(), b.active_self()) << path;
    EXPECT_EQ(a.local_position(), b.local_position()) << path;
    EXPECT_NEAR(std::abs(dot(a.local_rotation(), b.local_rotation())), 1.0f, 1e-5f) << path;
    EXPECT_EQ(a.local_scale(), b.local_scale()) << path;
    ASSERT_EQ(a.components().size(), b.components().size()) << path;
    for (size_t i = 0; i < a.components().size(); ++i)
        EXPECT_EQ(a.components()[i]->type_name(), b.components()[i]->type_name()) << path;
    ASSERT_EQ(a.child_count(), b.child_count()) << path;
    for (int i = 0; i < a.child_count(); ++i) expect_same_tree(*a.child(i), *b.child(i), path + "/" + b.child(i)->name());
}

}  // namespace

TEST(SceneFiles, EveryShippedSceneWritesAndReadsBackUnchanged) {
    const std::string assets = PICKUP_ASSETS_DIR;
    Registry registry;
    register_all_types(registry);
    JsonSceneLoader loader(registry, assets);
    configure_loader(loader, assets);
    int scenes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(assets + "/scenes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        ++scenes;
        std::string text, error;
        ASSERT_TRUE(read_text_file(file, text));
        Engine first, second;
        first.set_assets_dir(assets);
        second.set_assets_dir(assets);
        std::vector<Object*> loaded, reloaded;
        ASSERT_TRUE(loader.stage_text(first, text, file, loaded, error)) << error;
        SceneWriter writer1(registry, &first);
        const std::string written = writer1.text(writer1.scene("S", loaded));
        ASSERT_TRUE(loader.stage_text(second, written, file + " (written)", reloaded, error)) << error << "\n" << written;
        SceneWriter writer2(registry, &second);
        EXPECT_EQ(writer2.text(writer2.scene("S", reloaded)), written);
        ASSERT_EQ(loaded.size(), reloaded.size());
        for (size_t i = 0; i < loaded.size(); ++i) expect_same_tree(*loaded[i], *reloaded[i], loaded[i]->name());
        for (Object* r : loaded) first.discard_staged(r);
        for (Object* r : reloaded) second.discard_staged(r);
    }
    EXPECT_GE(scenes, 4);
}
