// The garage, its customization, the settings and quick play on the shipped scenes, tap by tap:
// what truck a level is played with, what the player sees and pays, and what each button says.
#include <gtest/gtest.h>

#include <climits>

#include "ads/admob_ads_manager.h"
#include "engine/media/audio.h"
#include "engine/render/camera.h"
#include "engine/render/mat4.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "game/menu/change_wheels.h"
#include "game/menu/mian_menu.h"
#include "game/missions/game_play1.h"
#include "kits/vehicle/driving_buttons.h"
#include "tests/app/shipped_game.h"

using engine::Object;

namespace {

Options::Pref saved(const char* key, double value) { return {key, false, value}; }
Options::Pref saved_float(const char* key, double value) { return {key, true, value}; }

// The game tapped through the menu scene.
struct Menu : shipped::Game {
    // The menu scene on a data folder holding `prefs` (its first start when empty), its start-up
    // over; from scene 0 when the test needs the ad manager.
    void open_menu(std::vector<Options::Pref> prefs = {}, bool with_ads = false) {
        ASSERT_TRUE(start(with_ads ? "" : "Menu", [&](Options& o) { o.prefs = std::move(prefs); }));
        run(with_ads ? 9 : 0.5);
        ASSERT_TRUE(MianMenu::ins);
    }
    void open_garage() {
        tap("MenuCanvas/Main/Play");
        run(2.6);
    }
};

class GarageFlow : public ::testing::Test, public Menu {
protected:
    void open_bar(const char* bar) {
        tap("MenuCanvas/Garage/VehiclePage/Customize");
        tap(std::string("MenuCanvas/Garage/CustomizePage/") + bar);
    }
    engine::Prefs& p() { return e().prefs(); }
    int coins() { return keys::TotalCoins.get(p()); }
    static Object* truck(int k) {
        MianMenu& m = *MianMenu::ins;
        return (k == 0 ? m.Vehicle1 : k == 1 ? m.Vehicle2 : m.Vehicle3).get();
    }
    // The one truck on the turntable: -1 for none, 3 for more than one.
    static int truck_shown() {
        int shown = -1;
        for (int k = 0; k < 3; ++k)
            if (truck(k)->active_in_hierarchy()) shown = shown == -1 ? k : 3;
        return shown;
    }
    // The wheel style the truck wears, and whether its flag is up.
    static int wheels_of(int k) {
        auto* cw = truck(k)->get_component<ChangeWheels>();
        for (int s = 0; s < static_cast<int>(cw->Fl_Wheels.size()); ++s)
            if (cw->Fl_Wheels[s]->active_self()) return s;
        return -1;
    }
    static bool flag_of(int k) { return truck(k)->get_component<ChangeWheels>()->Flag->active_self(); }
};

}  // namespace

// Browsing a truck that is not owned does not make it the one a level starts with, in the garage
// nor in quick play; quick play plays the owned truck chosen there and does not start a locked one.
TEST_F(GarageFlow, ALevelStartsOnlyWithAnOwnedTruck) {
    struct Case {
        const char* name;
        bool own_second;
        int quick_play_truck;  // chosen on the quick-play screen before PLAY
        const char* played;
    };
    for (const Case c : {Case{"nothing bought", false, 1, "PIckUp1"}, Case{"truck 2 bought", true, 1, "PIckUp2"}}) {
        SCOPED_TRACE(c.name);
        Menu g;
        g.open_menu(c.own_second ? std::vector{saved("R2_Buy", 1)} : std::vector<Options::Pref>{});
        g.open_garage();
        g.tap("MenuCanvas/Garage/VehiclePage/Next");
        g.tap("MenuCanvas/Garage/VehiclePage/Next");  // truck 3, never bought
        g.tap("MenuCanvas/Garage/Back");
        EXPECT_EQ(keys::Vehicle.get(g.e().prefs()), c.own_second ? 1 : 0) << "browsing chose a truck not owned";
        EXPECT_TRUE(g.shown(std::string("Turntable/PIckUp") + (c.own_second ? "2" : "1")));
        EXPECT_FALSE(g.shown("Turntable/PIckUp3"));

        g.tap("MenuCanvas/Main/QuickPlay");
        g.run(0.1);
        g.tap("Canvas/Main/Levels");
        g.tap("Canvas/LevelSel/One/L1");
        // The page opens on the saved truck; walk to the first, then to the one to play.
        for (int i = 0; i < 2 && g.shown("Canvas/VehiclePage/BackCar"); ++i) g.tap("Canvas/VehiclePage/BackCar");
        g.tap("Canvas/VehiclePage/NextCar");
        g.tap("Canvas/VehiclePage/NextCar");
        EXPECT_TRUE(g.shown("Canvas/VehiclePage/Locked3"));
        EXPECT_FALSE(g.takes_taps("Canvas/VehiclePage/Go")) << "a locked truck can be started";
        g.tap("Canvas/VehiclePage/BackCar");
        EXPECT_EQ(g.shown("Canvas/VehiclePage/Locked2"), !c.own_second);
        if (!c.own_second) g.tap("Canvas/VehiclePage/BackCar");
        g.tap("Canvas/VehiclePage/Go");
        g.run(3.2);
        ASSERT_EQ(g.e().active_scene_name(), scenes::gameplay_name);
        EXPECT_TRUE(g.shown(c.played)) << "the level shows another truck";
        for (const char* other : {"PIckUp1", "PIckUp2", "PIckUp3"})
            if (std::string(other) != c.played) {
                EXPECT_FALSE(g.shown(other)) << other;
            }
    }
}

