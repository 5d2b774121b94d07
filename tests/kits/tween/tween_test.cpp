/*
 * Checks tweens of position, scale and rotation by running a real engine frame by frame and
 * sampling the object between frames. A tween is created from a parameter list, advances with the
 * engine's ticks, writes to its object and is removed when it ends, which empties the handles to
 * it. The tests follow that life through easing, looping, delays, time scale, replacement,
 * deactivation and destruction. Expected positions are worked out from elapsed time, so the frame
 * length and the order of the run() calls matter.
 */
#include "kits/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace {

using engine::Vec3;
using tween::make_params;

// Frames of 1/8 s keep every sampled time exact in binary.
constexpr float k_frame = 0.125f;

// The engine comes fresh for each test, and obj is a plain pointer into it, not to be used once
// the object is destroyed.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng.tick(0);  // the engine's first frame has no length
        obj = eng.create_object("obj");
    }
    // Runs `seconds` of frames; a tween started before it moves from the first of them.
    void run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count instead of cutting off.
        // Times should be multiples of 1/8 s: 0.75 gives 6 frames, while 0.3 would give 2 frames,
        // or 0.25 s.
        for (int i = 0, n = static_cast<int>(seconds / k_frame + 0.5f); i < n; ++i) eng.tick(k_frame);
    }

    engine::Engine eng;
    engine::Object* obj = nullptr;
};

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTest, MoveRunsFromCurrentToTargetThenEnds) {
    obj->set_position({1, 1, 1});
    auto t = tween::move_to(*obj, make_params({"x", 3, "y", 5, "z", -1, "time", 1}));
    EXPECT_EQ(t->from(), (Vec3{1, 1, 1})) << "starts from where the object is";
    // With no ease named the motion is linear, so half the time gives half the way on each axis: 1
    // + (3 - 1) * 0.5 = 2 for x.
    run(0.5f);
    expect_near(obj->position(), {2, 3, 0});
    run(0.5f);
    expect_near(obj->position(), {3, 5, -1});
    EXPECT_FALSE(t) << "a finished one-shot tween is removed";
    EXPECT_TRUE(tween::tweens_of(*obj).empty());
}

TEST_F(TweenTest, EaseIsReadByNameOrByValue) {
    auto by_name = tween::move_to(*obj, make_params({"x", 10, "time", 1, "easetype", "easeOutBounce"}));
    engine::Object* other = eng.create_object("other");
    tween::move_to(*other, make_params({"x", 10, "time", 1, "EASETYPE", tween::Ease::ease_out_bounce}));
    run(0.5f);
    // Out-bounce at half time is 0.765625, here times a distance of 10.
    EXPECT_NEAR(obj->position().x, 7.65625f, 1e-4f);
    EXPECT_NEAR(other->position().x, 7.65625f, 1e-4f);
}

TEST_F(TweenTest, AxesLeftOutKeepTheirValue) {
    obj->set_local_scale({2, 2, 2});
    tween::scale_to(*obj, make_params({"y", 4, "time", 1}));
    run(1.0f);
    expect_near(obj->local_scale(), {2, 4, 2});
}

// Under a parent at x = 10, a local target of 1 ends at world x 11, while a world target of 1 ends
// at 1 whatever the parent's position.
TEST_F(TweenTest, LocalAndWorldSpace) {
    engine::Object* parent = eng.create_object("parent");
    parent->set_position({10, 0, 0});
    obj->set_parent(parent, false);
    engine::Object* twin = eng.create_object("twin", parent);
    tween::move_to(*obj, make_params({"x", 1, "time", 1, "islocal", true}));
    tween::move_to(*twin, make_params({"x", 1, "time", 1, "islocal", false}));
    run(1.0f);
    expect_near(obj->position(), {11, 0, 0});
    expect_near(twin->position(), {1, 0, 0});
}

