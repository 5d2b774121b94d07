// A queue that any thread may post work to; the frame loop drains it on the main thread.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
public:
    void post(std::function<void()> fn);
    // Runs everything posted before the call; work posted while draining waits for the next drain.
    // Returns the number of tasks run.
    int drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
