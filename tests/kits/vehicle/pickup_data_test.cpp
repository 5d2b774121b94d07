// The vehicle data file: each pickup is the base with its differences, the kit's code-built
// pickup is its template's body, number for number, and a damaged file is refused with the
// pickup and the value it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/media/model_instance.h"
#include "engine/media/register.h"
#include "engine/physics/colliders.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scenes/scene_loader.h"
#include "kits/vehicle/pickup_builder.h"
#include "kits/vehicle/register.h"

using namespace engine;
using kits::vehicle::read_pickup;
using kits::vehicle::read_pickups;

TEST(PickupData, EachPickupIsTheBaseWithItsDifferences) {
    const auto all = read_pickups(PICKUP_ASSETS_DIR);
    // Stops the test on a wrong count, because the checks below index up to the third entry.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "pickup_1");
    EXPECT_EQ(all[2].name, "pickup_3");
    EXPECT_FLOAT_EQ(all[0].physics.mass, 1600);
    EXPECT_FLOAT_EQ(all[1].physics.mass, 2200) << "the mid-size pickup is the base";
    // Differences are merged key by key at depth. This pickup changes its mass, yet a value inside
    // chassis that it does not mention still comes from the base.
    EXPECT_EQ(all[0].physics.chassis_center, Vec3(0, 0.1f, 0)) << "a nested value not overridden is the base's";
    EXPECT_EQ(all[0].physics.chassis_size, Vec3(1.8f, 0.62f, 4.5f));
    EXPECT_EQ(all[0].garage.price, 0);
    EXPECT_EQ(all[2].garage.acceleration, 50);
    // A name that is not in the file throws instead of falling back to the plain base.
    EXPECT_THROW(read_pickup(PICKUP_ASSETS_DIR, "pickup_9"), std::runtime_error);
}

// A template made by the model generator and the same pickup built in code from the data file
// are one body: mass, boxes, wheels.
TEST(PickupData, TheCodeBuiltPickupIsItsTemplatesBody) {
    Registry registry;
    // The component types and the model key have to be known to the loader before it instantiates
    // a template, so all the registration comes before the loop.
    register_media_types(registry);
    register_physics_types(registry);
    kits::vehicle::register_vehicle_types(registry);
    JsonSceneLoader loader(registry, PICKUP_ASSETS_DIR);
    add_model_key(loader);
    for (const auto& pickup : read_pickups(PICKUP_ASSETS_DIR)) {
        SCOPED_TRACE(pickup.name);
        // A new engine for each pickup keeps its two bodies apart from those of the pickups before
        // it.
        Engine engine;
        engine.set_assets_dir(PICKUP_ASSETS_DIR);
        std::string error;
        Object* made = loader.instantiate(engine, pickup.name, nullptr, error);
        ASSERT_NE(made, nullptr) << error;
        // Built from the same physics record that the data file gave for this name, so a
        // difference below means that the template and the data no longer agree.
        Object* built = kits::vehicle::build_pickup(engine, "Built", {}, {}, pickup.physics);
        auto* a = made->get_component<Rigidbody>();
        auto* b = built->get_component<Rigidbody>();
        EXPECT_FLOAT_EQ(a->mass, b->mass);
        EXPECT_FLOAT_EQ(a->angular_drag, b->angular_drag);
        EXPECT_EQ(a->center_of_mass, b->center_of_mass);
        EXPECT_EQ(made->get_component<BoxCollider>()->size, built->get_component<BoxCollider>()->size);
        EXPECT_EQ(made->get_component<BoxCollider>()->center, built->get_component<BoxCollider>()->center);
        // Positions and sizes are compared exactly, without a tolerance, so both ways of building
        // must arrive at identical numbers.
        EXPECT_EQ(made->find_child("Cabin")->local_position(), built->find_child("Cabin")->local_position());
        EXPECT_EQ(made->find_child("Cabin")->get_component<BoxCollider>()->size,
                  built->find_child("Cabin")->get_component<BoxCollider>()->size);
        // Parts are found by child name, so the template and the code must both keep these four
        // names as well as "Cabin"; renaming one on either side stops the test at the lookup.
        for (const char* corner : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            Object* w = made->find_child(corner);
            Object* v = built->find_child(corner);
            ASSERT_TRUE(w && v) << corner;
            EXPECT_EQ(w->local_position(), v->local_position()) << corner;
            EXPECT_FLOAT_EQ(w->get_component<WheelCollider>()->radius, v->get_component<WheelCollider>()->radius);
            EXPECT_FLOAT_EQ(w->get_component<WheelCollider>()->suspension_distance,
                            v->get_component<WheelCollider>()->suspension_distance);
        }
    }
}

TEST(PickupData, ADamagedFileNamesThePickupAndTheValue) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "pickup_data";
    std::filesystem::create_directories(dir / "vehicles");
    // A complete and valid base, so that each case below adds a single flaw and the message can be
    // traced to it.
    const std::string base = R"("base": {"physics": {"mass": 2200, "angular_drag": 0.1, "center_of_mass": [0, -0.5, 0],
        "chassis": {"size": [2, 1, 5], "center": [0, 0, 0]}, "cabin": {"size": [2, 1, 2], "center": [0, 1, 0]},
        "wheel_radius": 0.4, "half_track": 0.8, "front_axle": 1.5, "rear_axle": -1.5, "mount_height": -0.2,
        "suspension_distance": 0.3}, "garage": {"speed": 1, "acceleration": 2, "brake": 3, "price": 4}})";
    struct Case {
        std::string pickups;
        // Part of the message to look for; an empty string means that the file should be read
        // without error.
        const char* expected;
    };
    // The first case is the sound one and proves that the base itself is accepted. A null in a
    // pickup takes the base's value away instead of keeping it, so the cabin is reported as
    // missing. Speed 101 lies just one above its limit.
    const Case cases[] = {
        {R"([{"name": "p"}])", ""},
        {R"([{"physics": {}}])", "every pickup needs a \"name\""},
        {R"([{"name": "p", "physics": {"mass": -5}}])", "p: physics.mass must be a number from 1"},
        {R"([{"name": "p", "physics": {"wheel_radius": "big"}}])", "p: physics.wheel_radius must be a number"},
        {R"([{"name": "p", "physics": {"chassis": {"size": [2, 0, 5]}}}])", "p: physics.chassis.size must be 3 sizes above 0"},
        {R"([{"name": "p", "physics": {"cabin": null}}])", "p: no physics.cabin"},
        {R"([{"name": "p", "garage": {"speed": 101}}])", "p: garage.speed must be a whole number from 0 to 100"},
        {R"([{"name": "p", "garage": {"price": 2.5}}])", "p: garage.price must be a whole number"},
        {R"([])", "needs a \"base\" object and a list of \"pickups\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickups);
        // The stream is a temporary, so the file is closed and complete by the end of this
        // statement, before it is read. The leading comment line is part of the check: the reader
        // has to accept it although plain JSON has no comments.
        std::ofstream(dir / "vehicles" / "pickups.json") << "// a comment\n{" << base << ", \"pickups\": " << c.pickups << "}";
        try {
            read_pickups(dir.string());
            EXPECT_STREQ(c.expected, "") << "read without a complaint";
        } catch (const std::runtime_error& e) {
            // An empty expected text is found in any message, so this check alone would let the
            // sound case pass after an error. The next one catches that.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.expected), "") << e.what();
        }
    }
    // With the file gone, reading has to throw as well and not return an empty list.
    std::filesystem::remove(dir / "vehicles" / "pickups.json");
    EXPECT_THROW(read_pickups(dir.string()), std::runtime_error);
}