// The saved truck, when owned, is on the menu's turntable with its own wheels and flag, and the
// garage opens on it; the choice survives the visit.
TEST_F(GarageFlow, TheMenuAndTheGarageOpenOnTheSavedTruckWhenItIsOwned) {
    struct Case {
        const char* name;
        std::vector<Options::Pref> prefs;
        int shown;
        const char* speed;
    };
    const std::vector<Case> cases = {
        {"truck 2 owned and chosen",
         {saved("R2_Buy", 1), saved("Vehicle", 1), saved("Wheel3", 1), saved("Flag2", 1), saved("PIckUp2", 3),
          saved("PIckUp2Flag", 2)},
         1, "45"},
        {"truck 3 saved but never bought", {saved("Vehicle", 2)}, 0, "28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu g;
        g.open_menu(c.prefs);
        EXPECT_EQ(truck_shown(), c.shown);
        if (c.shown == 1) {
            EXPECT_EQ(wheels_of(1), 3);
            EXPECT_TRUE(flag_of(1));
        }
        g.open_garage();
        EXPECT_EQ(truck_shown(), c.shown);
        EXPECT_EQ(MianMenu::ins->R_Num, c.shown);
        EXPECT_EQ(g.text("MenuCanvas/Garage/VehiclePage/Stats/Speed/Value"), c.speed);
        EXPECT_TRUE(g.takes_taps("MenuCanvas/Garage/VehiclePage/Go"));
        g.tap("MenuCanvas/Garage/Back");
        EXPECT_EQ(keys::Vehicle.get(g.e().prefs()), c.shown) << "the saved choice was overwritten";
        EXPECT_EQ(truck_shown(), c.shown);
    }
}

// DONE on the customization page and the garage's Back put the shown truck's own saved wheels
// and flag back on it, not the first truck's.
TEST_F(GarageFlow, LeavingTheCustomizationShowsTheTrucksOwnWheelsAndFlag) {
    for (const char* leave : {"MenuCanvas/Garage/CustomizePage/Done", "MenuCanvas/Garage/Back"}) {
        for (int k : {1, 2}) {
            SCOPED_TRACE(std::string(leave) + ", truck " + std::to_string(k + 1));
            Menu g;
            g.open_menu({saved("R2_Buy", 1), saved("R3_Buy", 1), saved("Wheel3", 1), saved("Flag2", 1),
                         saved(k == 1 ? "PIckUp2" : "PIckUp3", 3), saved(k == 1 ? "PIckUp2Flag" : "PIckUp3Flag", 2)});
            g.open_garage();
            for (int i = 0; i < k; ++i) g.tap("MenuCanvas/Garage/VehiclePage/Next");
            g.tap("MenuCanvas/Garage/VehiclePage/Customize");
            g.tap(leave);
            EXPECT_EQ(truck_shown(), k);
            EXPECT_EQ(wheels_of(k), 3);
            EXPECT_TRUE(flag_of(k));
        }
    }
}

// Opening another bar of the customization page takes away the offer and the apply button of
// the bar before, and the truck wears its saved wheels and flag again.
TEST_F(GarageFlow, SwitchingBarsHidesTheOtherBarsBuyBoxAndApply) {
    struct Case {
        const char* from_bar;
        const char* item;
        const char* buy_box;
        const char* apply;
        const char* to_bar;
    };
    const Case cases[] = {
        {"Wheels", "WheelBar/Wheel3", "BuyWheel", "WheelApply", "Flags"},
        {"Wheels", "WheelBar/Wheel3", "BuyWheel", "WheelApply", "Suspension"},
        {"Flags", "FlagBar/Flag4", "BuyFlag", "FlagApply", "Wheels"},
        {"Flags", "FlagBar/Flag4", "BuyFlag", "FlagApply", "Suspension"},
    };
    const std::string page = "MenuCanvas/Garage/CustomizePage/";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from_bar) + " to " + c.to_bar);
        Menu g;
        g.open_menu({saved("TotalCoins", 5000)});
        g.open_garage();
        g.tap("MenuCanvas/Garage/VehiclePage/Customize");
        g.tap(page + c.from_bar);
        g.tap(page + c.item);
        ASSERT_TRUE(g.shown(page + c.buy_box) && g.shown(page + c.apply));
        g.tap(page + c.to_bar);
        EXPECT_FALSE(g.shown(page + c.buy_box));
        EXPECT_FALSE(g.shown(page + c.apply));
        EXPECT_FALSE(g.shown(page + c.buy_box + "/Coins") && g.takes_taps(page + c.buy_box + "/Coins"));
        EXPECT_EQ(wheels_of(0), 0);
        EXPECT_FALSE(flag_of(0));
        EXPECT_EQ(g.e().prefs().get_int("TotalCoins"), 5000);
    }
}

