/*
 * Collects tasks from several threads and runs them in posting order on the draining thread.
 */
#include "engine/core/dispatcher.h"

namespace engine {

void Dispatcher::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

int Dispatcher::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Runs unlocked, so a task can post again without deadlock.
    for (auto& fn : batch) fn();
    return static_cast<int>(batch.size());
}

bool Dispatcher::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

}  // namespace engine
