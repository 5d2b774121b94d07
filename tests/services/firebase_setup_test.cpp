/*
 * Runs FirebaseSetup against an engine with the analytics kit and a network system whose
 * reachability is forced, and checks what it does with each outcome of the dependency check. The
 * first tick starts the component, which launches the check; before that dependency_check() is
 * empty. The check finishes in its own time, so the tests wait on its task before they read the
 * flag, the app pointer or the log. The level event test needs neither tick nor check, as it calls
 * the method directly and reads the events the kit recorded.
 */
#include "services/firebase_setup.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/net_system.h"

namespace {

using analytics::DependencyStatus;

// The kit and the network are installed before the component is added, and no frame has run when
// the constructor returns. The engine owns everything here; kit and setup are plain pointers into
// it.
struct Fixture {
    explicit Fixture(analytics::Settings settings = {},
                     engine::net::ReachabilityMode reach = engine::net::ReachabilityMode::force_online) {
        kit = engine.add_system(std::make_unique<analytics::Analytics>(settings));
        engine::net::NetSettings net;
        net.reachability = reach;
        engine::net::install_net(engine, net);
        setup = engine.create_object("Firebase")->add_component<FirebaseSetup>();
    }
    engine::Engine engine;
    analytics::Analytics* kit = nullptr;
    FirebaseSetup* setup = nullptr;
};

TEST(FirebaseSetup, StartsTheKitWhenTheCheckReportsAvailable) {
    engine::LogCapture log;
    Fixture f;
    EXPECT_FALSE(f.setup->dependency_check()) << "nothing happens before the component starts";
    f.engine.tick(1.0f / 60);
    ASSERT_TRUE(f.setup->dependency_check());
    f.setup->dependency_check()->wait();
    EXPECT_TRUE(f.setup->isFirebaseInitialized.load());
    EXPECT_NE(f.setup->app.load(), nullptr);
    // The component must hold the kit's shared default instance, not an app of its own.
    EXPECT_EQ(f.setup->app.load(), f.kit->default_instance());
    EXPECT_EQ(log.count("Firebase Messaging Initialized"), 1);
    EXPECT_EQ(log.count("Could not resolve"), 0);
}

TEST(FirebaseSetup, OtherOutcomesLeaveItUninitialised) {
    struct Row {
        analytics::CheckOutcome outcome;
        DependencyStatus status;
        int error_lines;
        const char* line;
    };
    // The status counts just when the check completed. The faulted and cancelled rows carry
    // "available" on purpose: the component must not start the kit on it, and it logs no error for
    // them either.
    const Row rows[] = {
        {analytics::CheckOutcome::completed, DependencyStatus::unavailable_missing, 1,
         "Could not resolve all Firebase dependencies: unavailable_missing"},
        {analytics::CheckOutcome::completed, DependencyStatus::unavailable_updating, 1,
         "Could not resolve all Firebase dependencies: unavailable_updating"},
        {analytics::CheckOutcome::faulted, DependencyStatus::available, 0, ""},
        {analytics::CheckOutcome::cancelled, DependencyStatus::available, 0, ""},
    };
    for (const Row& row : rows) {
        engine::LogCapture log;
        analytics::Settings s;
        s.check_outcome = row.outcome;
        s.dependency_status = row.status;
        // A short delay keeps the check from being finished at once, so the wait below has
        // something to wait for.
        s.check_delay_ms = 2;
        Fixture f(s);
        f.engine.tick(1.0f / 60);
        f.setup->dependency_check()->wait();
        EXPECT_FALSE(f.setup->isFirebaseInitialized.load());
        EXPECT_EQ(f.setup->app.load(), nullptr);
        EXPECT_FALSE(f.kit->app_created());
        EXPECT_EQ(log.count("Could not resolve all Firebase dependencies"), row.error_lines);
        // The last captured line is looked at just where one is expected, since a row without
        // errors may have captured nothing.
        if (row.error_lines > 0) {
            ASSERT_EQ(log.lines().back().level, engine::LogLevel::error);
            EXPECT_EQ(log.lines().back().text, row.line);
        }
        EXPECT_FALSE(log.contains("Firebase Messaging Initialized"));
    }
}

TEST(FirebaseSetup, MyLevelEventRecordsSixEventsOnlineAndThreeOffline) {
    using engine::net::ReachabilityMode;
    const std::string ls(analytics::event_level_start);
    // The offline list equals the last three entries of the online list, so being online adds the
    // first three events and leaves the rest unchanged.
    const std::pair<ReachabilityMode, std::vector<std::string>> rows[] = {
        {ReachabilityMode::force_online,
         {ls, "MyLevel:LevelTest1=1", "GameStart", "MyLevel:LevelTest1=1", "GameStart", ls}},
        {ReachabilityMode::force_offline, {"MyLevel:LevelTest1=1", "GameStart", ls}},
    };
    for (const auto& [mode, expected] : rows) {
        Fixture f({}, mode);
        f.setup->MyLevelEvent();
        std::vector<std::string> got;
        for (const auto& e : f.kit->events()) {
            // Flattens an event to one string for comparing: MyLevel with parameter LevelTest1 and
            // value 1 becomes "MyLevel:LevelTest1=1". An event without a parameter is its bare
            // name.
            got.push_back(e.parameter.empty() ? e.name
                                              : e.name + ":" + e.parameter + "=" + std::to_string(e.value));
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(FirebaseSetup, DestroyedWhileTheCheckRunsWaitsForIt) {
    analytics::Settings s;
    s.check_delay_ms = 30;
    Fixture f(s);
    f.engine.tick(1.0f / 60);
    // The task is held separately because setup points to a destroyed component after the next
    // tick.
    auto task = f.setup->dependency_check();
    f.engine.destroy(&f.setup->object());
    f.engine.tick(1.0f / 60);  // the component goes; its destructor waits for the check
    EXPECT_TRUE(task->is_completed());
    // The work that follows the check has finished too, so it did not run on a component that was
    // already gone.
    EXPECT_TRUE(f.kit->app_created());
}

}  // namespace
