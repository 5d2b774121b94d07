/*
 * Drives MRS_Manager's move, rotate and scale channels frame by frame and checks the motion, the
 * tween handles and the pauses between loops. Settings are written while the object is inactive;
 * enabling it and ticking once starts the component, which looks up the tweens on its object and
 * remembers them as handles. A separate routine, MovementDelayManager, writes pauses through the
 * move handle, so a tween made after that lookup gets no pause. Several tests rest on this order
 * of start, lookup and write.
 */
#include "ui/animation/mrs_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "kits/tween/tween.h"

namespace {

using engine::Vec3;
using Move = MRS_Manager::MovementProperties;
using Rot = MRS_Manager::RotationProperties;
using Scale = MRS_Manager::ScaleProperties;

// An eighth of a second is exact in binary, so frame times add up without rounding: eight frames
// are exactly 1 s. It is also longer than the 0.05 s wait before a pause is written, which one
// frame therefore covers.
constexpr float k_frame = 0.125f;

class MrsTest : public ::testing::Test {
protected:
    // Some tests call this again for each row to get a new object and component. The engine stays
    // the same, so its time scale and the earlier objects carry over.
    void SetUp() override {
        eng.tick(0);
        obj = eng.create_object("animated");
        obj->set_active(false);  // configured first, then enabled as a scene would
        mrs = obj->add_component<MRS_Manager>();
        mrs->seed_random(7);
    }
    void run(float seconds, float frame = k_frame) {
        // Adding 0.5 rounds to the nearest whole number of frames; plain truncation could lose one
        // when the division lands just below it.
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5f); i < n; ++i) eng.tick(frame);
    }
    // Enables the object and runs the frame in which the component starts.
    void enable() {
        obj->set_active(true);
        eng.tick(k_frame);
    }
    void looping_move(float time) {
        Move& m = mrs->movementProps;
        m.moveNow = Move::MoveNow::yes;
        m.loopType = Move::LoopType::loop;
        m.moveToPosition = {4, 0, 0};
        m.moveTime = time;
    }

    engine::Engine eng;
    engine::Object* obj = nullptr;
    MRS_Manager* mrs = nullptr;
};

TEST_F(MrsTest, ChannelsWithoutDelayAreFoundAtStart) {
    mrs->movementProps.moveNow = Move::MoveNow::yes;
    mrs->movementProps.moveToPosition = {4, 0, 0};
    mrs->movementProps.moveTime = 1;
    mrs->movementProps.easeType = Move::EaseType::easeOutBounce;
    mrs->rotationProps.rotateNow = Rot::RotateNow::yes;
    mrs->rotationProps.rotationAngle = {0, 0, 90};
    mrs->rotationProps.rotationTime = 1;
    mrs->scaleProps.scaleNow = Scale::ScaleNow::yes;
    mrs->scaleProps.scaleTo = {2, 2, 2};
    mrs->scaleProps.scaleTime = 1;
    enable();
    ASSERT_TRUE(mrs->moveTween);
    ASSERT_TRUE(mrs->rotateTween);
    ASSERT_TRUE(mrs->scaleTween);
    EXPECT_EQ(mrs->moveTween->type(), "move");
    EXPECT_EQ(mrs->rotateTween->type(), "rotate");
    EXPECT_EQ(mrs->scaleTween->type(), "scale");
    // The component hands over the ease as a name, so this checks that the name is one the tween
    // kit knows.
    EXPECT_EQ(mrs->moveTween->setup().ease, tween::Ease::ease_out_bounce) << "ease passed by name";
    run(1.0f);
    EXPECT_NEAR(obj->position().x, 4, 1e-4f);
    EXPECT_NEAR(obj->euler_angles().z, 90, 1e-2f);
    EXPECT_NEAR(obj->local_scale().y, 2, 1e-4f);
}

