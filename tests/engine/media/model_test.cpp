#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/animator.h"
#include "engine/media/material.h"
#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/scenes/scene_loader.h"

namespace engine {
namespace {

// data/ is laid out like an assets folder: models/quad.gltf holds a root with two children
// ("Part" with a two-part quad, "Slot" empty), three materials (plain, embedded picture,
// picture file beside it) and a "lift" animation; models/broken.gltf is half of it.
const std::string data_dir = MEDIA_TEST_DATA;

// Reads the file anew on every call, so a test may edit its copy freely.
nlohmann::json quad_json() {
    std::ifstream f(data_dir + "/models/quad.gltf");
    return nlohmann::json::parse(f);
}

// Runs edited JSON through the reader under the original file's name, which is why errors are
// expected to begin with it. The bytes are a view of the local text, which lives until parse_model
// has returned.
ModelResult parse(const nlohmann::json& j) {
    std::string text = j.dump();
    return parse_model({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "models/quad.gltf", data_dir,
                       data_dir + "/models");
}

TEST(Model, ReadsNodesMeshesMaterialsAndAnimationsTurnedIntoTheEnginesHandedness) {
    auto r = load_model(data_dir, "models/quad.gltf");
    ASSERT_TRUE(r.model) << r.error;
    const Model& m = *r.model;
    ASSERT_EQ(m.nodes.size(), 3u);
    EXPECT_EQ(m.roots, std::vector<int>{0});
    EXPECT_EQ(m.node_path(m.find_node("Slot")), "Root/Slot");
    const ModelNode& part = m.nodes[static_cast<std::size_t>(m.find_node("Part"))];
    // glTF's +x is the model's left; here +x is right, so x flips and rotations follow.
    EXPECT_TRUE(near(part.translation, {-1, 2, 3}));
    EXPECT_NEAR(part.rotation.y, -0.7071f, 1e-4f);

    const ModelMesh* quad = m.find_mesh("Part");
    ASSERT_TRUE(quad);
    // A mesh can be found by its node's name or by its own, and both lead to the same object.
    EXPECT_EQ(quad, m.find_mesh("Quad"));
    ASSERT_EQ(quad->data.submeshes.size(), 2u) << "one part per primitive";
    EXPECT_EQ(quad->materials, (std::vector<int>{0, 1}));
    // The first part is a single triangle using indices 0 to 2, so the second starts at 3 in the
    // shared index list.
    EXPECT_EQ(quad->data.submeshes[1].first_index, 3u);
    EXPECT_FLOAT_EQ(quad->data.vertices[1].position[0], -1);
    // Mirroring reverses the corners' turn; the reader turns it back so faces are not culled
    // from the outside: the corners turn about the normal as in the engine's own box.
    const auto& v = quad->data.vertices;
    const auto& i = quad->data.indices;
    // Gives the position of the k-th corner in drawing order, going through the index list.
    auto p = [&](int k) { auto& a = v[i[static_cast<std::size_t>(k)]].position; return Vec3{a[0], a[1], a[2]}; };
    Vec3 n = cross(p(1) - p(0), p(2) - p(0));
    // Above 0 means that the corner order and the stored normal agree on which side is outside.
    // Flipping x alone, without reordering the corners, would make this negative.
    EXPECT_GT(dot(n, Vec3{v[0].normal[0], v[0].normal[1], v[0].normal[2]}), 0);

    ASSERT_EQ(m.materials.size(), 3u);
    EXPECT_EQ(m.materials[0].name, "Paint");
    EXPECT_EQ(m.materials[0].base_color, (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(m.materials[0].metallic, 0.3f);
    EXPECT_FLOAT_EQ(m.materials[0].roughness, 0.6f);
    EXPECT_EQ(m.materials[0].emissive, (Color{0.5f, 0.5f, 0, 1}));
    ASSERT_TRUE(m.materials[1].texture) << "embedded picture decoded";
    // Byte 1 is the green of the first pixel, so this shows that the picture was decoded and not
    // merely present.
    EXPECT_EQ(m.materials[1].texture->rgba[1], 255);
    EXPECT_EQ(m.materials[2].texture_path, "textures/tile.png") << "a picture file keeps its asset path";

    const ModelAnimation* lift = m.find_animation("lift");
    ASSERT_TRUE(lift);
    EXPECT_FLOAT_EQ(lift->duration, 1);
    // Halfway between the keys at y 2 and y 3. The x of -1 shows that animation keys are mirrored
    // just as the node's own translation is.
    EXPECT_TRUE(near(lift->channels[0].sample_vec3(0.5f), {-1, 2.5f, 3}));
    EXPECT_TRUE(near(lift->channels[0].sample_vec3(7), {-1, 3, 3})) << "held after the last key";
}

// Builds a GLB by hand: a 12-byte header, an 8-byte chunk header and the JSON, padded with spaces
// because chunks are aligned to 4 bytes. It has no binary chunk, so the buffer still comes from
// the JSON's own uri.
TEST(Model, ABinaryGlbReadsLikeTheTextFile) {
    std::string json = quad_json().dump();
    while (json.size() % 4) json += ' ';
    // Writes the lowest byte first, as GLB requires, whatever the machine's own order: 2 becomes
    // 2, 0, 0, 0.
    auto u32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint8_t> glb{'g', 'l', 'T', 'F'};
    u32(glb, 2);
    // The total covers both headers as well as the JSON. For 1000 bytes of JSON it is 1020.
    u32(glb, static_cast<std::uint32_t>(12 + 8 + json.size()));
    u32(glb, static_cast<std::uint32_t>(json.size()));
    glb.insert(glb.end(), {'J', 'S', 'O', 'N'});
    glb.insert(glb.end(), json.begin(), json.end());
    auto r = parse_model(glb, "models/quad.glb", data_dir, data_dir + "/models");
    ASSERT_TRUE(r.model) << r.error;
    EXPECT_EQ(r.model->node_path(r.model->find_node("Part")), "Root/Part");
    // Cuts the data but leaves the lengths in the headers as they were, so they now promise more
    // than there is.
    glb.resize(glb.size() / 2);
    r = parse_model(glb, "models/quad.glb", data_dir, data_dir + "/models");
    EXPECT_FALSE(r.model) << "a cut-off file is refused";
    // rfind with position 0 can match at the start alone, which makes this a test for the prefix.
    EXPECT_EQ(r.error.rfind("models/quad.glb: ", 0), 0u) << r.error;
}

TEST(Model, AMatrixNodeReadsAsItsTranslationRotationAndScale) {
    auto j = quad_json();
    // The TRS of "Part" with a scale of 2 along x, as a column-major matrix.
    j["nodes"][1].erase("translation");
    j["nodes"][1].erase("rotation");
    // Four values make a column. The first, (0, 0, -2), has length 2, which is the x scale, and
    // its direction is x turned a quarter about y. The last holds the translation (1, 2, 3), read
    // as (-1, 2, 3) after the flip.
    j["nodes"][1]["matrix"] = {0, 0, -2, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1};
    auto r = parse(j);
    ASSERT_TRUE(r.model) << r.error;
    const ModelNode& part = r.model->nodes[1];
    EXPECT_TRUE(near(part.translation, {-1, 2, 3}));
    EXPECT_TRUE(near(part.scale, {2, 1, 1}));
    // A quaternion and its negative are the same rotation, so the absolute value accepts either
    // sign from the decomposition.
    EXPECT_NEAR(std::abs(dot(part.rotation, Quat{0, -0.7071068f, 0, 0.7071068f})), 1, 1e-5f);
}

TEST(Model, DamagedFilesAreRefusedWithTheReason) {
    using Edit = std::function<void(nlohmann::json&)>;
    // The reason is a part of the expected message, so the wording around it may change without
    // breaking the test.
    struct Case {
        const char* what;
        Edit edit;
        const char* reason;
    };
    // Each row breaks one thing. For "index past the vertices" three accessors shrink to two
    // entries while the indices still name a third vertex. An index of -1 must be refused, not
    // taken to mean that nothing was given. Node 2 already hangs under the root, so making it a
    // child of node 1 gives it two parents, and putting node 0 under node 1 closes a loop.
    const Case cases[] = {
        {"accessor longer than its buffer", [](auto& j) { j["accessors"][0]["count"] = 1000; }, "reaches past its buffer"},
        {"index past the vertices", [](auto& j) { for (int a : {0, 1, 2}) j["accessors"][a]["count"] = 2; }, "past the last vertex"},
        {"missing buffer view", [](auto& j) { j["accessors"][2]["bufferView"] = 40; }, "buffer view 40 does not exist"},
        {"integer positions", [](auto& j) { j["accessors"][0]["componentType"] = 5125; }, "unsupported component type"},
        {"unknown mesh", [](auto& j) { j["nodes"][1]["mesh"] = 5; }, "mesh 5 does not exist"},
        {"mesh -1", [](auto& j) { j["nodes"][1]["mesh"] = -1; }, "nodes 1 mesh -1 does not exist"},
        {"material -1", [](auto& j) { j["meshes"][0]["primitives"][0]["material"] = -1; }, "material -1 does not exist"},
        {"picture -1", [](auto& j) { j["textures"][0]["source"] = -1; }, "textures 0 source -1 does not exist"},
        // The parser quotes the address it could not decode: megabytes of it, cut from the line.
        {"undecodable embedded buffer",
         [](auto& j) { j["buffers"][0]["uri"] = "data:application/octet-stream;base64," + std::string(1 << 20, 'A') + "!"; },
         "Failed to decode 'uri' : data:... in Buffer"},
        {"unknown material", [](auto& j) { j["meshes"][0]["primitives"][0]["material"] = 9; }, "material 9 does not exist"},
        {"shared child", [](auto& j) { j["nodes"][1]["children"] = {2}; }, "two parents"},
        {"loop", [](auto& j) { j["nodes"][1]["children"] = {0}; }, "its own ancestor"},
        {"bad rotation", [](auto& j) { j["nodes"][1]["rotation"] = {0, 1}; }, "'rotation' has 2 values"},
        {"picture outside the assets", [](auto& j) { j["images"][1]["uri"] = "../../../../etc/x.png"; }, "outside the assets folder"},
        {"buffer outside the assets", [](auto& j) { j["buffers"][0]["uri"] = "../../secret.bin"; }, "secret.bin"},
        {"animation of a missing node", [](auto& j) { j["animations"][0]["channels"][0]["target"]["node"] = 8; }, "node 8 does not exist"},
        {"not glTF at all", [](auto& j) { j = nlohmann::json::array(); }, "models/quad.gltf: "},
    };
    for (const Case& c : cases) {
        auto j = quad_json();
        c.edit(j);
        auto r = parse(j);
        EXPECT_FALSE(r.model) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(r.error.rfind("models/quad.gltf: ", 0), 0u) << "names the file: " << r.error;
        // Matters most for the undecodable buffer, whose address is over a million characters long
        // and must not end up in the log line.
        EXPECT_LT(r.error.size(), 260u) << c.what << ": one short line";
    }
    // Without this check, a base file that had gone bad could be what makes the rows above fail to
    // load.
    EXPECT_TRUE(parse(quad_json()).model) << "the unedited file loads";
}

// The buffer file's own place decides, not its name: a link inside the assets folder to a file
// outside it is refused, one to a file inside it is followed.
TEST(Model, ABufferFileIsJudgedWhereItReallyIs) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/model-links-XXXXXX";
    const fs::path top = mkdtemp(tmpl);
    fs::create_directories(top / "assets/models");
    fs::create_directories(top / "assets/buffers");
    fs::create_directories(top / "outside");
    auto j = quad_json();
    // A plain relative name, looked up beside the model file, which is where the rows below put a
    // file or a link.
    j["buffers"][0]["uri"] = "quad.bin";
    std::ofstream(top / "assets/models/quad.gltf") << j.dump();
    // Both files have the length the model declares, so a refusal cannot come from a buffer that
    // is too short.
    for (const char* dir : {"outside", "assets/buffers"})
        std::ofstream(top / dir / "quad.bin", std::ios::binary) << std::string(j["buffers"][0]["byteLength"].get<std::size_t>(), '\0');
    const fs::path bin = top / "assets/models/quad.bin";
    struct Case {
        const char* link_to;  // empty: a plain file
        bool loads;
    };
    // A link's target is relative to the link's own folder: from assets/models, two steps up leave
    // the assets folder, while one step up and into buffers stays inside.
    for (Case c : {Case{"", true}, Case{"../../outside/quad.bin", false}, Case{"../buffers/quad.bin", true}}) {
        // Removes the link itself and not the file it points to. On the first round nothing is
        // there yet, which is no error.
        fs::remove(bin);
        if (*c.link_to) fs::create_symlink(c.link_to, bin);
        else fs::copy_file(top / "outside/quad.bin", bin);
        auto r = load_model((top / "assets").string(), "models/quad.gltf");
        EXPECT_EQ(r.model != nullptr, c.loads) << c.link_to << ": " << r.error;
        if (!c.loads) {
            EXPECT_NE(r.error.find("quad.bin"), std::string::npos) << r.error;
        }
    }
    fs::remove_all(top);
}

TEST(Model, EveryShippedModelLoadsAndTheFiguresWalk) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PICKUP_ASSETS_DIR) + "/models")) {
        if (entry.path().extension() != ".gltf") continue;
        const std::string name = "models/" + entry.path().filename().string();
        auto r = load_model(PICKUP_ASSETS_DIR, name);
        ASSERT_TRUE(r.model) << r.error;
        EXPECT_FALSE(r.model->meshes.empty()) << name;
        // A far version is drawn with its mesh's material slots, so its parts must use the
        // same materials in the same order, and it is only worth having with fewer triangles.
        for (const ModelMesh& far : r.model->meshes) {
            if (!far.name.ends_with(".far")) continue;
            // Drops the four characters of ".far" to get the near mesh's name: "Body.far" belongs
            // to "Body".
            const ModelMesh* near = r.model->find_mesh(far.name.substr(0, far.name.size() - 4));
            ASSERT_TRUE(near) << name << ": " << far.name;
            EXPECT_EQ(far.materials, near->materials) << name << ": " << far.name;
            EXPECT_LT(far.data.indices.size(), near->data.indices.size()) << name << ": " << far.name;
        }
        ++count;
    }
    // Guards against a wrong or nearly empty folder, where the loop would check little or nothing
    // and still pass.
    EXPECT_GE(count, 20);
    for (const char* name : {"models/character.gltf", "models/passenger_1.gltf", "models/passenger_2.gltf"}) {
        auto r = load_model(PICKUP_ASSETS_DIR, name);
        ASSERT_TRUE(r.model) << r.error;
        const Model& m = *r.model;
        EXPECT_EQ(m.node_path(m.find_node("Head")), "Hips/Torso/Head") << name;
        const ModelAnimation* walk = m.find_animation("walk");
        ASSERT_TRUE(walk) << name;
        // A quarter of the way through the stride the legs are swung apart, opposite ways.
        Quat left, right;
        for (const AnimationChannel& ch : walk->channels) {
            // Without a channel for this leg, left would stay at no rotation and the 20 degree
            // check below would fail.
            if (ch.node == m.find_node("LegL")) left = ch.sample_quat(walk->duration / 4);
            if (ch.node == m.find_node("LegR")) right = ch.sample_quat(walk->duration / 4);
        }
        EXPECT_GT(angle_between(left, Quat{}), 20) << name;
        // Legs swung the same way would be close to 0 apart. Swung 25 degrees forward and 25 back,
        // they are 50 apart.
        EXPECT_GT(angle_between(left, right), 40) << name;
    }
}

