/*
 * Drives UIAnimationsManager on a real engine with hand-stepped time and checks the state of the
 * objects after chosen numbers of frames. The fixture builds an inactive panel with three coloured
 * elements and one object in the second list. Tests adjust the component's settings first and then
 * activate the panel, which starts the sequence. Expected values follow from the frame length, the
 * pop-in time and the pause between elements, so changing a fixture default shifts the times in
 * several tests.
 */
#include "ui/animation/ui_animations_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "kits/tween/tween.h"

namespace {

using engine::Vec3;
using AnimType = UIAnimationsManager::AnimationType;

// One eighth of a second is exact in binary floating point, so summed frames land exactly on times
// such as 0.5 s or 1.5 s, with no drift that could push an event into the next frame.
constexpr float k_reveal_frame = 0.125f;

class RevealTest : public ::testing::Test {
protected:
    // Can run more than once on the same engine: the spin test calls it again for each row.
    // Clearing items makes items[0] refer to the newest panel's element. The panel is switched off
    // before the component is added, so the sequence cannot begin until a test has finished its
    // settings.
    void SetUp() override {
        eng.tick(0);
        items.clear();
        panel = eng.create_object("Panel");
        panel->set_active(false);
        anim = panel->add_component<UIAnimationsManager>();
        for (const char* n : {"A", "B", "C"}) {
            engine::Object* e = eng.create_object(n, panel);
            e->add_component<engine::Image>()->color = engine::Color(1, 0, 0, 1);
            items.push_back(e);
            anim->scaleAbleItems.push_back(e->ref());
        }
        hidden = eng.create_object("Close", panel);
        anim->nonScaleAbleItems.push_back(hidden->ref());
        anim->scaleTime = 1;
        anim->nextScaleDelay = 0.5f;
    }
    // Turns a duration into whole frames; adding 0.5 before the cast rounds to the nearest count,
    // so a quotient just below a whole number loses no frame. With the default frame, run(0.375f)
    // makes 3 ticks.
    void run(float seconds, float frame = k_reveal_frame) {
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5f); i < n; ++i) eng.tick(frame);
    }
    std::vector<bool> shown() const {
        std::vector<bool> v;
        for (auto* e : items) v.push_back(e->active_self());
        return v;
    }
    static float alpha(engine::Object* e) { return e->get_component<engine::Image>()->color.a; }

    engine::Engine eng;
    engine::Object* panel = nullptr;
    UIAnimationsManager* anim = nullptr;
    // Raw pointers in list order, separate from the refs the component holds; an entry must not be
    // read after its object has been destroyed.
    std::vector<engine::Object*> items;
    engine::Object* hidden = nullptr;
};