TEST_F(TweenTest, RealTimeTweensRunWhileTimeStandsStill) {
    engine::Object* scaled = eng.create_object("scaled");
    tween::move_to(*obj, make_params({"x", 1, "time", 1, "ignoretimescale", true}));
    tween::move_to(*scaled, make_params({"x", 1, "time", 1}));
    // The scale is changed after both tweens have started, so it must be applied frame by frame.
    // After 0.5 s at scale 0 only obj has moved; the next 1 s at scale 0.5 gives the scaled tween
    // 0.5 s of progress.
    eng.set_time_scale(0);
    run(0.5f);
    EXPECT_NEAR(obj->position().x, 0.5f, 1e-4f);
    EXPECT_EQ(scaled->position().x, 0.0f);
    eng.set_time_scale(0.5f);
    run(1.0f);
    EXPECT_NEAR(obj->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(scaled->position().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Row {
        const char* loop;
        float at;  // seconds after start
        float x;
    };
    // Linear 0 -> 4 over 1 s.
    const Row rows[] = {
        {"none", 0.5f, 2},     {"none", 1.5f, 4},     {"none", 3.0f, 4},
        {"loop", 0.5f, 2},     {"loop", 1.25f, 1},    {"loop", 2.75f, 3},
        {"pingPong", 0.5f, 2}, {"pingPong", 1.25f, 3}, {"pingPong", 1.75f, 1},
        {"pingPong", 2.25f, 1},
    };
    // For "loop", 2.75 s is 0.75 into the third cycle, so x is 3. For "pingPong", 1.25 s is 0.25
    // into the way back, so x is 4 - 1 = 3, and 2.25 s is on the way out again at 1.
    for (const Row& r : rows) {
        engine::Object* o = eng.create_object("looper");
        tween::move_to(*o, make_params({"x", 4, "time", 1, "looptype", r.loop}));
        run(r.at);
        EXPECT_NEAR(o->position().x, r.x, 1e-4f) << r.loop << " at " << r.at;
        // Only a one-shot tween past its 1 s is gone from the list; looping ones stay until
        // removed.
        EXPECT_EQ(tween::tweens_of(*o).size(), std::string(r.loop) == "none" && r.at >= 1 ? 0u : 1u);
        eng.destroy(o);
    }
}

TEST_F(TweenTest, PingPongPlaysTheEaseBackwardsOnTheWayBack) {
    tween::move_to(*obj, make_params({"x", 1, "time", 1, "easetype", "easeInBack", "looptype", "pingPong"}));
    run(0.25f);
    float going = obj->position().x;
    // At 1.75 s the ease is evaluated at 0.25 again. Starting the ease afresh from the far end
    // would give 1 - ease(0.75), about 0.82, instead of the small dip below zero.
    run(1.5f);  // 0.75 s into the way back: the mirror of 0.25 s on the way out
    EXPECT_NEAR(obj->position().x, going, 1e-4f);
    EXPECT_LT(going, 0.0f) << "in-back dips below the start first";
}

// On the tween's clock, cycle 1 ends at 1.0 s and its pause at 1.5 s, so 1.75 s is a quarter into
// cycle 2. Cycle 2 ends at 2.5 s; the delay is raised at 2.75 s, which moves the end of that pause
// from 3.0 s to 3.5 s.
TEST_F(TweenTest, DelayPausesBeforeEveryLaterCycleAndMayChangeWhileRunning) {
    auto t = tween::move_to(*obj, make_params({"x", 4, "time", 1, "looptype", "loop"}));
    run(0.5f);
    t->set_delay(0.5f);  // first cycle already under way: it is not held up
    run(0.5f);
    EXPECT_NEAR(obj->position().x, 4, 1e-4f);
    run(0.25f);
    EXPECT_TRUE(t->pausing());
    EXPECT_NEAR(obj->position().x, 4, 1e-4f) << "the pause holds the value the cycle ended on";
    run(0.5f);  // 0.25 s into cycle 2
    EXPECT_FALSE(t->pausing());
    EXPECT_NEAR(obj->position().x, 1, 1e-4f);
    // Lengthened while in the next pause: the pause runs to the new value from its start.
    run(0.75f + 0.25f);
    ASSERT_TRUE(t->pausing());
    t->set_delay(1.0f);
    run(0.5f);
    EXPECT_TRUE(t->pausing());
    run(1.0f);  // the pause ends at 3.5 s; now 0.75 s into cycle 3
    EXPECT_NEAR(obj->position().x, 3, 1e-4f);
    EXPECT_EQ(t->cycles_done(), 2);
}

TEST_F(TweenTest, DelayKeyHoldsTheFirstCycleAndReadsTheStartWhenItEnds) {
    tween::move_to(*obj, make_params({"x", 4, "time", 1, "delay", 0.5f}));
    run(0.25f);
    obj->set_position({2, 0, 0});  // moved by someone else during the delay
    // The first 0.25 s uses up the delay, then half the cycle goes from 2 to 4 and gives 3. A
    // start read at creation would have given 2.
    run(0.25f + 0.5f);
    EXPECT_NEAR(obj->position().x, 3, 1e-4f);
}

// A vector is taken as Euler angles and an object lends its own rotation. Other values, here a
// number and an empty reference, leave the target at the rotation the object already has, yet the
// tween still lasts its full time.
TEST_F(TweenTest, RotationEntryRule) {
    engine::Object* model = eng.create_object("model");
    model->set_euler_angles({0, 90, 0});
    struct Row {
        const char* what;
        tween::Value rotation;
        Vec3 end;
    };
    const Row rows[] = {
        {"vector", Vec3{0, 45, 0}, {0, 45, 0}},
        {"object", engine::Ref<engine::Object>(model), {0, 90, 0}},
        {"number", 360, {0, 0, 30}},
        {"destroyed object", engine::Ref<engine::Object>(), {0, 0, 30}},
    };
    for (const Row& r : rows) {
        engine::Object* o = eng.create_object("spinner");
        o->set_euler_angles({0, 0, 30});
        // "x" "y" "z" are never read once "rotation" is there.
        auto t = tween::rotate_to(*o, make_params({"x", 80, "y", 80, "z", 80, "rotation", r.rotation,
                                                   "time", 1}));
        run(0.5f);
        EXPECT_TRUE(t) << r.what << ": runs for its whole time";
        run(0.5f);
        EXPECT_FALSE(t) << r.what;
        // Compares the angle between rotations because different Euler triples can describe the
        // same one.
        EXPECT_LT(engine::angle_between(o->rotation(), engine::Quat::euler(r.end)), 0.01f) << r.what;
    }
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    obj->set_euler_angles({0, 0, 350});
    tween::rotate_to(*obj, make_params({"z", 0, "time", 1}));
    // From 350 to 0 is 10 degrees going up through 360, so half-way is 355; the long way down
    // would pass 175.
    run(0.5f);
    EXPECT_NEAR(obj->euler_angles().z, 355, 1e-2f);
}

TEST_F(TweenTest, ListingKindsAndRemovingTheFirst) {
    tween::scale_to(*obj, make_params({"x", 2}));
    tween::move_to(*obj, make_params({"x", 2}));
    auto rot = tween::rotate_to(*obj, make_params({"z", 20}));
    auto list = tween::tweens_of(*obj);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->type(), "scale");
    EXPECT_EQ(list[1]->type(), "move");
    EXPECT_EQ(list[2]->type(), "rotate");

    // The list is in order of creation, so the scale tween goes first. The others were given no
    // time, and the checks after run(1.0f) rely on the default lasting no longer than 1 s.
    EXPECT_TRUE(tween::remove_first_tween(*obj));
    EXPECT_FALSE(list[0]) << "handle of a removed tween is empty";
    run(1.0f);
    EXPECT_EQ(obj->local_scale(), Vec3::one()) << "removed tween no longer writes";
    EXPECT_FALSE(tween::remove_first_tween(*obj));
    EXPECT_FALSE(rot);
}

TEST_F(TweenTest, SecondTweenOfAKindTakesOverTheFirst) {
    auto first = tween::move_to(*obj, make_params({"x", 4, "time", 1, "looptype", "loop"}));
    first->set_delay(2);
    run(0.5f);
    // The takeover starts at 2 and heads for -2, so 0.5 s later x is 0. The loop setting is
    // dropped along with the delay, which is why the shared handle is empty after the full second.
    auto second = tween::move_to(*obj, make_params({"x", -2, "time", 1}));
    EXPECT_EQ(first.get(), second.get()) << "same tween, handle kept";
    EXPECT_EQ(tween::tweens_of(*obj).size(), 1u);
    EXPECT_EQ(second->delay(), 0.0f) << "settings are the new ones";
    run(0.5f);
    EXPECT_NEAR(obj->position().x, 0, 1e-4f) << "from where the first left it (2) toward -2";
    run(0.5f);
    EXPECT_FALSE(first);
}

TEST_F(TweenTest, InactiveObjectsHoldTheirTweensAndDestroyedOnesDropThem) {
    auto t = tween::move_to(*obj, make_params({"x", 1, "time", 1}));
    run(0.25f);
    // The inactive second adds no progress: 0.25 s before it and 0.25 s after it make 0.5.
    obj->set_active(false);
    run(1.0f);
    EXPECT_NEAR(obj->position().x, 0.25f, 1e-4f);
    obj->set_active(true);
    run(0.25f);
    EXPECT_NEAR(obj->position().x, 0.5f, 1e-4f);
    eng.destroy(obj);
    // One more frame runs after the destroy before the handle is expected to be empty.
    eng.tick(k_frame);
    EXPECT_FALSE(t);
}

TEST_F(TweenTest, ZeroOrNegativeTimeEndsAtTheTargetWithoutSpinning) {
    engine::Object* looper = eng.create_object("looper");
    tween::move_to(*obj, make_params({"x", 3, "time", -1}));
    // A looping tween with cycles of no length must not try to fit endless cycles into one frame;
    // this test would then never return.
    tween::scale_to(*looper, make_params({"x", 3, "time", 0, "looptype", "loop"}));
    run(k_frame * 2);
    EXPECT_EQ(obj->position().x, 3.0f);
    EXPECT_TRUE(tween::tweens_of(*obj).empty());
    EXPECT_EQ(looper->local_scale().x, 3.0f);
}

}  // namespace
