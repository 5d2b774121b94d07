// Timed routines: C++20 coroutines that run across frames.
//
//   engine::Routine Blink() {
//       co_await engine::wait_seconds(1.5f);    // scaled seconds
//       co_await engine::wait_realtime(3.0f);   // real-time seconds (runs while paused)
//       co_await engine::next_frame();
//       std::any v = co_await Download();       // runs another routine, gives what it last yielded
//       co_yield 42;                            // stores a value, waits one frame
//   }
//   start_routine("Blink", Blink());
//
// The scheduler keeps timed waits in two min-heaps (scaled and real time), so a frame in which
// nothing wakes costs two comparisons however many routines are waiting.
#pragma once
#include <any>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RoutineScheduler;
class Component;

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct YieldAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Declared so the promise is no aggregate: a member routine's promise would otherwise
        // be built from the routine's arguments (the object first), which cannot compile.
        promise_type() = default;
        std::any last_value;
        std::any child_result;
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        template <class T>
        YieldAwaiter yield_value(T&& value) {
            last_value = std::any(std::forward<T>(value));
            return {};
        }
    };

    // Awaiting a routine from inside another one runs it as a child and resumes the parent when
    // it ends, with the value it last yielded.
    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent_handle);
        std::any await_resume();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    ChildAwaiter operator co_await() && { return ChildAwaiter{release(), {}}; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct WaitSeconds {
    float seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(float scaled_seconds) { return {scaled_seconds, false}; }
inline WaitSeconds wait_realtime(float seconds) { return {seconds, true}; }
inline NextFrame next_frame() { return {}; }

// A started routine: the scheduler's slot and generation (0 = none).
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` at once; it runs until its first wait. `owner` may be null.
    RoutineId start(Component* owner, std::string name, Routine routine);
    bool running(RoutineId id) const;
    void stop(RoutineId id);
    // Stops every routine of `owner` named `name` (all of them when name is empty).
    void stop(Component* owner, std::string_view name);
    void stop_all(Component* owner);
    bool is_running(const Component* owner, std::string_view name) const;
    const std::string* name_of(RoutineId id) const;
    size_t count() const { return live_; }
    // Ends every routine without resuming it.
    void clear();

    // The clocks that waits started between ticks count from; set at the start of a frame.
    void set_clock(double scaled_now, double unscaled_now, int64_t frame);
    // Resumes what is due at these clocks; called once a frame, after set_clock.
    void tick();

    // For the awaiters.
    void wait_until_scaled(uint32_t slot, float seconds);
    void wait_until_realtime(uint32_t slot, float seconds);
    void wait_next_frame(uint32_t slot);
    bool start_child(uint32_t parent_slot, Routine::Handle child);

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;
        uint32_t generation = 0;
        uint32_t parent = 0;  // slot of the routine waiting for this one (0: none)
        uint32_t child = 0;   // slot of the routine this one waits for (0: none)
        bool running = false;
        bool stop_requested = false;
    };
    struct Timer {
        double at;
        uint64_t seq;
        uint32_t slot;
        uint32_t generation;
        int64_t frame;  // when the wait began
        bool operator>(const Timer& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using TimerHeap = std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>>;

    uint32_t allocate(Component* owner, std::string name, Routine::Handle h);
    void resume(uint32_t slot);
    void finish(uint32_t slot);
    void release_slot(uint32_t slot);
    void detach_owner(uint32_t slot);
    void drain_heap(TimerHeap& heap, double now);

    std::vector<Entry> entries_;  // slot 0 unused
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    TimerHeap scaled_, realtime_;
    std::vector<Timer> pending_scaled_, pending_realtime_;
    std::vector<Timer> next_frame_;
    uint64_t seq_ = 0;
    double scaled_now_ = 0, unscaled_now_ = 0;
    int64_t frame_ = 0;
};

}  // namespace engine
