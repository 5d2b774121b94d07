// Event: the listeners of a UI control (a button's click, a slider's change). Persistent
// listeners come from scene data and stay; run-time listeners are added and removed by code,
// and remove_all_listeners() clears only those.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class EventOf {
public:
    using Listener = std::function<void(Args...)>;

    int add_listener(Listener fn) {
        int id = next_id_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    void remove_listener(int id) {
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    void remove_all_listeners() { listeners_.clear(); }
    void add_persistent(Listener fn) { persistent_.push_back(std::move(fn)); }
    size_t persistent_count() const { return persistent_.size(); }
    size_t listener_count() const { return listeners_.size(); }

    // Persistent listeners first, in scene order, then run-time ones in the order added.
    // A listener that adds or removes listeners affects the next invoke, not this one.
    void invoke(Args... args) const {
        auto persistent = persistent_;
        auto listeners = listeners_;
        for (auto& fn : persistent) fn(args...);
        for (auto& [id, fn] : listeners) fn(args...);
    }

private:
    std::vector<Listener> persistent_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

using Event = EventOf<>;

}  // namespace engine
