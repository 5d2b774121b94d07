// The frame counter: shown by the saved value or the run's wish, chosen by the player's toggle,
// reading frames per real-time second, and taking no presses.
#include <memory>

#include "engine/core/object.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/frame_counter.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

struct FrameCounterTest : UiFixture {
    std::unique_ptr<Prefs> prefs = Prefs::open(":memory:");
    FrameCounter& counter = FrameCounter::of(engine);
    void SetUp() override {
        UiFixture::SetUp();
        engine.set_prefs(prefs.get());
        counter.set_pref_key("ShowFps");
    }
    std::string shown_text() const { return counter.text() ? counter.text()->text : "hidden"; }
};

TEST_F(FrameCounterTest, FollowsTheSavedValueAndTheRunsWishAndReadsFramesPerSecond) {
    engine.run_for(1, 1.0f / 60);
    EXPECT_EQ(shown_text(), "hidden");
    prefs->set_int("ShowFps", 1);
    engine.run_for(1, 1.0f / 30);
    EXPECT_EQ(shown_text(), "30 FPS");
    EXPECT_FALSE(ui.is_over_ui({30, 10})) << "the counter takes no presses";
    prefs->set_int("ShowFps", 0);
    engine.tick(1.0f / 30);
    EXPECT_EQ(shown_text(), "hidden");
    counter.set_forced(true);
    engine.run_for(1, 1.0f / 60);
    EXPECT_EQ(shown_text(), "60 FPS");
    EXPECT_EQ(prefs->get_int("ShowFps"), 0) << "the run's wish is not saved";
}

// The toggle starts as the counter is shown and saves the player's choice, which overrides the
// run's wish.
TEST_F(FrameCounterTest, TheToggleShowsAndSavesThePlayersChoice) {
    counter.set_forced(true);
    Object* o = element("ShowFps", {0, 0}, {200, 60});
    auto* toggle = o->add_component<Toggle>();
    toggle->is_on = false;
    o->add_component<FrameCounterToggle>();
    engine.tick(1.0f / 60);
    EXPECT_TRUE(toggle->is_on);
    toggle->set_is_on(false);
    engine.tick(1.0f / 60);
    EXPECT_EQ(shown_text(), "hidden");
    EXPECT_EQ(prefs->get_int("ShowFps", -1), 0);
    toggle->set_is_on(true);
    engine.tick(1.0f / 60);
    EXPECT_NE(shown_text(), "hidden");
    EXPECT_EQ(prefs->get_int("ShowFps"), 1);
}

}  // namespace
}  // namespace engine::test