// The loader is given the registry, so the registry is declared first. Both live for the whole
// test, so what is remembered between loads is kept across several scenes.
struct ModelScene : ::testing::Test {
    Registry registry;
    JsonSceneLoader loader{registry, data_dir};
    Engine engine;
    // The media types and the "model" key have to be added before the first load, because the
    // scenes below use both.
    ModelScene() {
        register_media_types(registry);
        add_model_key(loader);
        engine.set_assets_dir(data_dir);
    }
    bool load(const std::string& text, std::string& error) { return loader.load_text(engine, text, "test.json", error); }
};

TEST_F(ModelScene, TheModelKeyBuildsTheNodeTreeThatOverridesAndAnimationsReach) {
    std::string error;
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Truck", "model": "models/quad.gltf", "set": {"Root/Part#MeshRenderer.visible": false},
         "components": [{"type": "Animator", "clip": "lift"}]},
        {"name": "Other", "model": "models/quad.gltf"}]})", error)) << error;
    Object* truck = engine.find("Truck");
    Object* part = truck->find_child("Root/Part");
    ASSERT_TRUE(part);
    ASSERT_TRUE(truck->find_child("Root/Slot"));
    EXPECT_FALSE(truck->find_child("Root/Slot")->get_component<MeshRenderer>()) << "an empty node is a bare object";
    auto* mr = part->get_component<MeshRenderer>();
    ASSERT_TRUE(mr);
    EXPECT_EQ(mr->mesh, "models/quad.gltf#Quad");
    EXPECT_FALSE(mr->visible) << "'set' reached the model's node";
    ASSERT_EQ(mr->materials.size(), 2u);
    EXPECT_EQ(mr->materials[0]->color, (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(mr->materials[0]->roughness, 0.6f);
    EXPECT_TRUE(mr->materials[1]->main_texture);
    auto* other = engine.find("Other")->find_child("Root/Part")->get_component<MeshRenderer>();
    EXPECT_NE(other->materials[0], mr->materials[0]) << "each instance recolours on its own";
    EXPECT_EQ(other->materials[1]->main_texture, mr->materials[1]->main_texture) << "pictures are shared";
    EXPECT_EQ(truck->get_component<ModelInstance>()->node("Part"), part);

    // The first frame has no length. The five of 0.1 s after it bring the clip to 0.5 s, halfway
    // from y 2 to y 3.
    engine.tick(0);
    for (int i = 0; i < 5; ++i) engine.tick(0.1f);
    EXPECT_NEAR(part->local_position().y, 2.5f, 1e-3f) << "the Animator plays the model's clip";
    // Makes 1.2 s in all. The clip is 1 s long, so a looping one is at 0.2 s and y is 2.2, where
    // one that stopped would be held at 3.
    for (int i = 0; i < 7; ++i) engine.tick(0.1f);
    EXPECT_NEAR(part->local_position().y, 2.2f, 1e-3f) << "and loops it";

    // A value of the wrong type is a mistake in the scene itself and fails the load, unlike a path
    // whose file is missing or damaged.
    EXPECT_FALSE(load(R"({"objects": [{"name": "Bad", "model": 3}]})", error));
    EXPECT_NE(error.find("Bad: model: expected a model path"), std::string::npos) << error;
}

// Covers a file that is absent, one that is cut off and a path leading out of the assets folder.
// All three end the same way: the scene loads, the log names path and reason, and a magenta box
// stands where the model would be.
TEST_F(ModelScene, AMissingOrDamagedModelIsAnErrorLineAndAMagentaStandIn) {
    struct Case {
        const char* path;
        const char* reason;
    };
    for (Case c : {Case{"models/absent.gltf", "cannot be read"}, Case{"models/broken.gltf", "models/broken.gltf: "},
                   Case{"../outside.gltf", "refused path"}}) {
        LogCapture logs;
        std::string error;
        const std::string scene = R"({"objects": [{"name": "Crate", "model": ")" + std::string(c.path) +
                                  R"(", "set": {"Root/Part#MeshRenderer.visible": false}}]})";
        ASSERT_TRUE(load(scene, error)) << "the scene still loads: " << error;
        EXPECT_TRUE(logs.contains(c.path)) << c.path;
        EXPECT_TRUE(logs.contains(c.reason)) << c.path;
        EXPECT_TRUE(logs.contains("override 'Root/Part#MeshRenderer.visible' skipped")) << c.path;
        Object* crate = engine.find("Crate");
        Object* box = crate->find_child(missing_model_name);
        ASSERT_TRUE(box) << c.path;
        auto* mr = box->get_component<MeshRenderer>();
        ASSERT_TRUE(mr && mr->material());
        EXPECT_EQ(mr->mesh, "box");
        EXPECT_EQ(mr->material()->color, (Color{1, 0, 1, 1}));
        // Destroys the crate and ticks before the next round, so that find("Crate") cannot return
        // the old object.
        engine.destroy(crate);
        engine.tick(0);
    }
}

// A damaged model used by many objects, in scene after scene, is read and reported once.
TEST_F(ModelScene, ADamagedModelIsReadAndReportedOnce) {
    LogCapture logs;
    std::string error;
    // Three loads with two objects each make six uses of the file, and the log may name it once,
    // not six times.
    for (int load_count = 0; load_count < 3; ++load_count) {
        ASSERT_TRUE(load(R"({"objects": [{"name": "A", "model": "models/broken.gltf"},
                                         {"name": "B", "model": "models/broken.gltf"}]})", error)) << error;
        // Removing both objects between loads shows that the failure is remembered even when no
        // object uses the model any more.
        for (const char* name : {"A", "B"}) engine.destroy(engine.find(name));
        engine.tick(0);
    }
    EXPECT_EQ(logs.count("models/broken.gltf: "), 1);
}

}  // namespace
}  // namespace engine
