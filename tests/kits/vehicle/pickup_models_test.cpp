// The shipped pickups: their templates drive on the kit with the physics wheels where the
// model's wheel slots are drawn, and their flags show five whole, different flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/media/assets.h"
#include "engine/media/material.h"
#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/physics/register.h"
#include "engine/scenes/scene_loader.h"
#include "kits/vehicle/register.h"
#include "kits/vehicle/vehicle_controller.h"

using namespace engine;

namespace {

// Each name serves twice, as the scene template's name and as the stem of the model and material
// files under models/. The order matters: the size test compares each entry with the one before
// it, so they must run from smallest to largest.
const char* const pickups[] = {"pickup_1", "pickup_2", "pickup_3"};
// Suffixes joined to "Model/Wheel" for the drawn slot and to "WheelModel" for the physics wheel,
// so both sets of objects must use the same four endings.
const char* const corners[] = {"FL", "FR", "RL", "RR"};

// The registry stands before the loader because members are built in declaration order and the
// loader takes the registry when it is built. The types are registered in the constructor body,
// before a test loads a scene.
struct Pickups : ::testing::Test {
    Registry registry;
    JsonSceneLoader loader{registry, PICKUP_ASSETS_DIR};
    Engine engine;
    Pickups() {
        register_media_types(registry);
        register_physics_types(registry);
        kits::vehicle::register_vehicle_types(registry);
        add_model_key(loader);
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
    }
};

// Drops each truck on a flat floor, lets it settle, then compares the drawn model with the
// simulated wheels. All three trucks share one engine, so each pass has to clear away what it
// loaded.
TEST_F(Pickups, EachTemplateRestsOnItsWheelsWhereTheModelDrawsThem) {
    for (const char* name : pickups) {
        SCOPED_TRACE(name);
        LogCapture logs;
        std::string error;
        // The template name is spliced in between two raw string pieces. The ground box is 1 high
        // and centred at y = -0.5, which puts its top at y = 0, and the truck starts 1.5 above
        // that.
        ASSERT_TRUE(loader.load_text(engine, std::string(R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
            {"name": "PIckUp", "template": ")") + name + R"(", "position": [0, 1.5, 0]}]})",
                                     "garage.json", error))
            << error;
        // Checked apart from the load result, so a logged error fails the test even when load_text
        // returned true.
        EXPECT_FALSE(logs.contains("ERROR")) << "every model, picture and material is there";
        engine.run_for(2.5, 0.02f);
        Object* truck = engine.find("PIckUp");
        auto* car = truck->get_component<kits::vehicle::VehicleController>();
        ASSERT_TRUE(car);
        EXPECT_TRUE(car->all_wheels_grounded());
        // The y of the up vector is the cosine of the tilt, so 0.999 allows about 2.5 degrees.
        EXPECT_GT(truck->up().y, 0.999f);
        for (const char* part : {"Body", "HeadlightL", "HeadlightR", "TailLightL", "TailLightR", "TowHitch", "Flag/FlagPole"})
            EXPECT_TRUE(truck->find_child(std::string("Model/") + part)) << part;
        for (const char* c : corners) {
            Object* slot = truck->find_child(std::string("Model/Wheel") + c);
            Object* wheel = truck->find_child(std::string("WheelModel") + c);
            ASSERT_TRUE(slot && wheel) << c;
            // Measured after the settling run, so the slot has to match where the wheel sits at
            // rest, not where it was spawned.
            EXPECT_LT(distance(slot->position(), wheel->position()), 0.04f)
                << c << ": the physics wheel turns where the model's slot is";
            EXPECT_EQ(wheel->child_count(), 5) << "five wheel styles";
        }
        // The flag cloth draws with the truck's own flag material, the one the garage moves.
        auto* cloth = truck->find_child("Model/Flag/FlagCloth")->get_component<MeshRenderer>();
        // The pointers are compared, so an equal copy of the material would fail: a change to the
        // shared one must reach the cloth.
        EXPECT_EQ(cloth->material(), Assets::of(engine).material(std::string("models/") + name + "_flag.material.json").get());
        // The next pass loads objects with the same two names, and find could otherwise return
        // this truck again.
        engine.destroy(truck);
        engine.destroy(engine.find("Ground"));
        engine.tick(0.02f);
    }
}

