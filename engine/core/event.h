// Event: the listeners of a UI control (a button's click, a slider's change). Persistent
// listeners come from scene data and stay; run-time listeners are added and removed by code,
// and remove_all_listeners() clears only those.
#pragma once
#include <any>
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
    // `note` says what the listener was made from (for tools that save scenes); any value.
    void add_persistent(Listener fn, std::any note = {}) {
        persistent_.push_back(std::move(fn));
        notes_.push_back(std::move(note));
    }
    size_t persistent_count() const { return persistent_.size(); }
    const std::vector<std::any>& persistent_notes() const { return notes_; }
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
    std::vector<std::any> notes_;  // one per persistent listener
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;
};

using Event = EventOf<>;

}  // namespace engine