// A refused purchase of a truck, a wheel style or a flag says so, for a few seconds.
TEST_F(GarageFlow, ARefusedPurchaseSaysSo) {
    open_menu({saved("TotalCoins", 300)});
    open_garage();
    const std::string note = "MenuCanvas/Garage/NotEnoughCoins";
    EXPECT_FALSE(shown(note));
    tap("MenuCanvas/Garage/VehiclePage/Next");
    tap("MenuCanvas/Garage/VehiclePage/Buy2");
    EXPECT_TRUE(shown(note));
    EXPECT_EQ(text(note + "/Line"), "Not enough coins — watch a video for 500");
    EXPECT_EQ(keys::R2_Buy.get(p()), 0);
    EXPECT_EQ(coins(), 300);
    run(3.2);
    EXPECT_FALSE(shown(note));
    for (const char* bar : {"Wheels", "Flags"}) {
        SCOPED_TRACE(bar);
        tap("MenuCanvas/Garage/VehiclePage/Customize");
        tap(std::string("MenuCanvas/Garage/CustomizePage/") + bar);
        const bool wheels = bar[0] == 'W';
        tap(wheels ? "MenuCanvas/Garage/CustomizePage/WheelBar/Wheel1" : "MenuCanvas/Garage/CustomizePage/FlagBar/Flag1");
        tap(wheels ? "MenuCanvas/Garage/CustomizePage/BuyWheel/Coins" : "MenuCanvas/Garage/CustomizePage/BuyFlag/Coins");
        EXPECT_TRUE(shown(note));
        EXPECT_EQ(coins(), 300);
        tap("MenuCanvas/Garage/CustomizePage/Done");
        run(3.2);
    }
}

// The buy buttons show the price fields (here changed for the run), the garage charges them, and
// a bought truck's price reads 0 at once.
TEST_F(GarageFlow, TheBuyButtonShowsThePriceFieldAndTheBoughtTruckCostsNothingMore) {
    ASSERT_TRUE(start("Menu", [](Options& o) {
        o.prefs = {saved("TotalCoins", 5000)};
        FieldOverride price;
        std::string error;
        ASSERT_TRUE(parse_field_override("Menu:MianMenu.Vehicle3_Price=1750", price, error)) << error;
        o.sets.push_back(price);
    }));
    run(0.5);
    open_garage();
    tap("MenuCanvas/Garage/VehiclePage/Next");
    EXPECT_EQ(text("MenuCanvas/Garage/VehiclePage/Buy2/Label"), "BUY  1000");
    tap("MenuCanvas/Garage/VehiclePage/Next");
    EXPECT_EQ(text("MenuCanvas/Garage/VehiclePage/Buy3/Label"), "BUY  1750");
    EXPECT_EQ(text("MenuCanvas/Garage/VehiclePage/Stats/Price"), "1750");
    tap("MenuCanvas/Garage/VehiclePage/Buy3");
    EXPECT_EQ(coins(), 5000 - 1750);
    EXPECT_EQ(text("MenuCanvas/Garage/VehiclePage/Stats/Price"), "0");
    EXPECT_TRUE(takes_taps("MenuCanvas/Garage/VehiclePage/Go"));
}

