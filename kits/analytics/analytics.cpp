/*
 * Runs dependency checks on threads of their own, creates the app object on first use and records
 * events. A check fills in a shared DependencyTask, runs the caller's continuation and then
 * releases those blocked in wait(). Both log_event() forms end in record(), which keeps the event
 * in memory, appends a JSON line to the events file if a path is set, and writes a log line. One
 * mutex in Analytics guards the app, the event list and the thread list, while each task has its
 * own.
 */
#include "kits/analytics/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/log.h"

namespace analytics {

namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 7> status_names{{
    {DependencyStatus::available, "available"},
    {DependencyStatus::unavailable_disabled, "unavailable_disabled"},
    {DependencyStatus::unavailable_invalid, "unavailable_invalid"},
    {DependencyStatus::unavailable_missing, "unavailable_missing"},
    {DependencyStatus::unavailable_permission, "unavailable_permission"},
    {DependencyStatus::unavailable_updating, "unavailable_updating"},
    {DependencyStatus::unavailable_other, "unavailable_other"},
}};

}  // namespace

// Linear search of the shared table; a value outside the enum falls through to the text of
// unavailable_other.
std::string_view status_name(DependencyStatus status) {
    for (const auto& [s, name] : status_names)
        if (s == status) return name;
    return "unavailable_other";
}

std::optional<DependencyStatus> status_from_name(std::string_view name) {
    for (const auto& [s, n] : status_names)
        if (n == name) return s;
    return std::nullopt;
}

// outcome_ starts as completed, so without the test of done_ a check still running would read as
// completed.
bool DependencyTask::is_completed() const {
    std::lock_guard lock(mutex_);
    return done_ && outcome_ == CheckOutcome::completed;
}

bool DependencyTask::is_faulted() const {
    std::lock_guard lock(mutex_);
    return done_ && outcome_ == CheckOutcome::faulted;
}

bool DependencyTask::is_cancelled() const {
    std::lock_guard lock(mutex_);
    return done_ && outcome_ == CheckOutcome::cancelled;
}

std::optional<DependencyStatus> DependencyTask::result() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Waits for continuation_done_ and not for done_, so whatever the continuation changed is in place
// when this returns. Calling it from inside the continuation would block for good, because the
// flag is set after the continuation returns.
void DependencyTask::wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return continuation_done_; });
}

// Sets all three fields under one lock, so a reader cannot see done_ with an old outcome. A status
// passed along with a faulted or cancelled outcome is dropped. No waiter is woken here, since
// wait() depends on the later flag.
void DependencyTask::finish(CheckOutcome outcome, std::optional<DependencyStatus> status) {
    std::lock_guard lock(mutex_);
    done_ = true;
    outcome_ = outcome;
    status_ = outcome == CheckOutcome::completed ? status : std::nullopt;
}

void DependencyTask::set_continuation_done() {
    {
        std::lock_guard lock(mutex_);
        continuation_done_ = true;
    }
    cv_.notify_all();
}

Analytics::Analytics(Settings settings) : settings_(std::move(settings)) {}

Analytics::~Analytics() {
    // Joining comes before the members are destroyed, and a std::thread that is still joinable
    // when destroyed ends the program.
    for (auto& t : checks_) t.join();
}

std::shared_ptr<DependencyTask> Analytics::check_and_fix_dependencies_async(Continuation then) {
    auto task = std::make_shared<DependencyTask>();
    // The thread works on this copy and on the shared task, so it touches neither the Analytics
    // object nor its mutex.
    const Settings s = settings_;
    std::lock_guard lock(mutex_);
    checks_.emplace_back([task, s, then = std::move(then)] {
        if (s.check_delay_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(s.check_delay_ms));
        }
        // The result has to be stored before the continuation runs, because the continuation reads
        // it from the task.
        task->finish(s.check_outcome, s.dependency_status);
        if (then) then(*task);
        task->set_continuation_done();
    });
    return task;
}

// The lock covers both the test and the creation, so two threads calling at once get the same App.
// Analytics keeps ownership of the returned pointer.
App* Analytics::default_instance() {
    std::lock_guard lock(mutex_);
    if (!app_) {
        app_ = std::make_unique<App>(AppOptions{});
        engine::log_info("Analytics: app " + app_->name() + " started");
    }
    return app_.get();
}

bool Analytics::app_created() const {
    std::lock_guard lock(mutex_);
    return app_ != nullptr;
}

void Analytics::log_event(std::string_view name) { record(Event{std::string(name), {}, 0}); }

void Analytics::log_event(std::string_view name, std::string_view parameter, std::int64_t value) {
    record(Event{std::string(name), std::string(parameter), value});
}

std::vector<Event> Analytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::string Analytics::to_json_line(const Event& event) {
    nlohmann::json j;
    j["event"] = event.name;
    if (!event.parameter.empty()) {
        j["param"] = event.parameter;
        j["value"] = event.value;
    }
    // Replace, not throw, on invalid UTF-8: an event name must never take the game down.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The log text and the JSON line are built first, because the event is moved into the list
// afterwards.
void Analytics::record(Event event) {
    std::string text = "Analytics: event " + event.name;
    if (!event.parameter.empty()) text += " " + event.parameter + "=" + std::to_string(event.value);
    const std::string line = to_json_line(event) + "\n";
    {
        // Holding the lock across the file write keeps the lines of the file in the order of
        // events_. A failed write costs only the line in the file: the event stays in the list and
        // is still logged.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        if (!settings_.events_path.empty()) {
            // O_APPEND with a single write keeps every line whole.
            const int fd = ::open(settings_.events_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            bool written = false;
            if (fd >= 0) {
                written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
                ::close(fd);
            }
            if (!written) engine::log_error("Analytics: could not write " + settings_.events_path);
        }
    }
    engine::log_info(text);
}

}  // namespace analytics

namespace analytics {

// Both "data" and "data/" give "data/analytics_events.jsonl". An empty folder leaves the path
// empty, which turns the file off.
Settings default_settings(const std::string& data_dir) {
    Settings s;
    if (!data_dir.empty()) {
        s.events_path = data_dir;
        if (s.events_path.back() != '/') s.events_path.push_back('/');
        s.events_path += events_file_name;
    }
    return s;
}

}  // namespace analytics