TEST_F(Pickups, TheThreeTrucksGrowFromCompactToHeavyDuty) {
    // Length, width and height (above the axles) of each body, in metres.
    struct Size {
        float length, width, height;
    };
    std::vector<Size> sizes;
    for (const char* name : pickups) {
        auto model = Assets::of(engine).model(std::string("models/") + name + ".gltf");
        ASSERT_TRUE(model);
        const ModelMesh* body = model->find_mesh("Body");
        ASSERT_TRUE(body);
        // The bounds start inside out, so the first vertex sets both ends: x = 0.9 gives min(1e9,
        // 0.9) and max(-1e9, 0.9), both 0.9.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : body->data.vertices) {
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
        }
        const ModelNode& slot = model->nodes[static_cast<std::size_t>(model->find_node("WheelFL"))];
        EXPECT_LT(slot.translation.x, 0) << name << ": the left wheels are on the left";
        // Height runs from the wheel slot's origin to the top of the body: a top at 1.6 over a
        // slot at 0.4 counts as 1.2.
        sizes.push_back({hi.z - lo.z, hi.x - lo.x, hi.y - slot.translation.y});
    }
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        // Length has to grow by more than 0.4 m per step, so 4.8 to 5.3 passes and 4.8 to 5.1
        // fails. Height and width need only be larger.
        EXPECT_GT(sizes[i].length, sizes[i - 1].length + 0.4f) << pickups[i];
        EXPECT_GT(sizes[i].height, sizes[i - 1].height) << pickups[i];
        EXPECT_GT(sizes[i].width, sizes[i - 1].width) << pickups[i];
    }
}

TEST_F(Pickups, TheFlagOffsetsShowFiveWholeDifferentFlags) {
    auto model = Assets::of(engine).model("models/pickup_2.gltf");
    auto material = Assets::of(engine).material("models/pickup_2_flag.material.json");
    ASSERT_TRUE(model && material && material->main_texture);
    const Texture& strip = *material->main_texture;
    const ModelMesh* cloth = model->find_mesh("FlagCloth");
    ASSERT_TRUE(cloth);
    // Starts inverted, so that vertices with u between 0 and 1 pull both ends to the cloth's real
    // range.
    float u0 = 1, u1 = 0;
    for (const MeshVertex& v : cloth->data.vertices) {
        u0 = std::min(u0, v.uv[0]);
        u1 = std::max(u1, v.uv[0]);
    }
    // What the shader samples: the cloth's u, scaled and offset by the material, at texel centres.
    auto texel = [&](float offset, float u, float v) {
        const float s = u * material->texture_scale.x + offset;
        // Floor instead of a plain cast, which would round towards zero and put a slightly
        // negative s in column 0 and not in column -1.
        int x = static_cast<int>(std::floor(s * strip.width));
        int y = std::clamp(static_cast<int>(std::floor(v * strip.height)), 0, strip.height - 1);
        // The remainder keeps its sign in C++, hence the second step: with a width of 1000, x = -1
        // becomes 999 and x = 1006 becomes 6. Only u wraps, while v is clamped to the picture.
        x = ((x % strip.width) + strip.width) % strip.width;
        const std::uint8_t* p = &strip.rgba[(static_cast<std::size_t>(y) * strip.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // A small step inwards from each end of the cloth, so that a sample at u1 lying on a texel
    // boundary does not floor to the first texel beyond the window.
    const float half_texel = 0.25f / strip.width;
    auto window = [&](float offset) {
        std::vector<std::array<int, 3>> image;
        // Samples cell centres in 12 rows of 20, which gives 240 colours. The first column lies
        // 0.025 of the way across and the last 0.975.
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 20; ++i)
                image.push_back(texel(offset, u0 + (u1 - u0) * (i + 0.5f) / 20, (j + 0.5f) / 12));
        return image;
    };
    const float offsets[] = {0.665f, 0.332f, 0.38f, 0.0475f, 0.522f, 0.0f};  // flags 1..5, then untouched
    std::vector<std::vector<std::array<int, 3>>> images;
    for (float o : offsets) {
        SCOPED_TRACE(o);
        // A whole flag: its dark hem at both ends of the window, its design in the middle.
        const auto hem = texel(o, u0 + half_texel, 0.5f);
        EXPECT_EQ(texel(o, u1 - half_texel, 0.5f), hem);
        EXPECT_LT(hem[0] + hem[1] + hem[2], 150);
        EXPECT_NE(texel(o, (u0 + u1) / 2, 0.5f), hem);
        images.push_back(window(o));
    }
    // Visits each pair once, which makes 15 pairs for the six offsets.
    for (std::size_t a = 0; a < images.size(); ++a)
        for (std::size_t b = a + 1; b < images.size(); ++b) {
            double diff = 0;
            for (std::size_t k = 0; k < images[a].size(); ++k)
                for (int c = 0; c < 3; ++c) diff += std::abs(images[a][k][c] - images[b][k][c]);
            // This is the mean difference per colour channel. With 240 samples of 3 channels, the
            // sum has to exceed 720 * 30 = 21600.
            EXPECT_GT(diff / (images[a].size() * 3), 30) << "offsets " << offsets[a] << " and " << offsets[b];
        }
}

}  // namespace
