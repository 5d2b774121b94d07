/*
 * Drives the garage's customization page through the menu's own handlers and checks three things
 * together: what the truck shows, what the buttons show and what is saved. Wheels and flags go
 * through preview, purchase and apply as separate steps, and only apply writes the choice for the
 * current vehicle. Suspension has no such steps, because moving a slider saves and takes effect at
 * once. Ownership is shared by all vehicles, while the chosen wheel, flag and suspension are kept
 * per vehicle name.
 */
#include <gtest/gtest.h>

#include "game/flow/prefs_keys.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/game/menu/menu_rig.h"

using namespace engine;
using menu_test::Rig;
using menu_test::on;

namespace {

// The garage open on vehicle 0's customization page.
struct Customize : ::testing::Test {
    // Must stay above m, whose initialiser dereferences the menu this rig builds.
    Rig r;
    MianMenu& m = *r.menu;
    void SetUp() override {
        r.start_in_garage();
        m.Open_CustomizationPannel();
    }
    // Takes a vehicle index from 0 to 2; there is no range check.
    ChangeWheels* truck(int i) const {
        const Ref<Object>* v[] = {&m.Vehicle1, &m.Vehicle2, &m.Vehicle3};
        return r.wheels_of(*v[i]);
    }
};
}  // namespace

TEST_F(Customize, AnUnownedWheelIsPreviewedWithItsBuyOptionAndRevertedOnLeaving) {
    // The argument picks the bar: 0 for flags, 1 for wheels, 2 for suspension.
    m.Open_Option_FWS(1);
    EXPECT_TRUE(on(m.Wheel_Bar));
    EXPECT_FALSE(on(m.Flag_Bar) || on(m.Suspension_Bar));
    EXPECT_FALSE(on(m.Customization_WheelApply)) << "the saved wheel is already on";
    EXPECT_TRUE(Rig::child_on(m.Wheel_Buttons[0], 0));

    // Style 2 is not owned, so it goes on the truck as a preview while the apply button appears
    // but cannot be pressed.
    m.Change_Wheel(2);
    EXPECT_EQ(r.shown_style(m.Vehicle1), 2);
    EXPECT_TRUE(on(m.Buy_WheelOption));
    EXPECT_TRUE(on(m.Customization_WheelApply));
    EXPECT_FALSE(r.interactable(m.Customization_WheelApply));
    EXPECT_FALSE(Rig::child_on(m.Customization_WheelApply, 0));
    EXPECT_TRUE(Rig::child_on(m.Wheel_Buttons[0], 0)) << "the tick stays on an owned style";
    m.Change_Wheel(9);  // no such style: ignored
    EXPECT_EQ(m.Wheel_Number, 2);

    // Leaving without applying must put the saved style 0 back on the truck.
    m.Open_VehiclePannel();
    EXPECT_EQ(r.shown_style(m.Vehicle1), 0);
    EXPECT_TRUE(on(m.Vehicle_Pannel));
    EXPECT_FALSE(on(m.Customize_Pannel));
}

TEST_F(Customize, BuyingWheelThreeTakesFiveHundredCoinsAndTheLockGoesWhenTheBarReopens) {
    m.Open_Option_FWS(1);
    m.Change_Wheel(3);
    // One coin short of the price: neither the ownership key nor the buy option may change. The
    // next try holds exactly 500 and ends at 0, so an equal balance is enough.
    keys::TotalCoins.set(r.prefs, 499);
    m.Buy_Wheels();
    EXPECT_EQ(keys::Wheel(3).get(r.prefs), 0);
    EXPECT_TRUE(on(m.Buy_WheelOption));

    keys::TotalCoins.set(r.prefs, 500);
    m.Buy_Wheels();
    EXPECT_EQ(keys::TotalCoins.get(r.prefs), 0);
    EXPECT_EQ(keys::Wheel(3).get(r.prefs), 1);
    EXPECT_FALSE(on(m.Buy_WheelOption));
    EXPECT_TRUE(r.interactable(m.Customization_WheelApply));
    EXPECT_TRUE(Rig::child_on(m.Wheel_Buttons[3], 0));
    EXPECT_EQ(m.TotalCoin[0]->text, "0");
    EXPECT_TRUE(Rig::child_on(m.Wheel_Buttons[3], 1)) << "the lock stays until the bar opens again";
    EXPECT_EQ(keys::WheelSetOf("PIckUp1").get(r.prefs), 0) << "bought, not yet applied";
    m.Open_Option_FWS(1);
    EXPECT_FALSE(Rig::child_on(m.Wheel_Buttons[3], 1));
    EXPECT_TRUE(Rig::child_on(m.Wheel_Buttons[4], 1));

    m.Change_Wheel(3);
    // Applying is what writes the wheel set; the purchase above left it at 0.
    m.Apply_WheelChange();
    EXPECT_EQ(keys::WheelSetOf("PIckUp1").get(r.prefs), 3);
    EXPECT_FALSE(on(m.Customization_WheelApply));

    // Owned on every vehicle: the next one previews it without a buy option.
    m.Open_VehiclePannel();
    m.Next_Vehicle();
    m.Open_CustomizationPannel();
    m.Open_Option_FWS(1);
    EXPECT_FALSE(Rig::child_on(m.Wheel_Buttons[3], 1));
    m.Change_Wheel(3);
    EXPECT_FALSE(on(m.Buy_WheelOption));
    EXPECT_TRUE(r.interactable(m.Customization_WheelApply));
    EXPECT_EQ(r.shown_style(m.Vehicle2), 3);
}