// The balance saturates at the largest saved integer: a rewarded video and a timed drive's pay
// near it never turn it negative.
TEST_F(GarageFlow, TheCoinBalanceSaturatesAndIsNeverNegative) {
    const int near_max = 2147483600;
    open_menu({saved("TotalCoins", near_max)}, true);
    open_garage();
    tap("MenuCanvas/Garage/Free");
    run(7.1 + 4);
    EXPECT_EQ(coins(), INT_MAX);
    EXPECT_EQ(text("MenuCanvas/Garage/Coins/Amount"), std::to_string(INT_MAX));

    shipped::Game drive;
    ASSERT_TRUE(drive.start("", [&](Options& o) {
        o.prefs = {saved("TotalCoins", near_max)};
        o.level = 19;
        o.level_set = 1;
    }));
    drive.run(2);
    auto* timed = drive.e().find_component<GamePlay1>();
    ASSERT_TRUE(timed);
    timed->OnGameComplete();
    drive.run(1);
    EXPECT_EQ(keys::TotalCoins.get(drive.e().prefs()), INT_MAX);
}

// A second rewarded request made while the first is under way (free coins asked for just after
// a wheel's video) leaves the video that plays paying what it was started for.
TEST_F(GarageFlow, TheWatchedVideoPaysTheRewardItWasStartedFor) {
    open_menu({}, true);
    open_garage();
    open_bar("Wheels");
    tap("MenuCanvas/Garage/CustomizePage/WheelBar/Wheel3");
    tap("MenuCanvas/Garage/CustomizePage/BuyWheel/Video");
    run(0.3);
    tap("MenuCanvas/Garage/Free");
    run(7 + 4);
    EXPECT_EQ(keys::Wheel(3).get(p()), 1) << "the wheel's video did not unlock the wheel";
    EXPECT_EQ(coins(), 0) << "the coins' request, which showed nothing, was paid";
}

// The chosen settings option is drawn in its chosen colour, as bright as the others, not greyed.
TEST_F(GarageFlow, TheChosenSettingsOptionLooksChosenNotDisabled) {
    open_menu();
    tap("MenuCanvas/Main/Settings");
    run(2.6);
    auto& ui = engine::UiSystem::of(e());
    auto label_color = [&](const std::string& caption) {
        ui.layout();
        for (const engine::UiDrawCommand& c : ui.draw_list())
            if (c.kind == engine::UiDrawCommand::Kind::text && c.text == caption) return c.color;
        ADD_FAILURE() << caption << " is not drawn";
        return engine::Color{};
    };
    const std::pair<const char*, const char*> pairs[] = {{"STEERING WHEEL", "TILT"}, {"PEDALS RIGHT", "PEDALS LEFT"}};
    for (auto [chosen, other] : pairs) {
        SCOPED_TRACE(chosen);
        if (chosen[0] == 'P') tap("MenuCanvas/Setting/DriveTab");
        const engine::Color a = label_color(chosen), b = label_color(other);
        EXPECT_FLOAT_EQ(a.r, b.r);
        EXPECT_FLOAT_EQ(a.g, b.g);
        EXPECT_FLOAT_EQ(a.b, b.b);
    }
}

