// Every shipped scene, loaded and written, reads back to the same objects and the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/scene_loader.h"
#include "engine/scenes/scene_writer.h"

using namespace engine;

namespace {

// Names, flags, transforms and component types of two trees, with the first difference.
void expect_same_tree(const Object& a, const Object& b, const std::string& path) {
    // The EXPECT checks let the comparison go on, so one run reports each differing flag or
    // transform of this object. The path in the message tells which object of the tree it was.
    EXPECT_EQ(a.name(), b.name()) << path;
    EXPECT_EQ(a.tag(), b.tag()) << path;
    EXPECT_EQ(a.active_self(), b.active_self()) << path;
    EXPECT_EQ(a.local_position(), b.local_position()) << path;
    // A quaternion and its negation describe the same rotation, so the sign of the dot product is
    // dropped: q against -q gives -1, which counts as 1. The tolerance leaves room for rounding.
    EXPECT_NEAR(std::abs(dot(a.local_rotation(), b.local_rotation())), 1.0f, 1e-5f) << path;
    EXPECT_EQ(a.local_scale(), b.local_scale()) << path;
    // A different count would make the indexing below run past the shorter list. ASSERT returns
    // from this call alone, so this object's children are skipped while the caller's loop goes on
    // to its siblings.
    ASSERT_EQ(a.components().size(), b.components().size()) << path;
    for (size_t i = 0; i < a.components().size(); ++i)
        EXPECT_EQ(a.components()[i]->type_name(), b.components()[i]->type_name()) << path;
    ASSERT_EQ(a.child_count(), b.child_count()) << path;
    for (int i = 0; i < a.child_count(); ++i) expect_same_tree(*a.child(i), *b.child(i), path + "/" + b.child(i)->name());
}

}  // namespace

// The shipped scene files, one test each, so they run side by side.
std::vector<std::string> shipped_scenes() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PICKUP_ASSETS_DIR) + "/scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory iteration has no promised order; sorting gives the tests the same order on each
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

// Compares two written texts as well as two trees. The tree check covers names, flags, transforms
// and component types; a component field that changes on the way is caught by the text.
TEST_P(ShippedScene, WritesAndReadsBackUnchanged) {
    const std::string assets = PICKUP_ASSETS_DIR;
    Registry registry;
    register_all_types(registry);
    JsonSceneLoader loader(registry, assets);
    configure_loader(loader, assets);
    const std::string file = assets + "/scenes/" + GetParam() + ".json";
    std::string text, error;
    ASSERT_TRUE(read_text_file(file, text));
    // Two engines keep the reloaded objects apart from the first set, so a reference in the
    // written text cannot be satisfied by an object of the first load.
    Engine first, second;
    first.set_assets_dir(assets);
    second.set_assets_dir(assets);
    std::vector<Object*> loaded, reloaded;
    ASSERT_TRUE(loader.stage_text(first, text, file, loaded, error)) << error;
    SceneWriter writer1(registry, &first);
    // Both writes use the same scene name "S", so a difference in the texts comes from the
    // objects.
    const std::string written = writer1.text(writer1.scene("S", loaded));
    ASSERT_TRUE(loader.stage_text(second, written, file + " (written)", reloaded, error)) << error << "\n" << written;
    SceneWriter writer2(registry, &second);
    EXPECT_EQ(writer2.text(writer2.scene("S", reloaded)), written);
    ASSERT_EQ(loaded.size(), reloaded.size());
    for (size_t i = 0; i < loaded.size(); ++i) expect_same_tree(*loaded[i], *reloaded[i], loaded[i]->name());
    // The roots were staged and not finished, so each is handed back to the engine that staged it.
    for (Object* r : loaded) first.discard_staged(r);
    for (Object* r : reloaded) second.discard_staged(r);
}

// The file's stem becomes the test's name, and GoogleTest accepts just letters, digits and
// underscores there, so a scene file needs such a name.
INSTANTIATE_TEST_SUITE_P(SceneFiles, ShippedScene, ::testing::ValuesIn(shipped_scenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A scene missing from the folder would merely mean one test fewer above; this floor turns that
// into a failure.
TEST(SceneFiles, TheShippedScenesAreAllThere) { EXPECT_GE(shipped_scenes().size(), 4u); }

// A template copy, written as a template file and made again from that file, is the same.
TEST(SceneFiles, EveryShippedTemplateWritesAndReadsBackUnchanged) {
    const std::string assets = PICKUP_ASSETS_DIR;
    const auto out_dir = std::filesystem::path(testing::TempDir()) / "round_trip_assets";
    // Files left by an earlier run could otherwise be read in place of ones this run did not
    // write.
    std::filesystem::remove_all(out_dir);
    Registry registry;
    register_all_types(registry);
    JsonSceneLoader shipped(registry, assets), rewritten(registry, out_dir.string());
    configure_loader(shipped, assets);
    // The output folder holds nothing but templates, so this loader too is configured from the
    // shipped assets.
    configure_loader(rewritten, assets);
    int templates = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets + "/templates")) {
        if (entry.path().extension() != ".json") continue;
        // The path below the templates folder without its extension, with forward slashes on each
        // platform: templates/a/b.json becomes "a/b".
        std::string name = std::filesystem::relative(entry.path(), assets + "/templates").replace_extension().generic_string();
        SCOPED_TRACE(name);
        // Counted before the skip below, so the floor at the end is about files found, not files
        // compared.
        ++templates;
        // Game components read the saved values when they come alive, as in the game.
        auto prefs = Prefs::open(":memory:");
        // Declared after the prefs they point to, so both engines are destroyed while those are
        // still open.
        Engine first, second;
        first.set_assets_dir(assets);
        second.set_assets_dir(assets);
        first.set_prefs(prefs.get());
        second.set_prefs(prefs.get());
        std::string error;
        Object* copy = shipped.instantiate(first, name, nullptr, error);
        // A template that names the scene's own objects ("/Camera1") is made only inside its
        // scene; the scene round trip covers it.
        if (!copy && error.find("reference '/") != std::string::npos) continue;
        ASSERT_NE(copy, nullptr) << error;
        SceneWriter writer1(registry, &first);
        const std::string written = writer1.text(writer1.object_template(*copy));
        std::filesystem::create_directories((out_dir / "templates" / name).parent_path());
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the next line reads it.
        std::ofstream(out_dir / "templates" / (name + ".json")) << written;
        Object* again = rewritten.instantiate(second, name, nullptr, error);
        ASSERT_NE(again, nullptr) << error << "\n" << written;
        SceneWriter writer2(registry, &second);
        EXPECT_EQ(writer2.text(writer2.object_template(*again)), written);
        expect_same_tree(*copy, *again, name);
    }
    EXPECT_GE(templates, 3);
}
