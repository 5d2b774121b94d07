/*
 * Checks the component that dresses a pickup from saved preferences: wheel style, flag and
 * suspension travel. The fixture pairs an in-memory preference store with a real engine and keeps
 * the truck inactive, so a test writes its keys first and then activates the truck, which is when
 * they are read. Later calls go straight to the component, and the results are read back from the
 * model objects, the shared flag material, the vehicle controller or the stored keys.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/prefs/prefs.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/change_wheels.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/kits/vehicle/pickup_numbers.h"

using namespace engine;
using kits::vehicle::VehicleController;

namespace {

// A pickup on the ground with five wheel models per corner, a flag and a flag material; the
// component is added to an inactive pickup, so enabling it is what a scene load would do.
struct Pickup : ::testing::Test {
    // Declared before the engine, which receives a raw pointer to it in SetUp; members are
    // destroyed in reverse order, so the store outlives the engine.
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    Engine engine;
    Object* truck = nullptr;
    ChangeWheels* cw = nullptr;
    std::shared_ptr<Material> flag_material = std::make_shared<Material>();

    void SetUp() override {
        log_set_stdout(false);
        engine.set_prefs(prefs.get());
        Object* g = engine.create_object("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
        g->set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>()->size = {200, 1, 200};
    }
    // May be called more than once in a test: truck and cw then point at the newest pickup, the
    // earlier one stays in the engine, and both share flag_material.
    void build(const char* name = "PIckUp2") {
        truck = kits::vehicle::build_pickup(engine, "Truck", {0, 1, 0}, {}, mid_size_pickup());
        // The truck goes inactive before the component is added, so the name, the wheel lists and
        // the flag are filled in before anything is enabled.
        truck->set_active(false);
        cw = truck->add_component<ChangeWheels>();
        cw->Vehicle = name;
        for (auto* list : {&cw->Fl_Wheels, &cw->Fr_Wheels, &cw->Rl_Wheels, &cw->Rr_Wheels})
            for (int s = 0; s < 5; ++s) list->push_back(engine.create_object("Style" + std::to_string(s), truck)->ref());
        cw->Flag = engine.create_object("Flag", truck)->ref();
        cw->Flag_Material = flag_material;
    }
    // Gives the index of the style that is on at all four corners, or -1 when there is none. The
    // lists must hold five models each, as build leaves them.
    int shown_style() const {
        int shown = -1;
        for (int s = 0; s < 5; ++s) {
            // A style on at two corners and off at the other two leaves both all and none false,
            // which fails the check below.
            bool all = true, none = true;
            for (auto* list : {&cw->Fl_Wheels, &cw->Fr_Wheels, &cw->Rl_Wheels, &cw->Rr_Wheels}) {
                all = all && (*list)[s]->active_self();
                none = none && !(*list)[s]->active_self();
            }
            EXPECT_TRUE(all || none) << "style " << s << " shown on some corners only";
            if (all) {
                EXPECT_EQ(shown, -1) << "two styles shown";
                shown = s;
            }
        }
        return shown;
    }
    float flag_offset() const { return flag_material->get_texture_offset(Material::main_texture_name).x; }
    VehicleController* car() const { return truck->get_component<VehicleController>(); }
};

}  // namespace

TEST_F(Pickup, EnablingPutsOnTheSavedWheelsAndFlagAtOnceAndTheSuspensionHalfASecondLater) {
    keys::WheelSetOf("PIckUp2").set(*prefs, 3);
    keys::FlagOf("PIckUp2").set(*prefs, 2);
    keys::FrontSusp("PIckUp2").set(*prefs, 0.55f);
    keys::RearSusp("PIckUp2").set(*prefs, 0.2f);
    keys::WheelSetOf("PIckUp1").set(*prefs, 4);  // another pickup's choice changes nothing here
    build();
    // The builder's own travel is the baseline: until the delay has passed, the controller must
    // still report it.
    const float front_before = mid_size_pickup().suspension_distance;
    LogCapture log;
    truck->set_active(true);
    EXPECT_EQ(shown_style(), 3);
    EXPECT_TRUE(cw->Flag->active_self());
    EXPECT_FLOAT_EQ(flag_offset(), 0.332f);
    EXPECT_EQ(ChangeWheels::instance(engine).get(), cw);
    EXPECT_TRUE(log.contains("name is Truck"));
    // The clock stops at 0.45 s, short of the half second; the next 0.1 s takes it to 0.55 s, past
    // the change.
    engine.run_for(0.45, 0.02f);
    EXPECT_FLOAT_EQ(car()->front_suspension_distance(), front_before);
    engine.run_for(0.1, 0.02f);
    EXPECT_FLOAT_EQ(car()->front_suspension_distance(), 0.55f);
    EXPECT_FLOAT_EQ(car()->rear_suspension_distance(), 0.2f);
}

TEST_F(Pickup, FlagNumbersFollowTheStripOffsetsAndUnknownOnesChangeNothing) {
    build();
    truck->set_active(true);
    struct Case {
        int num;
        bool shown;
        float offset;
    };
    // 0.9 belongs to none of the flags, so the row for 0 proves that hiding the flag leaves the
    // offset alone.
    flag_material->set_texture_offset(Material::main_texture_name, {0.9f, 0});
    // The rows run in order on one truck: 6 and -1 expect 0.522 only because row 5 has just set
    // it.
    const Case cases[] = {{0, false, 0.9f}, {1, true, 0.665f}, {2, true, 0.332f}, {3, true, 0.38f},
                          {4, true, 0.0475f}, {5, true, 0.522f}, {6, true, 0.522f}, {-1, true, 0.522f}};
    for (const Case& c : cases) {
        cw->Change_Flag(c.num);
        EXPECT_EQ(cw->Flag->active_self(), c.shown) << c.num;
        EXPECT_FLOAT_EQ(flag_offset(), c.offset) << c.num;
    }
}

TEST_F(Pickup, AStoredWheelStylePastTheModelsIsLoggedAndShowsTheFirstStyle) {
    // Five models per corner make 0 to 4 the valid range, so 7 is replaced when the stored value
    // is read.
    keys::WheelSetOf("PIckUp2").set(*prefs, 7);
    build();
    LogCapture log;
    truck->set_active(true);
    EXPECT_EQ(shown_style(), 0);
    EXPECT_TRUE(log.contains("\"PIckUp2\" holds 7, outside 0 to 4; read as 0"));
    LogCapture models;
    // A direct call does not go through the stored value, so another message reports it, and style
    // 0 is still the one shown.
    cw->Change_Wheel(7);
    EXPECT_EQ(shown_style(), 0);
    EXPECT_TRUE(models.contains("has no wheel style 7"));
}

TEST_F(Pickup, PrefsArePerVehicleAndTheLastEnabledPickupIsTheInstance) {
    build("PIckUp1");
    // Kept because the second build overwrites cw.
    ChangeWheels* first = cw;
    truck->set_active(true);
    build("PIckUp3");
    truck->set_active(true);
    EXPECT_EQ(ChangeWheels::instance(engine).get(), cw);
    cw->Set_Flag_Pref(4);
    cw->Set_Wheel_Pref(2);
    cw->Set_FrontSusp_Pref(0.4f);
    cw->Set_RearSusp_Pref(0.3f);
    EXPECT_EQ(keys::FlagOf("PIckUp3").get(*prefs), 4);
    EXPECT_EQ(keys::WheelSetOf("PIckUp3").get(*prefs), 2);
    EXPECT_FLOAT_EQ(cw->Get_FrontSusp_Pref(), 0.4f);
    EXPECT_FLOAT_EQ(cw->Get_RearSusp_Pref(), 0.3f);
    // The writes went to the second truck's keys, so the first truck's still read as zero.
    EXPECT_EQ(keys::FlagOf("PIckUp1").get(*prefs), 0);
    EXPECT_FLOAT_EQ(first->Get_FrontSusp_Pref(), 0.0f);
    // This is the second truck, the current instance. The first one still exists, yet the lookup
    // comes back empty and does not fall back to it.
    engine.destroy(truck);
    engine.tick(0.02f);
    EXPECT_FALSE(ChangeWheels::instance(engine)) << "a destroyed pickup is no target";
}
