/*
 * Covers the main menu from start-up through mode, level and weather choice to the loading of the
 * gameplay scene, along with the garage and settings pages. Each test builds its own rig, so
 * preferences, events and time start afresh. Whatever start-up should read is stored before start
 * is called. Timed flows are checked on both sides of a boundary by running the clock to just
 * before it and then just past it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/media/audio.h"
#include "game/flow/prefs_keys.h"
#include "game/flow/scene_flow.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/game/menu/menu_rig.h"

using namespace engine;
using menu_test::Rig;
using menu_test::on;

namespace {
float volume(Rig& r) { return AudioListener::volume(r.engine); }
}  // namespace

TEST(MenuStartUp, FirstStartWritesTheDefaultsAndSelectsLeftDriveAndTheSteeringWheel) {
    Rig r;
    r.start();
    MianMenu& m = *r.menu;
    EXPECT_EQ(MianMenu::ins.get(), &m);
    EXPECT_FLOAT_EQ(keys::Sound.get(r.prefs), 1.0f);
    // The rig builds this slider at 0.5, so 1 shows that start-up moved it to the default.
    EXPECT_FLOAT_EQ(m.SoundSlider->value, 1.0f);
    EXPECT_FLOAT_EQ(volume(r), 1.0f);
    EXPECT_EQ(keys::DriveSide.get(r.prefs), 0);
    EXPECT_EQ(keys::Control.get(r.prefs), 0);
    // The choice in force is the button that cannot be pressed; the same holds for the three
    // steering controls below.
    EXPECT_FALSE(r.interactable(m.LeftDrive));
    EXPECT_TRUE(r.interactable(m.RightDrive));
    EXPECT_FALSE(r.interactable(m.Steer_Btn));
    EXPECT_TRUE(r.interactable(m.Tilt_Btn) && r.interactable(m.Arrow_Btn));
    // The first wheel set and the first flag count as owned from the beginning; the other wheel
    // sets do not.
    EXPECT_EQ(keys::Wheel(0).get(r.prefs), 1);
    EXPECT_EQ(keys::Flag(0).get(r.prefs), 1);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(keys::Wheel(k).get(r.prefs), 0);
    for (const char* v : keys::vehicle_names) {
        EXPECT_FLOAT_EQ(keys::FrontSusp(v).get(r.prefs), 0.35f) << v;
        EXPECT_FLOAT_EQ(keys::RearSusp(v).get(r.prefs), 0.3f) << v;
    }
    for (auto& t : m.TotalCoin) EXPECT_EQ(t->text, "0");
    EXPECT_EQ(r.shown_style(m.Vehicle1), 0);
    // No flag is chosen yet, so the flag object stays hidden even though flag 0 is owned.
    EXPECT_FALSE(on(r.wheels_of(m.Vehicle1)->Flag));
    // Online: the app-open event, then "GameStart".
    auto events = r.events->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, analytics::event_app_open);
    EXPECT_EQ(events[1].name, "GameStart");
}

TEST(MenuStartUp, LaterStartsRestoreTheSavedSettingsAndReadUnknownValuesAsTheDefaults) {
    struct Case {
        int control, drive_side;
        bool steer, tilt, arrow, left, right;  // interactable after start-up
    };
    // Control 1 is tilt and 2 is the arrows, and drive side 1 is the right; the button of the
    // stored choice is the one expected to be false.
    const Case cases[] = {
        {2, 1, true, true, false, true, false},
        {1, 0, true, false, true, false, true},
        {7, 5, false, true, true, false, true},  // out of range: read as the defaults, steering and left-hand
    };
    for (const Case& c : cases) {
        Rig r;
        // Has to come before start, because the events are sent during start-up.
        r.world.set_online(false);
        // With both first-run marks already set, start-up must keep the stored values and not
        // write its defaults over them.
        keys::First.set(r.prefs, 1);
        keys::FirstN.set(r.prefs, 1);
        keys::Sound.set(r.prefs, 0.4f);
        keys::Control.set(r.prefs, c.control);
        keys::DriveSide.set(r.prefs, c.drive_side);
        keys::TotalCoins.set(r.prefs, 1234567);
        r.start();
        MianMenu& m = *r.menu;
        EXPECT_EQ(r.interactable(m.Steer_Btn), c.steer) << c.control;
        EXPECT_EQ(r.interactable(m.Tilt_Btn), c.tilt) << c.control;
        EXPECT_EQ(r.interactable(m.Arrow_Btn), c.arrow) << c.control;
        EXPECT_EQ(r.interactable(m.LeftDrive), c.left) << c.drive_side;
        EXPECT_EQ(r.interactable(m.RightDrive), c.right) << c.drive_side;
        EXPECT_EQ(keys::Control.get(r.prefs), c.control < 3 ? c.control : 0);
        EXPECT_EQ(keys::DriveSide.get(r.prefs), c.drive_side < 2 ? c.drive_side : 0);
        EXPECT_FLOAT_EQ(m.SoundSlider->value, 0.4f);
        EXPECT_FLOAT_EQ(volume(r), 0.4f);
        EXPECT_EQ(m.TotalCoin[1]->text, "1234567");
        // No suspension value was stored, so 0 means that start-up left the key alone; the
        // first-start default would be 0.35.
        EXPECT_FLOAT_EQ(keys::FrontSusp("PIckUp1").get(r.prefs), 0.0f) << "garage defaults are written once";
        EXPECT_TRUE(r.events->events().empty()) << "offline: no events";
    }
}

TEST(MenuLevels, ModeChoiceUnlocksUpToTheFrontierAndMarksItAfterTheAdSequence) {
    struct Case {
        int mode;
        const keys::IntKey* progress;
        int value;
        int unlocked;  // levels 0..unlocked-1 open
        int marker;    // -1: none
    };
    // Progress 3 opens levels 0 to 3 and marks 3. Progress 9 goes past the five buttons, so all
    // five open and the marker stops at the last, index 4. Mode 5 matches no progress, so nothing
    // opens even with 9 stored.
    const Case cases[] = {
        {0, &keys::MissionCheck, 3, 4, 3},
        {0, &keys::MissionCheck, 9, 5, 4},
        {1, &keys::MissionPark, 0, 1, 0},
        {2, &keys::MissionStunt, 0, 1, 0},
        {5, &keys::MissionCheck, 9, 0, -1},
    };
    for (const Case& c : cases) {
        Rig r(5);
        r.start();
        // Stored after start-up, so the locks must be worked out when the mode is chosen.
        c.progress->set(r.prefs, c.value);
        MianMenu& m = *r.menu;
        // Turned on by hand, since the test skips the steps that lead to this panel; otherwise
        // finding it hidden would prove nothing.
        m.Mode_Pannel->set_active(true);
        m.Select_Mode(c.mode);
        EXPECT_EQ(r.prefs.get_int("Mode"), c.mode) << "written as chosen";
        EXPECT_FALSE(on(m.Mode_Pannel));
        for (int i = 0; i < 5; ++i) {
            const bool open = i < c.unlocked;
            EXPECT_EQ(r.button_enabled(m.Levels[i]), open) << "mode " << c.mode << " level " << i;
            EXPECT_EQ(Rig::child_on(m.Levels[i], 2), !open) << "lock, mode " << c.mode << " level " << i;
            EXPECT_EQ(Rig::child_on(m.Levels[i], 0), i == c.marker) << "marker, mode " << c.mode << " level " << i;
        }
        // The ad sequence takes about 2.5 s: at 2.45 s the loading panel is still up, and at 2.55
        // s the levels have replaced it.
        r.run(2.45);
        EXPECT_FALSE(on(m.LevelSelection_Pannel));
        EXPECT_TRUE(on(m.Loading_Pannel));
        r.run(0.1);
        EXPECT_TRUE(on(m.LevelSelection_Pannel));
        EXPECT_FALSE(on(m.Loading_Pannel));
    }
}

TEST(MenuLevels, ALaterModeLeavesTheEarlierHeaderOnAndRelocksEveryButton) {
    Rig r(5);
    r.start();
    MianMenu& m = *r.menu;
    // In mode 0 this opens levels 0 to 2 and marks level 2. The second mode has no progress, so
    // level 2 must lose both its enabled state and its marker.
    keys::MissionCheck.set(r.prefs, 2);
    m.Select_Mode(0);
    m.Select_Mode(2);
    EXPECT_TRUE(Rig::child_on(m.Level_Img, 0));
    EXPECT_FALSE(Rig::child_on(m.Level_Img, 1));
    EXPECT_TRUE(Rig::child_on(m.Level_Img, 2));
    EXPECT_FALSE(r.button_enabled(m.Levels[2]));
    EXPECT_FALSE(Rig::child_on(m.Levels[2], 0));
}

TEST(MenuFlow, FromTheWeatherChoiceTheLevelLoadsSevenAndAHalfSecondsLaterWithAnInterstitialAtSeven) {
    Rig r;
    r.start();
    r.run(1.0);  // the ad manager is up and has its Low-tier interstitial
    MianMenu& m = *r.menu;
    m.Weather_Pannel->set_active(true);
    m.SelectWeather(2);
    EXPECT_EQ(keys::Weather.get(r.prefs), 2);
    EXPECT_FALSE(on(m.Weather_Pannel));
    EXPECT_TRUE(on(m.Loading_Pannel));
    r.run(0.1);
    // Recognises the banner by its corner, the only one at the bottom right that this check looks
    // for.
    auto medium_banner_shown = [&] {
        for (auto& b : r.world.ads->sdk.visible_state().banners)
            if (b.position == ads_sdk::AdPosition::bottom_right) return true;
        return false;
    };
    EXPECT_TRUE(medium_banner_shown());
    // The running total is 6.95 s here, then 7.05 s for the interstitial, 7.45 s with the menu
    // still active, and 7.55 s with gameplay loaded.
    r.run(6.85);
    EXPECT_FALSE(r.world.logged("QZ >> Admob:iad:ShowCall"));
    r.run(0.1);
    EXPECT_TRUE(r.world.logged("QZ >> Admob:iad:ShowCall"));
    r.run(0.4);
    EXPECT_EQ(r.engine.active_scene_index(), scenes::menu);
    r.run(0.1);
    EXPECT_EQ(r.engine.active_scene_index(), scenes::gameplay);
}

TEST(MenuFlow, TheGarageOpensAfterTheAdSequenceFromMainAndAtOnceFromMode) {
    Rig r;
    r.start();
    MianMenu& m = *r.menu;
    // Something other than 0 must be stored first, or the reset to vehicle 0 could not be seen.
    keys::Vehicle.set(r.prefs, 2);
    const int clicks = r.clicks();
    m.OpenGarage_4m_Main();
    EXPECT_EQ(r.clicks(), clicks + 1);
    EXPECT_FALSE(on(m.Main_Pannel));
    EXPECT_EQ(keys::Vehicle.get(r.prefs), 0) << "the garage always starts at vehicle 0";
    EXPECT_EQ(m.PriceText->text, "0");
    r.run(2.45);
    EXPECT_FALSE(on(m.Garage_Pannel));
    r.run(0.1);
    EXPECT_TRUE(on(m.Garage_Pannel));

    // No time is run from here on: moving between garage and mode shows no ad, so the panels must
    // swap within the call.
    m.OpenMode_4m_Garage();
    EXPECT_FALSE(on(m.Garage_Pannel));
    EXPECT_TRUE(on(m.Mode_Pannel));
    m.OpenGarage_4m_Mode();
    EXPECT_TRUE(on(m.Garage_Pannel));
    EXPECT_FALSE(on(m.Mode_Pannel));

    m.Close_GaragePannel();
    EXPECT_TRUE(on(m.Setting_Pannel)) << "closing the garage leads to the settings";
    EXPECT_FALSE(on(m.Main_Pannel));
    // The display truck has to disappear along with the garage.
    EXPECT_FALSE(on(m.Vehicle1));
}

TEST(MenuSettings, TabsHighlightOneAndTheVolumeFollowsTheSlider) {
    Rig r;
    r.start();
    MianMenu& m = *r.menu;
    // The three arrays share one order: control, drive, sound. Entry t of each belongs to the same
    // tab, so a change to one needs the same change in the others.
    const std::function<void()> tabs[] = {[&] { m.OpenControl_Optn(); }, [&] { m.OpenDrive_Optn(); },
                                          [&] { m.OpenSound_Optn(); }};
    const Ref<Object>* buttons[] = {&m.Control_Btn, &m.Drive_Btn, &m.Sound_Btn};
    const Ref<Object>* contents[] = {&m.Control_Optn, &m.Drive_Optn, &m.Sound_Optn};
    for (int t = 0; t < 3; ++t) {
        tabs[t]();
        for (int i = 0; i < 3; ++i) {
            // Child 1 is the highlight. Opening a tab must light its own and put out the one lit
            // by the tab before it.
            EXPECT_EQ(Rig::child_on(*buttons[i], 1), i == t) << t;
            EXPECT_EQ(on(*contents[i]), i == t) << t;
        }
    }
    // Moving the slider through set_value calls the listener the rig attached, and that passes the
    // value on to SoundSet, which stores it and applies it.
    m.SoundSlider->set_value(0.25f);
    EXPECT_FLOAT_EQ(keys::Sound.get(r.prefs), 0.25f);
    EXPECT_FLOAT_EQ(volume(r), 0.25f);
}
