// The game leaving the screen and coming back, through the window's and the system's events as
// the front end hands them to its input: the sound stops, a level in play pauses as its pause
// button does, and the return shows an app-open ad unless a full-screen ad was just shown.
#include <gtest/gtest.h>

#include "ads/admob_ads_manager.h"
#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "engine/sdl/desktop_input.h"
#include "engine/ui/ui_system.h"
#include "game/missions/level_common.h"
#include "tests/app/level_game.h"

namespace {

struct Background : ::testing::Test, level_test::LevelGame {
    Background() { autopilot = false; }
    void send(Uint32 type, Uint8 window_event = 0) {
        SDL_Event ev{};
        ev.type = type;
        ev.window.event = window_event;
        desktop.handle(game.engine(), ev, engine::UiSystem::of(game.engine()).screen_size(), 1);
    }
    // As a phone sends them, and a desktop window being minimised.
    void leave() {
        send(SDL_APP_WILLENTERBACKGROUND);
        send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
        send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    }
    void come_back() {
        send(SDL_APP_DIDENTERFOREGROUND);
        send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
        send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    float output_volume() { return engine::AudioSystem::of(game.engine()).output_volume(); }

    engine::DesktopInput desktop;
};

// The menu has nothing to pause; its sound stops while away and the return shows the app-open ad.
TEST_F(Background, TheMenuFallsSilentAndTheReturnShowsTheAppOpenAd) {
    engine::Engine& e = start_at_menu();
    ASSERT_GT(output_volume(), 0);
    leave();
    e.run_for(1, 1.0f / 60);
    EXPECT_EQ(output_volume(), 0);
    EXPECT_FLOAT_EQ(e.time_scale(), 1) << "nothing paused in the menu";
    engine::LogCapture log;
    come_back();
    e.tick(1.0f / 60);
    EXPECT_TRUE(log.contains("QZ >> Admob:aoad:ShowCall_H_Ecpm"));
    EXPECT_EQ(log.count("QZ >> Showing loading Screen for App Open AD"), 1) << "one return";
}

// In a level: paused with its panel, silent, and the return shows the app-open ad over the pause
// panel. Away for longer, the pause's own interstitial shows meanwhile; coming back to it, and
// closing it, shows no app-open ad on top.
TEST_F(Background, ALevelPausesAsItsButtonDoesAndTheReturnShowsAnAppOpenAdUnlessAnAdWasJustShown) {
    engine::Engine& e = start_at_menu();
    keys::Level.set(e.prefs(), 0);
    ASSERT_TRUE(e.load_scene(2));
    e.run_for(3, 1.0f / 60);
    ASSERT_EQ(e.active_scene_index(), 2);
    ASSERT_FALSE(shown("GameMenu/PauseUI/Paused"));
    leave();
    EXPECT_TRUE(shown("GameMenu/PauseUI/Paused"));
    EXPECT_FLOAT_EQ(e.time_scale(), frozen_time_scale);
    EXPECT_EQ(output_volume(), 0);
    e.run_for(0.5, 1.0f / 60);
    {
        engine::LogCapture log;
        come_back();
        e.tick(1.0f / 60);
        EXPECT_TRUE(log.contains("QZ >> Admob:aoad:ShowCall_H_Ecpm"));
        EXPECT_TRUE(shown("GameMenu/PauseUI/Paused")) << "the player resumes by the button";
        e.run_for(8, 1.0f / 60);  // the app-open ad and the pause's interstitial come and go
    }
    AdmobAdsManager* ads = AdmobAdsManager::instance;
    ASSERT_TRUE(ads);
    e.find("GameMenu/PauseUI/Paused/Resume")->get_component<engine::Button>()->click();
    e.run_for(1, 1.0f / 60);

    engine::LogCapture log;
    leave();
    e.run_for(4, 1.0f / 60);
    ASSERT_TRUE(log.contains("QZ >> Admob:iad:WillDisplay")) << "the pause's interstitial, while away";
    come_back();
    e.run_for(6, 1.0f / 60);  // it closes by itself after a few seconds headless
    EXPECT_TRUE(log.contains("QZ >> Admob:iad:Closed"));
    // Neither the return nor the close runs the app-open path (a show, or a request for one).
    EXPECT_FALSE(log.contains("QZ >> Admob:aoad:ShowCall"));
    EXPECT_FALSE(log.contains("QZ >> Admob:aoad:LoadRequest"));
    EXPECT_FALSE(ads->ForeGroundedAD) << "the next return shows one again";
}

}  // namespace