TEST_F(Customize, AVideoUnlocksFlagFourAndItsLockGoesAtOnce) {
    // Enough coins to make a wrong charge visible: the balance must still be 700 once the video
    // has paid for the flag.
    keys::TotalCoins.set(r.prefs, 700);
    m.Open_Option_FWS(0);
    m.Change_Flag(4);
    EXPECT_TRUE(on(m.Buy_FlagOption));
    EXPECT_TRUE(on(truck(0)->Flag));
    EXPECT_FLOAT_EQ(truck(0)->Flag_Material->get_texture_offset(Material::main_texture_name).x, 0.0475f);
    m.WatchVideo_BuyFlag();
    EXPECT_EQ(m.RewardNum, 2);
    // The first run outlasts the loading panel, the second lets the video play long enough to pay,
    // and closing it comes before the reward is checked.
    r.run(7.1);
    r.run(1.5);
    r.world.close_ad();
    EXPECT_EQ(keys::Flag(4).get(r.prefs), 1);
    EXPECT_FALSE(Rig::child_on(m.Flag_Buttons[4], 1));
    EXPECT_FALSE(on(m.Buy_FlagOption));
    EXPECT_TRUE(r.interactable(m.Customization_FlagApply));
    EXPECT_EQ(keys::TotalCoins.get(r.prefs), 700);
}

TEST_F(Customize, FlagsAreSavedPerVehicle) {
    // Marks flag 2 as owned before the flag bar opens, so it can be applied without buying.
    keys::Flag(2).set(r.prefs, 1);
    m.Open_VehiclePannel();
    m.Next_Vehicle();
    m.Open_CustomizationPannel();
    LogCapture log;
    m.Open_Option_FWS(0);
    EXPECT_EQ(m.Vehicle, "PIckUp2");
    EXPECT_TRUE(log.contains("My Vehicle is PIckUp2"));
    m.Change_Flag(2);
    m.Apply_FlagChange();
    EXPECT_EQ(keys::FlagOf("PIckUp2").get(r.prefs), 2);
    EXPECT_EQ(keys::FlagOf("PIckUp1").get(r.prefs), 0);
    EXPECT_FALSE(on(m.Customization_FlagApply));
    // Flag 0 means no flag. It differs from the saved 2, so the apply button has to come back.
    m.Change_Flag(0);
    EXPECT_FALSE(on(truck(1)->Flag));
    EXPECT_TRUE(on(m.Customization_FlagApply)) << "another flag than the saved one";
}

TEST_F(Customize, SuspensionSlidersSaveAtOnceAndAnEnabledPickupLoadsThemHalfASecondLater) {
    auto* car = m.Vehicle1->get_component<kits::vehicle::VehicleController>();
    m.Open_Option_FWS(2);
    EXPECT_TRUE(on(m.Suspension_Bar));
    // set_value fires the listener the rig attached, which calls the menu's handler; that is how
    // the value reaches both the prefs and the car without a tick.
    m.FrontSusp_Slider->set_value(0.5f);
    m.RearSusp_Slider->set_value(0.2f);
    EXPECT_FLOAT_EQ(keys::FrontSusp("PIckUp1").get(r.prefs), 0.5f);
    EXPECT_FLOAT_EQ(keys::RearSusp("PIckUp1").get(r.prefs), 0.2f);
    EXPECT_FLOAT_EQ(car->front_suspension_distance(), 0.5f);
    EXPECT_FLOAT_EQ(car->rear_suspension_distance(), 0.2f);

    // The next pickup brings its own values to the sliders once it has loaded them.
    keys::FrontSusp("PIckUp2").set(r.prefs, 0.45f);
    m.Open_VehiclePannel();
    m.Next_Vehicle();
    // At 0.4 s the sliders still hold the previous truck's values; 0.2 s more passes the
    // half-second load.
    r.run(0.4);
    EXPECT_FLOAT_EQ(m.FrontSusp_Slider->value, 0.5f);
    r.run(0.2);
    EXPECT_FLOAT_EQ(m.FrontSusp_Slider->value, 0.45f);
    EXPECT_FLOAT_EQ(m.RearSusp_Slider->value, 0.3f);
    EXPECT_FLOAT_EQ(keys::FrontSusp("PIckUp1").get(r.prefs), 0.5f) << "vehicle 0 keeps its own";
}
