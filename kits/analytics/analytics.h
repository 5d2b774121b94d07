// The analytics and push-messaging kit: a stand-in for a mobile analytics SDK.
//
// - check_and_fix_dependencies_async(): completes on a task thread of its own with a
//   DependencyStatus (or no status, when the check itself faults or is cancelled); the
//   continuation runs on that thread.
// - default_instance(): the app object, created and started on first use (any thread).
// - log_event(): events with an optional integer parameter go to the log ("Analytics: ...")
//   and, one JSON object per line, to the events file in the data folder.
//
// One Analytics per engine, added as a system; game code finds it with
// engine.system<analytics::Analytics>(). Settings choose what the dependency check reports,
// so the failure path can be run on purpose.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace analytics {

// The SDK's predefined event names.
inline constexpr std::string_view event_level_start = "level_start";
inline constexpr std::string_view event_level_up = "level_up";
inline constexpr std::string_view event_level_end = "level_end";
inline constexpr std::string_view event_app_open = "app_open";

enum class DependencyStatus {
    available,
    unavailable_disabled,
    unavailable_invalid,
    unavailable_missing,
    unavailable_permission,
    unavailable_updating,
    unavailable_other,
};

std::string_view status_name(DependencyStatus status);
// The inverse of status_name; none for an unknown name.
std::optional<DependencyStatus> status_from_name(std::string_view name);

// How the asynchronous check ends.
enum class CheckOutcome { completed, faulted, cancelled };

struct Settings {
    std::string events_path;  // JSON-lines file; empty: events go to the log only
    DependencyStatus dependency_status = DependencyStatus::available;
    CheckOutcome check_outcome = CheckOutcome::completed;
    int check_delay_ms = 0;   // how long the check "takes" on its thread
};

// A running or finished dependency check.
class DependencyTask {
public:
    bool is_completed() const;
    bool is_faulted() const;
    bool is_cancelled() const;
    // The status; none while running or when the check faulted or was cancelled.
    std::optional<DependencyStatus> result() const;
    // Blocks until the check and its continuation have run.
    void wait() const;

    // For the kit.
    void finish(CheckOutcome outcome, std::optional<DependencyStatus> status);
    void set_continuation_done();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool done_ = false;
    bool continuation_done_ = false;
    CheckOutcome outcome_ = CheckOutcome::completed;
    std::optional<DependencyStatus> status_;
};

struct AppOptions {
    std::string name = "[DEFAULT]";
};

class App {
public:
    explicit App(AppOptions options) : options_(std::move(options)) {}
    const std::string& name() const { return options_.name; }

private:
    AppOptions options_;
};

struct Event {
    std::string name;
    std::string parameter;        // empty when the event has none
    std::int64_t value = 0;
};

class Analytics : public engine::System {
public:
    explicit Analytics(Settings settings = {});
    ~Analytics() override;  // waits for checks still running

    const Settings& settings() const { return settings_; }

    using Continuation = std::function<void(const DependencyTask&)>;
    std::shared_ptr<DependencyTask> check_and_fix_dependencies_async(Continuation then);

    // Created on first use; safe from any thread.
    App* default_instance();
    bool app_created() const;

    void log_event(std::string_view name);
    void log_event(std::string_view name, std::string_view parameter, std::int64_t value);

    // Every event recorded so far, in order.
    std::vector<Event> events() const;

    // One JSON object without a line break: {"event":..,"param":..,"value":..}.
    static std::string to_json_line(const Event& event);

private:
    void record(Event event);

    Settings settings_;
    mutable std::mutex mutex_;
    std::unique_ptr<App> app_;
    std::vector<Event> events_;
    std::vector<std::thread> checks_;
};

}  // namespace analytics

namespace analytics {

// Events file name inside the data folder.
inline constexpr std::string_view events_file_name = "analytics_events.jsonl";

// Settings for a run whose data folder is `data_dir`: the events file lives there.
Settings default_settings(const std::string& data_dir);

}  // namespace analytics