TEST_F(MrsTest, StartDelayCountsScaledOrRealSecondsAndIsNotRemembered) {
    for (bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "real time" : "scaled time");
        SetUp();
        Move& m = mrs->movementProps;
        m.moveNow = Move::MoveNow::yes;
        m.moveToPosition = {4, 0, 0};
        m.moveTime = 1;
        m.startDelay = true;
        m.startMoveDelay = 0.5f;
        m.ignoreTimeScale = realtime;
        m.fixMoveDelay = true;  // a pause setting that never gets a handle to write to
        m.fixMoveDelayValue = 3;
        // At this scale the whole test advances scaled time by less than 0.0001 s, so a 0.5 s
        // delay in scaled time cannot end. In real time it ends between the two checks below.
        eng.set_time_scale(0.0001f);
        enable();
        run(0.375f);
        EXPECT_TRUE(tween::tweens_of(*obj).empty());
        run(0.25f);
        EXPECT_EQ(tween::tweens_of(*obj).size(), realtime ? 1u : 0u);
        EXPECT_FALSE(mrs->moveTween) << "made after start: never remembered";
        if (realtime) {
            EXPECT_FALSE(mrs->is_routine_running("MovementDelayManager")) << "no pause manager in real time";
            EXPECT_EQ(tween::tweens_of(*obj)[0]->delay(), 0.0f);
        }
        // The next row uses the same engine, so normal speed is put back.
        eng.set_time_scale(1);
    }
}

