/*
 * Checks that analytics events reach both the log and a file of JSON lines, and that the
 * dependency check and default app instance hold up across threads. The file tests point an
 * Analytics at a temporary directory, log events, then read the file back line by line. The
 * dependency test puts an outcome in Settings and compares what the callback and the waiting
 * caller see. Threads are joined, or the task waited for, before results are read.
 */
#include "kits/analytics/analytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using namespace analytics;

// The process id keeps simultaneous test runs out of each other's directories. Removing the path
// first matters because process ids get reused, and old events left there could upset the line
// counts.
fs::path temp_dir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(Analytics, EventsGoToLogAndJsonLinesFile) {
    const fs::path dir = temp_dir("analytics_events");
    engine::LogCapture log;
    {
        // The inner block ends the Analytics before the file is read, while the LogCapture outside
        // it can still be searched.
        Analytics a(default_settings(dir.string()));
        a.log_event(event_level_start);
        a.log_event("MyLevel", "LevelTest1", 1);
        // Both characters need escaping in JSON; a raw line break would split this event over two
        // lines, and parse would throw.
        a.log_event("Quote\"and\nnewline");
        ASSERT_EQ(a.events().size(), 3u);
        EXPECT_EQ(a.events()[1].parameter, "LevelTest1");
    }
    EXPECT_TRUE(log.contains("Analytics: event level_start"));
    EXPECT_TRUE(log.contains("Analytics: event MyLevel LevelTest1=1"));

    std::ifstream in(dir / events_file_name);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u) << "one line per event, even for a name holding a line break";
    EXPECT_EQ(lines[0], nlohmann::json({{"event", "level_start"}}));
    EXPECT_EQ(lines[1], nlohmann::json({{"event", "MyLevel"}, {"param", "LevelTest1"}, {"value", 1}}));
    EXPECT_EQ(lines[2]["event"], "Quote\"and\nnewline");
    fs::remove_all(dir);
}

TEST(Analytics, EventsFromManyThreadsStayWholeLines) {
    const fs::path dir = temp_dir("analytics_threads");
    Analytics a(default_settings(dir.string()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&a, t] {
            for (int i = 0; i < 50; ++i) a.log_event("E" + std::to_string(t), "i", i);
        });
    }
    for (auto& t : threads) t.join();
    std::ifstream in(dir / events_file_name);
    int count = 0;
    // The count goes up in the loop step, so 200 means 4 threads times 50 events with none lost or
    // split.
    for (std::string line; std::getline(in, line); ++count) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    EXPECT_EQ(count, 200);
    fs::remove_all(dir);
}

TEST(Analytics, DependencyCheckCompletesOnAnotherThreadWithTheConfiguredOutcome) {
    struct Row {
        CheckOutcome outcome;
        DependencyStatus status;
        std::optional<DependencyStatus> expected;
    };
    const Row rows[] = {
        {CheckOutcome::completed, DependencyStatus::available, DependencyStatus::available},
        {CheckOutcome::completed, DependencyStatus::unavailable_missing,
         DependencyStatus::unavailable_missing},
        {CheckOutcome::faulted, DependencyStatus::available, std::nullopt},
        {CheckOutcome::cancelled, DependencyStatus::available, std::nullopt},
    };
    for (const Row& row : rows) {
        Settings s;
        s.check_outcome = row.outcome;
        s.dependency_status = row.status;
        s.check_delay_ms = 5;
        Analytics a(s);
        std::atomic<bool> on_other_thread{false};
        const auto main_id = std::this_thread::get_id();
        // The callback refers to locals of this loop pass, so wait() must come before they go out
        // of scope. The flag is read straight after wait(), which therefore has to cover the
        // callback as well as the outcome.
        auto task = a.check_and_fix_dependencies_async([&](const DependencyTask& t) {
            on_other_thread = std::this_thread::get_id() != main_id;
            EXPECT_EQ(t.result(), row.expected);
        });
        task->wait();
        EXPECT_TRUE(on_other_thread.load());
        EXPECT_EQ(task->result(), row.expected);
        EXPECT_EQ(task->is_completed(), row.outcome == CheckOutcome::completed);
        EXPECT_EQ(task->is_faulted(), row.outcome == CheckOutcome::faulted);
        EXPECT_EQ(task->is_cancelled(), row.outcome == CheckOutcome::cancelled);
    }
}

TEST(Analytics, DefaultInstanceIsCreatedOnceAcrossThreads) {
    Analytics a;
    EXPECT_FALSE(a.app_created());
    // Each thread writes only its own slot, so the array needs no lock.
    App* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&a, &slot] { slot = a.default_instance(); });
    for (auto& t : threads) t.join();
    for (App* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(a.app_created());
}

TEST(Analytics, StatusNamesRoundTrip) {
    for (auto s : {DependencyStatus::available, DependencyStatus::unavailable_missing,
                   DependencyStatus::unavailable_updating, DependencyStatus::unavailable_other}) {
        EXPECT_EQ(status_from_name(status_name(s)), s);
    }
    EXPECT_FALSE(status_from_name("Available").has_value());
}

}  // namespace
