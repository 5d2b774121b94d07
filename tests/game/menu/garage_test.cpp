/*
 * Walks the garage screen by calling the menu's handlers directly: browsing trucks, buying them,
 * earning coins from a rewarded video, and keeping a displayed truck parked. The fixture starts a
 * menu rig and waits until the garage is open on vehicle 0. Checks then compare widgets, stored
 * keys and the count of click sounds. The purchase table builds its own rig for each row, so coins
 * and ownership never carry over.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/menu_links.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/game/menu/menu_rig.h"

using namespace engine;
using menu_test::Rig;
using menu_test::on;

namespace {

struct Garage : ::testing::Test {
    Rig r;
    // Bound from r.menu, so r has to stay declared above it.
    MianMenu& m = *r.menu;
    void SetUp() override {
        r.start_in_garage();
    }
};
}  // namespace

TEST_F(Garage, BrowsingShowsEachVehicleWithItsStatsAndPriceAndStopsAtTheEnds) {
    const int clicks = r.clicks();
    m.Back_Vehicle();  // at the first vehicle: nothing at all
    EXPECT_EQ(r.clicks(), clicks);
    EXPECT_EQ(m.R_Num, 0);

    m.Next_Vehicle();
    EXPECT_EQ(m.R_Num, 1);
    EXPECT_FALSE(on(m.Vehicle1));
    EXPECT_TRUE(on(m.Vehicle2));
    EXPECT_EQ(keys::Vehicle.get(r.prefs), 0) << "a truck not owned is only browsed";
    EXPECT_EQ(m.SpeedText->text, "45");
    EXPECT_FLOAT_EQ(m.Brake_Bdry->get_component<Image>()->fill_amount, 0.4f);
    EXPECT_TRUE(on(m.Buy2));
    // Play is blocked in two ways for a truck not owned: the button stops responding and its first
    // child is hidden.
    EXPECT_FALSE(r.interactable(m.PlayButton));
    EXPECT_FALSE(Rig::child_on(m.PlayButton, 0));
    EXPECT_EQ(m.PriceText->text, "800");
    // The vehicle kit's active player vehicle follows the truck on display, even one that is not
    // owned.
    EXPECT_EQ(kits::vehicle::VehicleKit::of(r.engine).active_player_vehicle(),
              m.Vehicle2->get_component<kits::vehicle::VehicleController>());

    m.Next_Vehicle();
    m.Next_Vehicle();  // already last: the same view again, with its click
    EXPECT_EQ(m.R_Num, 2);
    EXPECT_TRUE(on(m.Vehicle3));
    EXPECT_FALSE(on(m.Vehicle2));
    // Moving on must take away the previous truck's buy button as well as show the new one.
    EXPECT_FALSE(on(m.Buy2));
    EXPECT_TRUE(on(m.Buy3));
    EXPECT_EQ(m.PriceText->text, "2500");
    EXPECT_EQ(m.AccelerationText->text, "50");
    EXPECT_EQ(keys::Vehicle.get(r.prefs), 0);
    EXPECT_EQ(m.Vehicle, "PIckUp3") << "the customization acts on the truck shown";

    // Two steps back from index 2 pass through 1 and end at the first truck, which needs no
    // purchase, so Play works again and the price is 0.
    m.Back_Vehicle();
    m.Back_Vehicle();
    EXPECT_EQ(m.R_Num, 0);
    EXPECT_TRUE(on(m.Vehicle1));
    EXPECT_FALSE(on(m.Buy2) || on(m.Buy3));
    EXPECT_TRUE(r.interactable(m.PlayButton));
    EXPECT_EQ(m.PriceText->text, "0");
    EXPECT_EQ(m.SpeedText->text, "28");
}

TEST_F(Garage, BuyingTakesThePriceShownOnlyWhenTheBalanceCoversIt) {
    struct Case {
        int coins, argument;
        bool bought;
        int coins_after, vehicle_after;
    };
    // 799 is one coin short of 800 and is refused, while exactly 2500 is accepted and leaves 0, so
    // a balance equal to the price is enough.
    const Case cases[] = {
        {1000, 1, true, 200, 1},   // vehicle 1 costs 800, as shown
        {799, 1, false, 799, 0},
        {2500, 2, true, 0, 2},
        {5000, 3, false, 5000, 0},  // no fourth vehicle: only the click
        {5000, 0, false, 5000, 0},
    };
    for (const Case& c : cases) {
        Rig fresh;
        fresh.start();
        MianMenu& g = *fresh.menu;
        // Called directly in place of opening the garage, which avoids the wait for the ad
        // sequence in each row.
        g.GarageReset();
        keys::TotalCoins.set(fresh.prefs, c.coins);
        // The price taken is the one on display, so the truck must be browsed to first. Argument 3
        // has to skip the loop: R_Num stops at 2, and the loop would never end.
        if (c.argument == 1 || c.argument == 2)
            while (g.R_Num < c.argument) g.Next_Vehicle();
        // Cleared so that vehicle_after can only come from the purchase itself.
        keys::Vehicle.set(fresh.prefs, 0);
        const int clicks = fresh.clicks();
        g.Buy_Vehicle(c.argument);
        // The click sounds once whether the purchase succeeds, is refused or names no vehicle.
        EXPECT_EQ(fresh.clicks(), clicks + 1) << c.argument;
        EXPECT_EQ(keys::TotalCoins.get(fresh.prefs), c.coins_after) << c.coins << " " << c.argument;
        EXPECT_EQ(keys::Vehicle.get(fresh.prefs), c.vehicle_after) << c.argument;
        EXPECT_EQ(keys::R2_Buy.get(fresh.prefs), c.bought && c.argument == 1 ? 1 : 0);
        EXPECT_EQ(keys::R3_Buy.get(fresh.prefs), c.bought && c.argument == 2 ? 1 : 0);
        EXPECT_EQ(fresh.prefs.get_int("R4_Buy"), 0);
        if (c.bought) {
            EXPECT_FALSE(on(c.argument == 1 ? g.Buy2 : g.Buy3));
            EXPECT_TRUE(fresh.interactable(g.PlayButton));
            for (auto& t : g.TotalCoin) EXPECT_EQ(t->text, std::to_string(c.coins_after));
        }
    }
}

TEST_F(Garage, ABoughtVehicleShowsAsOwnedWhenBrowsedAgain) {
    keys::TotalCoins.set(r.prefs, 1000);
    m.Next_Vehicle();
    m.Buy_Vehicle(1);
    EXPECT_EQ(m.PriceText->text, "0") << "a bought truck costs nothing more";
    // Leaving and returning makes the page work out the price and buttons again, this time from
    // the stored ownership.
    m.Back_Vehicle();
    m.Next_Vehicle();
    EXPECT_EQ(m.PriceText->text, "0");
    EXPECT_FALSE(on(m.Buy2));
    EXPECT_TRUE(r.interactable(m.PlayButton));
}

TEST_F(Garage, AWatchedRewardedVideoPaysExactlyFiveHundredCoins) {
    // A balance other than zero shows that the reward is added to it: 40 + 500 = 540.
    keys::TotalCoins.set(r.prefs, 40);
    m.Watch_RewardedAD();
    EXPECT_EQ(m.RewardNum, 0);
    EXPECT_TRUE(on(m.Loading_Pannel));
    // The loading panel covers the seven seconds before the video: still up at 6.9 s, gone at 7.1
    // s.
    r.run(6.9);
    EXPECT_TRUE(on(m.Loading_Pannel));
    r.run(0.2);
    EXPECT_FALSE(on(m.Loading_Pannel));
    EXPECT_TRUE(r.world.ads->sdk.full_screen_showing());
    r.run(1.5);  // the video pays once it has been watched
    r.world.close_ad();
    EXPECT_EQ(keys::TotalCoins.get(r.prefs), 540);
    for (auto& t : m.TotalCoin) EXPECT_EQ(t->text, "540");
}

TEST_F(Garage, AShowroomTruckStaysParkedWhileTheKeysWalkTheMenu) {
    Object* truck = m.Vehicle1.get();
    // Added here because the rig itself puts only ChangeWheels on its pickups.
    truck->add_component<ShowroomVehicle>();
    r.run(1.0);  // settled on its springs
    const Vec3 before = truck->position();
    // The axis is held at full for two seconds, and the distance is measured from the settled
    // position, so the first drop onto the springs does not count as driving.
    engine::Input::of(r.engine).feed_axis("Vertical", 1);
    r.run(2.0);
    EXPECT_LT((truck->position() - before).length(), 0.05f) << "the keys drove the showroom truck";
}
