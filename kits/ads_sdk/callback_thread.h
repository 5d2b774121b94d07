// The SDK's own thread: every callback of the SDK runs here, at its due time on the SDK clock.
// The clock is the wall clock, or a manual clock that the host advances (headless runs and
// tests use it, so latencies follow the simulated frame clock and stay deterministic).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace ads_sdk {

enum class ClockMode { real, manual };

class CallbackThread {
public:
    explicit CallbackThread(ClockMode mode);
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    ClockMode mode() const { return mode_; }
    // SDK seconds since the thread started.
    double now() const;
    // Runs `fn` on the thread once `delay` SDK seconds have passed; tasks due at the same time
    // run in the order they were posted.
    void post_after(double delay, std::function<void()> fn);
    // Manual clock only: moves the clock on and wakes the thread.
    void advance(double seconds);
    // Blocks until no task is due and none is running (tasks due later stay queued), or until
    // `timeout` wall-clock seconds passed. Returns whether it became idle.
    bool wait_idle(double timeout);
    // Tasks still queued, due or not.
    std::size_t pending() const;
    // True when called on the SDK thread itself.
    bool on_thread() const;
    // Stops the thread and drops the tasks not yet run; later posts are ignored. Idempotent;
    // must not be called on the thread itself.
    void shutdown();

private:
    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
        bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    double now_locked() const;
    void run();

    const ClockMode mode_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> tasks_;
    std::uint64_t next_seq_ = 0;
    double manual_now_ = 0;
    bool running_task_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace ads_sdk
