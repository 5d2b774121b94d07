/*
 * Exercises the quick-play screen, where a player picks a level, then a truck, and starts the
 * game. The fixture builds the screen inactive with its parts hidden, so each test can store its
 * preferences before start wakes it. Handlers are then called as the buttons would call them, and
 * the outcome is read from active flags, stored keys, the listener volume and the engine's active
 * scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/audio.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/flow/prefs_keys.h"
#include "game/menu/level_selection.h"
#include "tests/ads/ads_world.h"

using namespace engine;

namespace {

// The quick-play screen with eight level buttons, built in code.
struct QuickPlay : ::testing::Test {
    // The store and the loader come before the engine because it is given raw pointers to both,
    // and reverse destruction keeps them alive until it is gone.
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    ads_test::NoSceneLoader loader;
    Engine engine;
    levelSelection* ls = nullptr;
    Object* root = nullptr;

    void SetUp() override {
        log_set_stdout(false);
        engine.set_prefs(prefs.get());
        engine.set_scene_loader(&loader);
        // The position in this list is the scene index: QuickPlay is 3, where the tests begin, and
        // Gameplay is 2.
        engine.set_build_list({{"Loading", ""}, {"Menu", ""}, {"Gameplay", ""}, {"QuickPlay", ""}});
        engine.load_scene_now(3);
        root = engine.create_object("Screen");
        // Inactive before the component is added, so its fields are filled before it can wake.
        root->set_active(false);
        ls = root->add_component<levelSelection>();
        // Each part starts hidden, so one found active later was turned on by the screen.
        for (auto* f : {&ls->main, &ls->mission, &ls->levelsel, &ls->SoundOn, &ls->SoundOff, &ls->loding,
                        &ls->Tractor1, &ls->Tractor2, &ls->Tractor3, &ls->Next, &ls->Back, &ls->VechilePannel,
                        &ls->LockedButton, &ls->LockedButton2, &ls->Lnext1, &ls->Lnext2, &ls->Lback1, &ls->Lback2,
                        &ls->one, &ls->two, &ls->three}) {
            *f = engine.create_object("Part", root)->ref();
            (*f)->set_active(false);
        }
        // The lock is the button's only child, which makes it child 0, the index open() looks at.
        for (int i = 0; i < 8; ++i) {
            Object* b = engine.create_object("Level" + std::to_string(i), root);
            b->add_component<Button>();
            engine.create_object("Lock", b)->set_active(i > 0);  // the first level shows no lock
            ls->b.push_back(b->ref());
        }
    }
    void start() {
        root->set_active(true);
        // A frame of zero length lets the start-up code run without using up any of the time that
        // later checks measure.
        engine.tick(0);
    }
    // A level counts as open only when both signs agree: the button is enabled and its lock is
    // hidden.
    bool open(int i) const { return ls->b[i]->get_component<Button>()->enabled() && !ls->b[i]->child(0)->active_self(); }
    float volume() { return AudioListener::volume(engine); }
};

}  // namespace

TEST_F(QuickPlay, FirstStartTurnsTheSoundOnAndOpensOnlyTheFirstLevel) {
    // Set away from 1 beforehand, so full volume afterwards can only come from start-up.
    AudioListener::set_volume(engine, 0.3f);
    start();
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    EXPECT_FLOAT_EQ(keys::Sound.get(*prefs), 1.0f);
    EXPECT_EQ(keys::S1.get(*prefs), 1);
    EXPECT_TRUE(ls->SoundOn->active_self());
    EXPECT_FALSE(ls->SoundOff->active_self());
    EXPECT_TRUE(open(0));
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(open(i)) << i;
}

TEST_F(QuickPlay, FrontierFiveOpensLevelsOneToFiveAndOnlyTheTrucksOwnedAreOpen) {
    // The stored value is the highest open index, so 5 opens indices 0 to 5, six of the eight
    // buttons.
    keys::MissionCheck.set(*prefs, 5);
    // Only the second truck is owned, which gives the walk below one owned truck and one locked
    // one.
    keys::R2_Buy.set(*prefs, 1);
    start();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(open(i), i <= 5) << i;
    ls->setlevel(3);
    EXPECT_EQ(keys::Level.get(*prefs), 3);
    EXPECT_TRUE(ls->VechilePannel->active_self() && ls->Tractor1->active_self());
    ls->NextCar();
    EXPECT_EQ(ls->num, 1);
    EXPECT_FALSE(ls->LockedButton->active_self());
    // The choice is stored at every step, even for a truck that is locked, as index 2 shows
    // further down.
    EXPECT_EQ(keys::CarNo.get(*prefs), 1);
    ls->NextCar();
    ls->NextCar();  // at the last truck: the same view again
    EXPECT_EQ(ls->num, 2);
    EXPECT_TRUE(ls->LockedButton2->active_self());
    EXPECT_TRUE(ls->Tractor3->active_self());
    EXPECT_FALSE(ls->Next->active_self());
    EXPECT_EQ(keys::CarNo.get(*prefs), 2);
    ls->BackCar();
    EXPECT_EQ(ls->num, 1);
    EXPECT_FALSE(ls->LockedButton2->active_self());
    // The first call goes from 1 to 0, and the second finds no earlier truck and leaves the view
    // as it is.
    ls->BackCar();
    ls->BackCar();
    EXPECT_EQ(ls->num, 0);
    EXPECT_TRUE(ls->Tractor1->active_self());
    EXPECT_FALSE(ls->Back->active_self());
    EXPECT_EQ(keys::CarNo.get(*prefs), 0);
}

TEST_F(QuickPlay, PlayShowsTheOverlayAndLoadsTheLevelSceneByNameThreeSecondsLater) {
    start();
    LogCapture log;
    ls->PlayGame();
    EXPECT_TRUE(ls->loding->active_self());
    EXPECT_TRUE(log.contains("Loading"));
    // At 2.9 s the quick-play scene is still active; 0.15 s more makes 3.05 s and passes the
    // three-second delay.
    engine.run_for(2.9);
    EXPECT_EQ(engine.active_scene_index(), 3);
    engine.run_for(0.15);
    EXPECT_EQ(engine.active_scene_name(), "Gameplay");
    EXPECT_TRUE(log.contains("loading main scene"));
}

TEST_F(QuickPlay, SoundToggleTwiceReturnsToTheStartingVolume) {
    start();
    // Muting writes 0 to the stored volume too, so the level to return to has to be remembered
    // apart from that key.
    ls->SetSound();
    EXPECT_FLOAT_EQ(volume(), 0.0f);
    EXPECT_FLOAT_EQ(keys::Sound.get(*prefs), 0.0f);
    EXPECT_TRUE(ls->SoundOff->active_self());
    EXPECT_FALSE(ls->SoundOn->active_self());
    ls->SetSound();
    EXPECT_FLOAT_EQ(volume(), 1.0f);
    EXPECT_FLOAT_EQ(keys::Sound.get(*prefs), 1.0f);
    EXPECT_TRUE(ls->SoundOn->active_self());
    EXPECT_FALSE(ls->SoundOff->active_self());
    ls->Sound(0.6f);  // a volume between: the toggle mutes it and brings it back
    ls->SetSound();
    EXPECT_FLOAT_EQ(volume(), 0.0f);
    EXPECT_TRUE(ls->SoundOff->active_self());
    ls->SetSound();
    // Had the toggle only switched between silent and full, this would read 1.0.
    EXPECT_FLOAT_EQ(volume(), 0.6f);
    EXPECT_FLOAT_EQ(keys::Sound.get(*prefs), 0.6f);
    EXPECT_TRUE(ls->SoundOn->active_self());
}

TEST_F(QuickPlay, LevelSubPagesShowTheirOwnPageButtons) {
    start();
    struct Case {
        std::function<void()> handler;
        // Same order as the checks in the loop: three pages, then the buttons, with lnext2 last.
        bool one, two, three, lnext1, lback1, lback2, lnext2;
    };
    // The rows share one screen, so each handler must also hide what the one before it showed.
    // Page two, for example, shows Lback1 and Lnext2, and both must be gone once next2 has opened
    // page three.
    const Case cases[] = {{[&] { ls->Back2(); }, false, true, false, false, true, false, true},
                          {[&] { ls->next2(); }, false, false, true, false, false, true, false},
                          {[&] { ls->Back1(); }, true, false, false, true, false, false, false}};
    for (const Case& c : cases) {
        c.handler();
        EXPECT_EQ(ls->one->active_self(), c.one);
        EXPECT_EQ(ls->two->active_self(), c.two);
        EXPECT_EQ(ls->three->active_self(), c.three);
        EXPECT_EQ(ls->Lnext1->active_self(), c.lnext1);
        EXPECT_EQ(ls->Lback1->active_self(), c.lback1);
        EXPECT_EQ(ls->Lback2->active_self(), c.lback2);
        EXPECT_EQ(ls->Lnext2->active_self(), c.lnext2);
    }
}
