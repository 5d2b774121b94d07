// A fresh data folder, the real scenes, tap by tap: loading screen, menu, garage (no truck bought;
// a rewarded video's coins pay for a wheel style), mode, level 1, time of day, weather, and the
// level scene with the truck and the wheels chosen.
#include <gtest/gtest.h>

#include "ads/admob_ads_manager.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/change_wheels.h"
#include "game/menu/mian_menu.h"
#include "tests/app/shipped_game.h"

using engine::Engine;
using engine::Object;

namespace {

class MenuWalk : public ::testing::Test, public shipped::Game {
protected:
    void SetUp() override { ASSERT_TRUE(start("")); }
};

}  // namespace

TEST_F(MenuWalk, FromAFreshStartTheMenuWalksToTheLevelWithTheChosenTruck) {
    run(9);  // the loading screen hands over to the menu
    ASSERT_EQ(e().active_scene_index(), scenes::menu);
    ASSERT_TRUE(MianMenu::ins);
    engine::Prefs& p = e().prefs();
    EXPECT_FLOAT_EQ(keys::Sound.get(p), 1.0f);
    EXPECT_EQ(keys::Wheel(0).get(p), 1);
    EXPECT_EQ(keys::TotalCoins.get(p), 0);
    Object* coins = e().find("MenuCanvas/Main/Coins/Amount");
    ASSERT_TRUE(coins && coins->get_component<engine::Text>());
    EXPECT_EQ(coins->get_component<engine::Text>()->text, "0");

    tap("MenuCanvas/Main/Play");
    run(2.6);
    ASSERT_TRUE(shown("MenuCanvas/Garage/VehiclePage"));
    // Browse to the second truck: not owned, so the garage will not go on with it.
    tap("MenuCanvas/Garage/VehiclePage/Next");
    EXPECT_TRUE(shown("MenuCanvas/Garage/VehiclePage/Buy2"));
    EXPECT_FALSE(takes_taps("MenuCanvas/Garage/VehiclePage/Go"));
    tap("MenuCanvas/Garage/VehiclePage/Prev");
    EXPECT_EQ(keys::Vehicle.get(p), 0);

    // Free coins from a rewarded video, spent on the sport wheels for this truck.
    tap("MenuCanvas/Garage/Free");
    run(7.1);
    ASSERT_TRUE(AdmobAdsManager::instance);
    run(5);  // the video plays, pays and closes
    ASSERT_EQ(keys::TotalCoins.get(p), 500) << "the rewarded video paid nothing";
    tap("MenuCanvas/Garage/VehiclePage/Customize");
    tap("MenuCanvas/Garage/CustomizePage/Wheels");
    tap("MenuCanvas/Garage/CustomizePage/WheelBar/Wheel2");
    tap("MenuCanvas/Garage/CustomizePage/BuyWheel/Coins");
    EXPECT_EQ(keys::TotalCoins.get(p), 0);
    tap("MenuCanvas/Garage/CustomizePage/WheelApply");
    EXPECT_EQ(keys::WheelSetOf("PIckUp1").get(p), 2);
    tap("MenuCanvas/Garage/CustomizePage/Done");
    tap("MenuCanvas/Garage/VehiclePage/Go");
    ASSERT_TRUE(shown("MenuCanvas/Mode"));

    tap("MenuCanvas/Mode/Checkpoint");
    EXPECT_EQ(keys::LevelSet.get(p), 0);
    run(2.6);
    ASSERT_TRUE(shown("MenuCanvas/LevelPanel"));
    EXPECT_TRUE(shown("MenuCanvas/LevelPanel/Grid/Level14"));
    EXPECT_FALSE(shown("MenuCanvas/LevelPanel/Grid/Level15")) << "the missions have 14 levels";
    EXPECT_FALSE(takes_taps("MenuCanvas/LevelPanel/Grid/Level2"));
    tap("MenuCanvas/LevelPanel/Grid/Level1");
    ASSERT_TRUE(shown("MenuCanvas/Time"));
    tap("MenuCanvas/Time/Evening");
    ASSERT_TRUE(shown("MenuCanvas/Weather"));
    tap("MenuCanvas/Weather/Clear");
    EXPECT_TRUE(shown("MenuCanvas/Loading"));
    EXPECT_EQ(keys::Level.get(p), 0);
    EXPECT_EQ(keys::Time.get(p), 1);
    EXPECT_EQ(keys::Weather.get(p), 0);
    EXPECT_EQ(keys::Mode.get(p), 0);

    run(7.3);
    EXPECT_EQ(e().active_scene_index(), scenes::menu) << "the level loads 7.5 s after the weather";
    run(0.4);
    ASSERT_EQ(e().active_scene_name(), scenes::gameplay_name);
    EXPECT_FALSE(MianMenu::ins) << "the menu went with its scene";
    // The level shows the garage's truck with its saved wheels and flag.
    Object* truck = e().find("PIckUp1");
    ASSERT_TRUE(truck) << "the chosen truck is not active in the level";
    EXPECT_FALSE(e().find("PIckUp2") || e().find("PIckUp3"));
    auto* cw = truck->get_component<ChangeWheels>();
    ASSERT_TRUE(cw) << "the level's truck carries no ChangeWheels";
    EXPECT_EQ(ChangeWheels::instance(e()).get(), cw);
    for (size_t s = 0; s < cw->Fl_Wheels.size(); ++s) EXPECT_EQ(cw->Fl_Wheels[s]->active_self(), s == 2) << s;
    EXPECT_FALSE(cw->Flag->active_self()) << "no flag was chosen";
}
