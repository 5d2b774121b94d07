/*
 * Runs the pause menu inside a world with an ad manager and checks what each action does to
 * panels, time scale, sound, saved settings and the scene. The helper builds the menu's objects
 * first, then saves a control mode and adds the menu, because the menu reads that mode as it
 * starts. Pausing begins a countdown to an interstitial that real time drives, so those tests step
 * the world and count log lines. Losing focus takes the same path as the pause button.
 */
#include <gtest/gtest.h>

#include "engine/input/app_focus.h"
#include "engine/media/audio.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/missions/pause_game.h"
#include "kits/vehicle/vehicle_kit.h"
#include "tests/ads/ads_world.h"

using namespace engine;
using kits::vehicle::MobileInputMode;
using kits::vehicle::VehicleKit;

namespace {

// The level scene's menu over a running ad manager, in the level scene.
struct LevelMenu {
    // Declared first because the panels and buttons below are created in this world's engine while
    // the struct is being built.
    ads_test::World w{ads_test::filling_config(), nullptr, 2};
    Object* paused = panel("Paused");
    Object* loading = panel("LoadingAd");
    Object *ster = button("ster"), *tillt = button("tillt"), *both = button("Both");
    PauseGame* menu = nullptr;

    // Panels start hidden, so one found active was shown by the menu.
    Object* panel(const char* name) {
        Object* o = w.engine.create_object(name);
        o->set_active(false);
        return o;
    }
    Object* button(const char* name) {
        Object* o = w.engine.create_object(name);
        o->add_component<Button>();
        return o;
    }
    // The mode is saved before the menu exists and the references are set before the first frame,
    // so the menu's start sees all of them. Tests that need a saved value at start must write it
    // before this call.
    void start(int control) {
        keys::Control.set(*w.prefs, control);
        menu = w.engine.create_object("PauseMenu")->add_component<PauseGame>();
        menu->Paused = paused;
        menu->LoadingAd = loading;
        menu->ster = ster;
        menu->tillt = tillt;
        menu->Both = both;
        w.run(2);  // the first interstitial is in
    }
    bool interactable(Object* b) { return b->get_component<Button>()->interactable; }
};

// Joins the helper with a test fixture. Tests with a table of cases build a LevelMenu for each
// case instead, so nothing carries over.
struct PauseMenu : ::testing::Test, LevelMenu {};

TEST(Pause, TheSavedControlModePicksItsButtonAndTheKitsMode) {
    struct Case {
        int control;
        // A pointer to member lets the table name a button before any LevelMenu has been built.
        Object* LevelMenu::*off;  // the button that is not interactable
        MobileInputMode mode;
    };
    for (Case c : {Case{0, &LevelMenu::ster, MobileInputMode::steering_wheel}, Case{1, &LevelMenu::tillt, MobileInputMode::gyro},
                   Case{2, &LevelMenu::both, MobileInputMode::touch_screen}}) {
        LevelMenu p;
        p.start(c.control);
        // The button of the mode in use is the one switched off; the other two must stay
        // clickable.
        for (Object* b : {p.ster, p.tillt, p.both}) EXPECT_EQ(p.interactable(b), b != p.*c.off) << b->name();
        EXPECT_EQ(VehicleKit::of(p.w.engine).mobile_input_mode(), c.mode);
    }
}

TEST_F(PauseMenu, AnUnknownControlReadsAsTheSteeringWheelAndAButtonPressSavesTheChoice) {
    // Set to something other than the expected mode, so the steering wheel seen below must come
    // from the menu and not from a default.
    VehicleKit::of(w.engine).set_mobile_input_mode(MobileInputMode::gyro);
    LogCapture log;
    start(7);
    EXPECT_TRUE(log.contains("\"Control\" holds 7, outside 0 to 2; read as 0"));
    EXPECT_EQ(VehicleKit::of(w.engine).mobile_input_mode(), MobileInputMode::steering_wheel);
    EXPECT_TRUE(!interactable(ster) && interactable(tillt) && interactable(both));
    // The press has to do both things at once: write 2 to the preferences and move the disabled
    // state to its own button.
    menu->BothWay();
    EXPECT_EQ(keys::Control.get(*w.prefs), 2);
    EXPECT_FALSE(interactable(both));
}

TEST_F(PauseMenu, PausingShowsTheInterstitialThreeRealSecondsLaterEvenAfterAResume) {
    start(0);
    keys::Sound.set(*w.prefs, 0.4f);
    // The live volume differs from the saved one, so the check after resuming can tell which of
    // the two was restored.
    AudioSystem::of(w.engine).set_listener_volume(0.8f);
    menu->PauesGame();
    EXPECT_TRUE(paused->active_self());
    // At this scale three seconds of game time would take 30,000 real seconds, so the ad's
    // countdown cannot run on game time.
    EXPECT_FLOAT_EQ(w.engine.time_scale(), 0.0001f);
    EXPECT_FLOAT_EQ(AudioSystem::of(w.engine).listener_volume(), 0);
    w.run(0.02);
    EXPECT_TRUE(loading->active_self()) << "the loading overlay shows at once";
    w.run(1.0);
    // Resuming restores play and sound but does not cancel the countdown already running.
    menu->ResumeGame();
    EXPECT_FALSE(paused->active_self());
    EXPECT_FLOAT_EQ(w.engine.time_scale(), 1);
    EXPECT_FLOAT_EQ(AudioSystem::of(w.engine).listener_volume(), 0.4f) << "the saved volume, not the one before";
    // This brings the total since the pause to 0.02 + 1.0 + 1.9 = 2.92 s. The next 0.2 s makes it
    // 3.12 and crosses the mark.
    w.run(1.9);
    EXPECT_FALSE(w.logged("QZ >> Admob:iad:WillDisplay")) << "not before three seconds";
    w.run(0.2);
    EXPECT_TRUE(w.logged("QZ >> Admob:iad:WillDisplay"));
    EXPECT_FALSE(loading->active_self());
}

// Leaving the screen pauses a level in play as the pause button does, once: our own full-screen
// ad over the game pauses the app but not the level, and a level already paused or in its
// settings panel stays as the player left it. The return leaves the level paused.
TEST_F(PauseMenu, LeavingTheScreenPausesTheLevelAsThePauseButtonDoes) {
    Object* settings = panel("SettingPannel");
    start(0);
    // Set separately because start() does not fill this field.
    menu->SettingPannel = settings;
    AppFocus& focus = AppFocus::of(w.engine);
    // The cause is what matters: a pause marked as covered must leave the level running.
    w.engine.set_application_paused(true, PauseCause::covered);
    EXPECT_FALSE(paused->active_self()) << "our own ad";
    w.engine.set_application_paused(false, PauseCause::covered);

    focus.event(w.engine, AppEvent::focus_lost);
    EXPECT_TRUE(paused->active_self());
    EXPECT_FLOAT_EQ(w.engine.time_scale(), 0.0001f);
    EXPECT_FLOAT_EQ(AudioSystem::of(w.engine).listener_volume(), 0);
    w.run(0.1);
    EXPECT_TRUE(loading->active_self()) << "its interstitial is on the way, as after a press";
    focus.event(w.engine, AppEvent::focus_gained);
    w.run(0.1);
    EXPECT_TRUE(paused->active_self()) << "still paused when the player is back";
    // About 3.2 s have now passed since focus was lost, so the interstitial is up. The count taken
    // next is the baseline for the loop.
    w.run(3);
    const int shown = w.count("QZ >> Admob:iad:WillDisplay");
    w.close_ad();

    for (Object* stopped : {paused, settings}) {
        stopped->set_active(true);
        focus.event(w.engine, AppEvent::focus_lost);
        focus.event(w.engine, AppEvent::focus_gained);
        // Longer than the three-second delay, so a second pause would have had time to show its
        // ad.
        w.run(3.5);
        EXPECT_EQ(w.count("QZ >> Admob:iad:WillDisplay"), shown) << stopped->name() << ": no second pause, no second ad";
        // The level is still paused from before the loop. Resuming it here leaves the settings
        // panel as the sole reason not to pause in the next round.
        if (stopped == paused) menu->ResumeGame();
        stopped->set_active(false);
    }
}

TEST(Pause, NextRetryAndHomeLoadTheirScenesNextWithTheFollowingLevel) {
    struct Case {
        // Member function pointers let one body run all three actions. From level 4, Next saves 5
        // and loads scene 2, RetryGame keeps 4 and loads scene 2, and Home keeps 4 and loads scene
        // 1.
        void (PauseGame::*op)();
        int level_after, scene;
    };
    for (Case c : {Case{&PauseGame::Next, 5, 2}, Case{&PauseGame::RetryGame, 4, 2}, Case{&PauseGame::Home, 4, 1}}) {
        LevelMenu p;
        p.start(0);
        keys::Level.set(*p.w.prefs, 4);
        (p.menu->*c.op)();  // the menu goes with the scene it leaves
        // The scene changes as the frame runs, not inside the call, so the checks wait for one
        // step and read only the engine and the preferences.
        p.w.run(0.02);
        EXPECT_EQ(keys::Level.get(*p.w.prefs), c.level_after);
        EXPECT_EQ(p.w.engine.active_scene_index(), c.scene);
    }
}

}  // namespace
