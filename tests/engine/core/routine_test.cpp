/*
 * Drives an engine by hand, frame by frame, and checks when coroutines on a component resume,
 * finish or are ended. Host's routine bodies append to its events list as they get through their
 * waits; the tests then compare that list, or the engine's routine count, with what the ticks so
 * far should give. The clock moves by the lengths passed to tick and run_for, so nothing sleeps.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> events;

    Routine Waits(float scaled, float real) {
        co_await wait_seconds(scaled);
        // Logs unscaled time in tenths of a second. Adding 0.5 before the cut to int rounds it, so
        // 1.99999 s gives 20, not 19.
        events.push_back("scaled@" + std::to_string(static_cast<int>(engine().time().unscaled_time * 10 + 0.5)));
        co_await wait_realtime(real);
        events.push_back("real@" + std::to_string(static_cast<int>(engine().time().unscaled_time * 10 + 0.5)));
    }
    Routine Producer() {
        co_yield 1;
        co_yield std::string("last");
    }
    Routine Consumer() {
        // The co_await hands back what Producer yielded last; the cast would throw if that were
        // still the int 1.
        std::any v = co_await Producer();
        events.push_back(std::any_cast<std::string>(v));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            events.push_back("frame" + std::to_string(engine().time().frame_count));
            co_await next_frame();
        }
    }
    Routine Forever() {
        for (;;) co_await wait_seconds(1);
    }
    Routine StopsItself() {
        events.push_back("before");
        stop_routine("self");
        co_await next_frame();
        events.push_back("after");  // never reached
    }
};

// The zero-length tick uses up the first frame without moving the clock, so the times the tests
// expect count from 0.
Host* make_host(Engine& e) {
    Host* h = e.create_object("host")->add_component<Host>();
    e.tick(0);
    return h;
}

}  // namespace

TEST(Routines, ScaledWaitsFollowTimeScaleAndRealTimeWaitsDoNot) {
    Engine e;
    Host* h = make_host(e);
    h->start_routine("w", h->Waits(1.0f, 2.0f));
    e.run_for(0.5, 0.1f);
    e.set_time_scale(0.0001f);  // a paused level
    e.run_for(1.0, 0.1f);
    EXPECT_TRUE(h->events.empty()) << "scaled time barely moves while paused";
    e.set_time_scale(1);
    e.run_for(0.5, 0.1f);
    ASSERT_EQ(h->events.size(), 1u);
    // Scaled time is 0.5 + 1.0 * 0.0001 + 0.5, just past the 1 s wait, while unscaled time is 0.5
    // + 1.0 + 0.5 = 2.0 s. The 2 s real-time wait starts there and so ends at 4.0 s.
    EXPECT_EQ(h->events[0], "scaled@20");
    e.set_time_scale(0.0001f);
    e.run_for(2.0, 0.1f);
    ASSERT_EQ(h->events.size(), 2u) << "a real-time wait runs while the game is paused";
    EXPECT_EQ(h->events[1], "real@40");
}

TEST(Routines, AwaitingAnotherRoutineGivesItsLastValue) {
    Engine e;
    Host* h = make_host(e);
    h->start_routine("c", h->Consumer());
    for (int i = 0; i < 4; ++i) e.tick(0.01f);
    EXPECT_EQ(h->events, (std::vector<std::string>{"last"}));
    EXPECT_FALSE(h->is_routine_running("c"));
}

TEST(Routines, NextFrameWaitsExactlyOneFrame) {
    Engine e;
    Host* h = make_host(e);
    e.tick(0.01f);  // frame 2
    h->start_routine("f", h->Frames());
    for (int i = 0; i < 3; ++i) e.tick(0.01f);
    EXPECT_EQ(h->events, (std::vector<std::string>{"frame2", "frame3", "frame4"}));
}

TEST(Routines, StopByNameDeactivationAndDestroyEndRoutines) {
    Engine e;
    Host* h = make_host(e);
    h->start_routine("a", h->Forever());
    h->start_routine("a", h->Forever());
    h->start_routine("b", h->Forever());
    EXPECT_EQ(e.routines().count(), 3u);
    // Two routines share the name "a" and one stop ends both, so 3 becomes 1.
    h->stop_routine("a");
    EXPECT_EQ(e.routines().count(), 1u);
    h->set_enabled(false);
    EXPECT_EQ(e.routines().count(), 1u) << "disabling a component keeps its routines";
    h->object().set_active(false);
    EXPECT_EQ(e.routines().count(), 0u) << "deactivating its object ends them";
    h->object().set_active(true);
    h->start_routine("x", h->Forever());
    EXPECT_EQ(e.routines().count(), 1u) << "active again, it runs routines again";
    e.destroy(&h->object());
    e.tick(0.01f);
    EXPECT_EQ(e.routines().count(), 0u);
}

TEST(Routines, ARoutineThatStopsItselfEndsSafely) {
    Engine e;
    Host* h = make_host(e);
    h->start_routine("self", h->StopsItself());
    e.tick(0.01f);
    e.tick(0.01f);
    EXPECT_EQ(h->events, (std::vector<std::string>{"before"}));
    EXPECT_EQ(e.routines().count(), 0u);
}

TEST(Routines, DelayedCallsRunOnceUnlessCancelled) {
    Engine e;
    Host* h = make_host(e);
    int fired = 0;
    h->invoke("SetAdTimmer", 0.05f, [&] { ++fired; });
    h->invoke("Other", 0.05f, [&] { fired += 10; });
    EXPECT_TRUE(h->is_invoking("Other"));
    // Had the cancelled call still run, fired would be 11; a call that repeated every 0.05 s would
    // also push it past 1.
    h->cancel_invoke("Other");
    e.run_for(0.2, 0.01f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(h->is_invoking("SetAdTimmer"));
}

TEST(Routines, ManyWaitingRoutinesWakeInOrder) {
    Engine e;
    Host* h = make_host(e);
    std::vector<int> order;
    // The coroutine reaches order through the lambda object, which must therefore outlive the
    // routines; i is a parameter and is copied into each coroutine's own frame.
    auto waiter = [&order](int i) -> Routine {
        // Number 0 waits 1.00 s and number 99 waits 0.01 s, so they wake in the reverse of their
        // starting order.
        co_await wait_seconds(0.01f * static_cast<float>(100 - i));
        order.push_back(i);
    };
    for (int i = 0; i < 100; ++i) h->start_routine("w", waiter(i));
    e.run_for(1.5, 0.005f);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], 99 - i);
}