// Each drive-side choice says where the pedals go, and the level puts them there.
TEST_F(GarageFlow, TheDriveSideChoiceSaysWhereThePedalsGoAndPutsThemThere) {
    for (const char* button : {"Left", "Right"}) {
        SCOPED_TRACE(button);
        Menu g;
        g.open_menu();
        g.tap("MenuCanvas/Main/Settings");
        g.run(2.6);
        g.tap("MenuCanvas/Setting/DriveTab");
        const std::string path = std::string("MenuCanvas/Setting/DriveOptions/") + button;
        const std::string label = g.text(path + "/Label");
        const bool says_left = label == "PEDALS LEFT";
        ASSERT_TRUE(says_left || label == "PEDALS RIGHT") << label;
        if (g.takes_taps(path)) g.tap(path);
        ASSERT_TRUE(g.e().load_scene_now(scenes::gameplay));
        g.run(0.5);
        auto* pads = g.e().find_component<kits::vehicle::MobileDrivingButtons>();
        ASSERT_TRUE(pads && pads->active.gas);
        auto& ui = engine::UiSystem::of(g.e());
        ui.layout();
        const auto gas = pads->active.gas->get_component<engine::RectTransform>()->world_corners();
        const auto screen = pads->object().get_component<engine::RectTransform>()->world_corners();
        const float middle = (screen[0].x + screen[2].x) / 2, gas_x = (gas[0].x + gas[2].x) / 2;
        EXPECT_EQ(gas_x < middle, says_left) << label << " but the gas pedal is at x " << gas_x;
    }
}

// The garage's gear opens the settings on a tab with its options; OK comes back to a menu whose
// turntable shows the truck.
TEST_F(GarageFlow, TheGaragesGearOpensTheSettingsAndOkReturnsToTheTruck) {
    open_menu();
    open_garage();
    tap("MenuCanvas/Garage/Gear");
    EXPECT_TRUE(shown("MenuCanvas/Setting"));
    EXPECT_TRUE(shown("MenuCanvas/Setting/ControlOptions")) << "the settings open without a tab's options";
    tap("MenuCanvas/Setting/Close");
    EXPECT_TRUE(shown("MenuCanvas/Main"));
    EXPECT_EQ(truck_shown(), 0);
}

// The quick-play screen: its first visit keeps the volume the menu saved; Back and another level
// never put two trucks on the stand; a locked truck's note leaves the truck in sight.
TEST_F(GarageFlow, QuickPlayKeepsTheVolumeShowsOneTruckAndLeavesItInSight) {
    ASSERT_TRUE(start("Menu", [](Options& o) { o.prefs = {saved("First", 1), saved_float("Sound", 0.4)}; }));
    run(0.5);
    tap("MenuCanvas/Main/QuickPlay");
    run(0.1);
    EXPECT_FLOAT_EQ(keys::Sound.get(p()), 0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(e()), 0.4f);
    EXPECT_TRUE(shown("Canvas/Main/Sound/SoundOn"));

    tap("Canvas/Main/Levels");
    tap("Canvas/LevelSel/One/L1");
    tap("Canvas/VehiclePage/NextCar");
    tap("Canvas/VehiclePage/Back");
    tap("Canvas/LevelSel/One/L1");
    int on_stand = 0;
    for (const char* t : {"Stand/Tractor1", "Stand/Tractor2", "Stand/Tractor3"}) on_stand += shown(t);
    EXPECT_EQ(on_stand, 1);

    // Where the truck is on screen, through the camera: its middle, its roof and its wheels.
    Object* cam = e().find("Camera");
    const auto* c = cam->get_component<engine::Camera>();
    const engine::Mat4 view_proj = engine::Mat4::perspective(c->field_of_view, 1280.0f / 720, c->near_clip, c->far_clip) *
                                   engine::Mat4::view(cam->position(), cam->rotation());
    engine::UiSystem::of(e()).layout();
    const auto note = e().find("Canvas/VehiclePage/Locked2")->get_component<engine::RectTransform>()->world_corners();
    const auto screen = e().find("Canvas/VehiclePage")->get_component<engine::RectTransform>()->world_corners();
    Object* shown_truck = e().find("Stand/Tractor2");
    std::vector<engine::Vec3> points = {shown_truck->position(), shown_truck->position() + engine::Vec3{0, 0.8f, 0}};
    auto* cw = shown_truck->get_component<ChangeWheels>();
    for (auto* corner : {&cw->Fl_Wheels, &cw->Fr_Wheels, &cw->Rl_Wheels, &cw->Rr_Wheels}) points.push_back((*corner)[0]->position());
    for (const engine::Vec3& point : points) {
        const engine::Vec3 ndc = view_proj.transform_point(point);
        const float x = screen[0].x + (ndc.x + 1) / 2 * (screen[2].x - screen[0].x);
        const float y = screen[0].y + (ndc.y + 1) / 2 * (screen[2].y - screen[0].y);
        EXPECT_FALSE(x > note[0].x && x < note[2].x && y > note[0].y && y < note[2].y)
            << "the lock note covers the truck at (" << x << ", " << y << ")";
    }
}
