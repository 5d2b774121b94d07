/*
 * Runs posted tasks one at a time on a single thread, earliest due time first. Posting, advancing
 * the manual clock and stopping change state under mutex_ and then signal wake_, which makes run()
 * look at the queue and clock again. run() signals idle_ when it finds nothing due, and
 * wait_idle() rechecks the same state itself.
 */
#include "kits/ads_sdk/callback_thread.h"

namespace ads_sdk {

// thread_ is the last member, so the mutex, queue and flags are already constructed when run()
// starts using them.
CallbackThread::CallbackThread(ClockMode mode)
    : mode_(mode), start_(std::chrono::steady_clock::now()), thread_([this] { run(); }) {}

CallbackThread::~CallbackThread() { shutdown(); }

void CallbackThread::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Leftover tasks are swapped out and destroyed after the mutex is released, so destructors of
    // their captures may call back into this object.
    decltype(tasks_) dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
    idle_.notify_all();
}

double CallbackThread::now_locked() const {
    if (mode_ == ClockMode::manual) return manual_now_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double CallbackThread::now() const {
    std::lock_guard lock(mutex_);
    return now_locked();
}

void CallbackThread::post_after(double delay, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        // A negative delay counts as zero. On a manual clock at 1.0, a delay of 0.5 gives due 1.5,
        // reached after two calls of advance(0.25).
        tasks_.push({now_locked() + (delay > 0 ? delay : 0), next_seq_++, std::move(fn)});
    }
    wake_.notify_all();
}

void CallbackThread::advance(double seconds) {
    if (mode_ != ClockMode::manual || seconds <= 0) return;
    {
        std::lock_guard lock(mutex_);
        manual_now_ += seconds;
    }
    wake_.notify_all();
}

bool CallbackThread::wait_idle(double timeout) {
    std::unique_lock lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
    for (;;) {
        if (stop_) return true;
        bool due = !tasks_.empty() && tasks_.top().due <= now_locked();
        if (!due && !running_task_) return true;
        // Real clock: a task may come due while we wait, so look again soon.
        auto step = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        if (idle_.wait_until(lock, std::min(deadline, step)) == std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

std::size_t CallbackThread::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + (running_task_ ? 1 : 0);
}

bool CallbackThread::on_thread() const { return std::this_thread::get_id() == thread_.get_id(); }

void CallbackThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_) return;
        if (tasks_.empty()) {
            idle_.notify_all();
            wake_.wait(lock);
            continue;
        }
        double now = now_locked();
        if (tasks_.top().due > now) {
            idle_.notify_all();
            if (mode_ == ClockMode::manual) {
                wake_.wait(lock);
            } else {
                wake_.wait_for(lock, std::chrono::duration<double>(tasks_.top().due - now));
            }
            continue;
        }
        // top() is const, hence the cast; moving out fn leaves due and seq intact, so pop() still
        // compares valid keys.
        Task task = std::move(const_cast<Task&>(tasks_.top()));
        tasks_.pop();
        running_task_ = true;
        // fn runs unlocked so that it can post further tasks; running_task_ keeps wait_idle() from
        // reporting idle meanwhile.
        lock.unlock();
        task.fn();
        task.fn = nullptr;  // release captures off the lock, before we report idle
        lock.lock();
        running_task_ = false;
    }
}

}  // namespace ads_sdk