// Elements start at 0, 0.5 and 1 s, and the second list shows at 1.5 s, one pause after the last
// start. It does not wait for the last pop-in, which ends at 2 s.
TEST_F(RevealTest, ElementsPopInOneAfterAnotherThenTheHiddenListShows) {
    panel->set_active(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "first element at once";
    EXPECT_EQ(items[1]->local_scale(), Vec3::zero());
    EXPECT_FALSE(hidden->active_self());
    // Period = initial delay + (pause + pop-in time) * element count, here 0 + 1.5 * 3 = 4.5 s.
    EXPECT_FLOAT_EQ(anim->loopDelay, 0 + (0.5f + 1) * 3);
    run(0.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_NEAR(items[0]->local_scale().x, 0.5f, 1e-4f) << "linear growth from zero to one";
    run(0.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(hidden->active_self());
    run(0.5f);
    EXPECT_TRUE(hidden->active_self());
    run(1.0f);
    for (auto* e : items) EXPECT_EQ(e->local_scale(), Vec3::one()) << e->name();
    EXPECT_EQ(items[0]->get_component<engine::Image>()->color, engine::Color(1, 0, 0, 1))
        << "colour untouched without alphaChange";
}

// The start scale is applied on enable, before the initial delay has passed. The first element
// appears at 0.25 s and is half-way at 0.75 s, where the expected scale is 0.5 + 1.5 * 0.765625,
// about 1.648.
TEST_F(RevealTest, InitialDelayAndFromTo) {
    anim->isInitialDelay = true;
    anim->initialDelay = 0.25f;
    anim->fromTo = true;
    anim->scaleFrom = {0.5f, 0.5f, 0.5f};
    anim->scaleTo = {2, 2, 2};
    anim->scaleType = UIAnimationsManager::ScaleType::easeOutBounce;
    panel->set_active(true);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(items[0]->local_scale(), (Vec3{0.5f, 0.5f, 0.5f}));
    run(0.25f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    run(0.5f);
    // Half-way through the out-bounce from 0.5 to 2.
    EXPECT_NEAR(items[0]->local_scale().x, 0.5f + 1.5f * 0.765625f, 1e-3f);
    // Now at 3.25 s: the third element started at 0.25 + 2 * 0.5 = 1.25 s and finished one second
    // later.
    run(2.5f);
    EXPECT_EQ(items[2]->local_scale(), (Vec3{2, 2, 2}));
}

// With nothing to pop in, the sequence ends without reaching the step that shows the second list.
TEST_F(RevealTest, EmptyListOnlyHidesTheOtherList) {
    anim->scaleAbleItems.clear();
    panel->set_active(true);
    run(3.0f);
    EXPECT_FALSE(hidden->active_self());
    EXPECT_FALSE(anim->is_routine_running("AnimEffectAction"));
}

// With B gone, C starts at 0.5 s and the second list shows at 1 s instead of 1.5 s. The checks
// read items[2] directly because shown() would go through the pointer to the destroyed B.
TEST_F(RevealTest, DestroyedEntryIsSkippedWithoutItsPause) {
    eng.destroy(items[1]);
    eng.tick(k_reveal_frame);
    panel->set_active(true);
    run(0.5f);
    EXPECT_TRUE(items[2]->active_self()) << "C follows A after one pause, not two";
    run(0.5f);
    EXPECT_TRUE(hidden->active_self());
}

TEST_F(RevealTest, SpinTurnsAboutTheChosenAxisInScaledTime) {
    const struct {
        AnimType type;
        Vec3 end;
    } rows[] = {
        {AnimType::secondAnimType, {30, 0, 0}},
        {AnimType::thirdAnimType, {0, 30, 0}},
        {AnimType::forthAnimType, {0, 0, 30}},
    };
    // At time scale 0.5 one run second is half a scaled second, so the spin has reached 15 of its
    // 30 degrees while the pop-in, on real time, is already complete. The second run brings it to
    // the full 30.
    for (const auto& r : rows) {
        SetUp();
        anim->animationType = r.type;
        anim->noOfRotations = 30;
        anim->ignoreTime = true;  // the pop-in ignores the time scale; the spin does not
        eng.set_time_scale(0.5f);
        panel->set_active(true);
        run(1.0f);
        EXPECT_EQ(items[0]->local_scale(), Vec3::one());
        EXPECT_LT(engine::angle_between(items[0]->rotation(), engine::Quat::euler(r.end * 0.5f)), 0.05f);
        run(1.0f);
        EXPECT_LT(engine::angle_between(items[0]->rotation(), engine::Quat::euler(r.end)), 0.05f);
        // The engine outlives the row, so the scale is put back before SetUp builds the next
        // panel.
        eng.set_time_scale(1);
    }
}

TEST_F(RevealTest, FadeRisesInFixedStepsToOpaqueWhite) {
    // Put first in the component's list but not in items, so items[0] is still A. It checks that
    // an element without an Image neither breaks the fade nor holds up the ones after it.
    engine::Object* plain = eng.create_object("NoImage", panel);
    anim->scaleAbleItems.insert(anim->scaleAbleItems.begin(), plain->ref());
    anim->alphaChange = true;
    anim->appearTime = 0.5f;
    anim->nextScaleDelay = 0;
    panel->set_active(true);
    EXPECT_EQ(items[0]->get_component<engine::Image>()->color, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(plain->local_scale(), Vec3::zero());
    // 30 steps, one every 1/120 s: at 60 frames a second that is one a frame.
    const float dt = 1.0f / 60;
    for (int i = 0; i < 4; ++i) eng.tick(dt);  // every element has started by now
    float a0 = alpha(items[0]);
    for (int i = 0; i < 15; ++i) eng.tick(dt);
    EXPECT_NEAR(alpha(items[0]) - a0, 15.0f / 30, 1e-4f);
    // That makes 39 ticks in all, enough for a 30-step fade even in the element that started last.
    // The fixture's red is replaced by white rather than restored.
    for (int i = 0; i < 20; ++i) eng.tick(dt);
    EXPECT_EQ(items[0]->get_component<engine::Image>()->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(items[2]->get_component<engine::Image>()->color, engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(plain->active_self());
    EXPECT_FALSE(anim->is_routine_running("TransparencyManager"));
}

TEST_F(RevealTest, RealTimeRevealRunsWhileTimeStandsStillButTheLoopTimerDoesNot) {
    anim->ignoreTime = true;
    anim->alphaChange = true;
    anim->appearTime = 0.25f;
    anim->inLoop = true;
    eng.set_time_scale(0);
    panel->set_active(true);
    // The third element starts at 1 s and 15 steps of 0.125 s take 1.875 s, so its fade ends at
    // 2.875 s, just inside this run.
    run(3.0f);  // the last fade: 15 steps from 1 s, one a frame
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(hidden->active_self());
    EXPECT_EQ(items[2]->local_scale(), Vec3::one());
    EXPECT_FLOAT_EQ(alpha(items[2]), 1.0f);
    EXPECT_EQ(anim->timeCount, 0.0f);
    // In total 13 s of frames pass, well beyond the 4.5 s period, yet the count stays at zero
    // because it follows scaled time.
    run(10.0f);
    EXPECT_TRUE(hidden->active_self()) << "never restarted";
}

TEST_F(RevealTest, LoopRestartsAfterItsPeriodAndKeepsItsCountAcrossEnables) {
    anim->inLoop = true;
    anim->nextScaleDelay = 0.25f;
    anim->scaleTime = 0.25f;  // loopDelay = 3 * 0.5 = 1.5 s
    panel->set_active(true);
    run(1.5f);  // the count reaches the period in this frame: reFresh is set
    EXPECT_TRUE(anim->reFresh);
    EXPECT_TRUE(hidden->active_self());
    eng.tick(k_reveal_frame);  // ...and the sequence restarts in the next one
    EXPECT_FALSE(anim->reFresh);
    EXPECT_FALSE(hidden->active_self());
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));

    // Together with the 0.125 s of the restart frame this brings the count to 1.125 s, so 0.375 s
    // more reaches the 1.5 s period.
    run(1.0f);
    panel->set_active(false);
    panel->set_active(true);  // a fresh sequence, but the count stays at 1.125 s
    run(0.375f);
    EXPECT_TRUE(anim->reFresh) << "the restart comes 1.125 s early";
}

// Two sequences overlap here. The old one has its third start due at 2 s; the new one begins at
// 1.625 s and would not reach its second element until 2.625 s. At 2.125 s that leaves A and C
// shown and B hidden.
TEST_F(RevealTest, RefreshRestartsWithoutStoppingTheRunningSequence) {
    anim->nextScaleDelay = 1;
    panel->set_active(true);
    run(1.5f);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    anim->reFresh = true;
    eng.tick(k_reveal_frame);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "reset, and the new sequence begins";
    EXPECT_EQ(items[1]->local_scale(), Vec3::zero());
    run(0.5f);
    // The first sequence, still running, reaches its third element at 2 s.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
}

}  // namespace