TEST_F(MrsTest, StartPositionRules) {
    engine::Object* parent = eng.create_object("parent");
    parent->set_position({10, 0, 0});
    obj->set_parent(parent, false);
    obj->set_local_position({1, 0, 0});
    struct Row {
        const char* what;
        bool from_current, move_from, local;
        Vec3 first, again;  // position (world, or local when `local`) just after each enable
    };
    // The parent sits at x = 10 and the object at local x = 1, so its world x is 11. After half of
    // a two-unit move it is at 12, and that is where the last row starts again; the "from current"
    // rows go back to the start they first took.
    const Row rows[] = {
        {"from current", true, false, false, {11, 0, 0}, {11, 0, 0}},
        {"from current, local", true, false, true, {1, 0, 0}, {1, 0, 0}},
        {"move from", false, true, false, {9, 9, 9}, {9, 9, 9}},
        {"move from, local", false, true, true, {9, 9, 9}, {9, 9, 9}},
        {"both: from current wins", true, true, false, {11, 0, 0}, {11, 0, 0}},
        {"neither: where it was left", false, false, false, {11, 0, 0}, {12, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        obj->set_local_position({1, 0, 0});
        // One component serves all rows, so isSet is cleared with the position to have the row
        // begin from a start of its own.
        mrs->isSet = false;
        mrs->isOnEnable = true;
        Move& m = mrs->movementProps;
        m.moveNow = Move::MoveNow::yes;
        m.fromCurrentPosition = r.from_current;
        m.moveFrom = r.move_from;
        m.moveFromPosition = {9, 9, 9};
        m.isLocal = r.local;
        // Two units along x from wherever it starts, over 1 s.
        m.moveToPosition = r.first + Vec3{2, 0, 0};
        m.moveTime = 1;
        auto pos = [&] { return r.local ? obj->local_position() : obj->position(); };
        obj->set_active(true);
        // No tick has run yet: the start position is applied while the object is being enabled.
        EXPECT_EQ(pos(), r.first);
        run(0.5f);
        EXPECT_NEAR(pos().x, r.first.x + 1, 1e-4f);
        obj->set_active(false);
        obj->set_active(true);
        EXPECT_EQ(pos(), r.again);
        // Long enough for the second move to finish before the next row changes the settings.
        run(2.0f);
        obj->set_active(false);
    }
}

TEST_F(MrsTest, FixedPauseIsWrittenOnceShortlyAfterTheTweenStarts) {
    struct Row {
        const char* what;
        float fix_value;
        bool realtime;
        float written;
    };
    // Three cases for the written value: the pause itself, a zero that leaves the delay untouched,
    // and a real-time channel whose 2 s setting has no effect.
    const Row rows[] = {
        {"positive pause", 2.0f, false, 2.0f},
        {"zero pause: nothing written", 0.0f, false, 0.0f},
        {"real time: no pause manager", 2.0f, true, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        looping_move(1);
        mrs->movementProps.fixMoveDelay = true;
        mrs->movementProps.fixMoveDelayValue = r.fix_value;
        mrs->movementProps.ignoreTimeScale = r.realtime;
        enable();
        ASSERT_TRUE(mrs->moveTween);
        EXPECT_EQ(mrs->moveTween->delay(), 0.0f);
        run(0.125f);  // past the 0.05 s wait
        EXPECT_EQ(mrs->moveTween->delay(), r.written);
        run(0.125f);  // the frame the pause manager tests canMove again
        EXPECT_FALSE(mrs->is_routine_running("MovementDelayManager"));
    }
    // With the 2 s pause: the first pass ends at 1 s, the second starts at 3 s.
    SetUp();
    looping_move(1);
    mrs->movementProps.fixMoveDelay = true;
    mrs->movementProps.fixMoveDelayValue = 2;
    enable();
    // Counted from the tween's start, 2 s lies in the pause between 1 s and 3 s, so the object
    // rests at x = 4. Another 1.5 s brings it to 3.5 s, half-way through the second pass, at x =
    // 2.
    run(2.0f);
    EXPECT_NEAR(obj->position().x, 4, 1e-4f);
    run(1.5f);
    EXPECT_NEAR(obj->position().x, 2, 1e-4f);
}

TEST_F(MrsTest, RandomPauseIsRedrawnEveryCycleWithinItsBounds) {
    struct Row {
        const char* what;
        float min, max;
        float lo, hi;  // where every draw must fall
    };
    // The range drawn from ends 0.01 above the maximum, hence 1.01 in the first row. With minimum
    // 2 and maximum 1 the same two ends are simply the other way round, and draws fall between
    // 1.01 and 2.
    const Row rows[] = {
        {"0 to 1", 0.0f, 1.0f, 0.0f, 1.01f},
        {"minimum above maximum", 2.0f, 1.0f, 1.01f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        looping_move(0.25f);
        mrs->movementProps.randomMoveDelay = true;
        mrs->movementProps.minMoveDelayValue = r.min;
        mrs->movementProps.maxMoveDelayValue = r.max;
        enable();
        std::set<float> draws;
        // These 600 frames are 10 s. The longest cycle is a 0.25 s move plus a 2 s pause, so at
        // least four cycles fit even with the slowest draws. Frames shorter than a pass let each
        // new delay be seen.
        for (int i = 0; i < 600; ++i) {
            eng.tick(1.0f / 60);
            if (mrs->moveTween) draws.insert(mrs->moveTween->delay());
        }
        draws.erase(0.0f);  // the value before the first draw
        EXPECT_GE(draws.size(), 4u) << "a new pause per cycle";
        for (float d : draws) {
            EXPECT_GE(d, r.lo);
            EXPECT_LE(d, r.hi);
        }
        EXPECT_TRUE(mrs->is_routine_running("MovementDelayManager"));
        obj->set_active(false);
        EXPECT_FALSE(mrs->is_routine_running("MovementDelayManager")) << "ends with the object";
    }
}

TEST_F(MrsTest, RandomPauseWithoutAHandleKeepsWaiting) {
    looping_move(0.25f);
    // With a start delay there is no tween yet when the component looks for one, so the handle
    // stays empty for good.
    mrs->movementProps.startDelay = true;
    mrs->movementProps.startMoveDelay = 0.25f;
    mrs->movementProps.randomMoveDelay = true;
    mrs->movementProps.maxMoveDelayValue = 1;
    enable();
    run(3.0f);
    ASSERT_EQ(tween::tweens_of(*obj).size(), 1u);
    EXPECT_EQ(tween::tweens_of(*obj)[0]->delay(), 0.0f);
    // The pause manager is still waiting for a handle to write to, so its request stays set, the
    // routine lives on and the looping tween keeps a delay of 0.
    EXPECT_TRUE(mrs->setMoveDelay);
    EXPECT_TRUE(mrs->is_routine_running("MovementDelayManager"));
}

TEST_F(MrsTest, RotationsVariantRunsItsTimeWithoutTurning) {
    obj->set_euler_angles({0, 30, 0});
    Rot& r = mrs->rotationProps;
    r.rotateNow = Rot::RotateNow::yes;
    r.rotationType = Rot::RotationType::rotations;
    r.rotationAngle = {0, 0, 90};
    r.rotationTime = 1;
    enable();
    ASSERT_TRUE(mrs->rotateTween);
    run(0.5f);
    EXPECT_TRUE(mrs->rotateTween) << "still running half-way";
    // Compared as an angle between rotations, because the same orientation can be written as
    // different Euler angles.
    EXPECT_LT(engine::angle_between(obj->rotation(), engine::Quat::euler(0, 30, 0)), 0.01f);
    run(0.5f);
    // The handle goes empty when the tween ends, which shows that the full 1 s was run although
    // nothing turned.
    EXPECT_FALSE(mrs->rotateTween);
    EXPECT_LT(engine::angle_between(obj->rotation(), engine::Quat::euler(0, 30, 0)), 0.01f);
}

TEST_F(MrsTest, ScaleJumpsToItsFromValueWhenTheDelayedTweenBegins) {
    obj->set_local_scale({3, 3, 3});
    Scale& s = mrs->scaleProps;
    s.fromTo = true;
    s.scaleFrom = {0, 0, 0};
    s.scaleTo = {1, 1, 1};
    s.scaleTime = 1;
    s.startDelay = true;
    s.startScaleDelay = 0.5f;
    enable();
    EXPECT_TRUE(tween::tweens_of(*obj).empty()) << "scaleNow is no";
    mrs->InitializeScale();  // public: starts the channel whatever scaleNow says
    // The delay is 0.5 s: after 0.375 s the old scale of 3 still holds. At 0.625 s the tween is
    // 0.125 s into its 1 s from 0 to 1, so the scale is about 0.125 and below the 0.2 limit.
    run(0.375f);
    EXPECT_EQ(obj->local_scale(), (Vec3{3, 3, 3})) << "keeps its scale during the delay";
    run(0.25f);
    EXPECT_LT(obj->local_scale().x, 0.2f);
    run(1.0f);
    EXPECT_NEAR(obj->local_scale().x, 1, 1e-4f);
}

TEST_F(MrsTest, HandlesAreOnlyThoseFoundAtTheFirstStart) {
    mrs->isOnEnable = true;
    looping_move(1);
    // Overrides the loop set by the helper, so that the first tween ends and its handle goes
    // empty.
    mrs->movementProps.loopType = Move::LoopType::none;
    mrs->movementProps.fixMoveDelay = true;
    mrs->movementProps.fixMoveDelayValue = 1;
    enable();
    ASSERT_TRUE(mrs->moveTween);
    run(1.0f);
    EXPECT_FALSE(mrs->moveTween) << "the one-shot tween ended";
    obj->set_active(false);
    obj->set_active(true);
    // Two frames are well past the 0.05 s wait, so the 1 s pause would show in the delay by now if
    // the new tween had been picked up.
    run(0.25f);
    ASSERT_EQ(tween::tweens_of(*obj).size(), 1u) << "the channel ran again";
    EXPECT_FALSE(mrs->moveTween) << "and its new tween is not picked up";
    EXPECT_EQ(tween::tweens_of(*obj)[0]->delay(), 0.0f) << "so no pause is written";
}

TEST_F(MrsTest, RestartingAChannelLeavesOnePauseManager) {
    looping_move(0.25f);
    mrs->movementProps.randomMoveDelay = true;
    mrs->movementProps.maxMoveDelayValue = 1;
    enable();
    mrs->InitializeMove();
    mrs->InitializeMove();
    // Enabling and the two calls start the channel three times. The count covers the whole engine,
    // so 1 means that each start replaced the pause manager of the one before; two of them would
    // write to the same handle.
    EXPECT_EQ(eng.routines().count(), 1u);
}

}  // namespace
