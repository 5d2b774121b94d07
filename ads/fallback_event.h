// A fallback event: a static multicast list of "load the next tier" callbacks. Adding appends
// one entry even when an equal one is present; removing takes out the last equal entry, or
// nothing. The list is immutable once installed: add and remove build a new one and swap it in
// with a compare-and-swap, so raising reads one consistent list without a lock.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "ads/mediation_handler.h"
#include "engine/core/ref.h"

// One subscribed callback: a load operation (virtual, so the call reaches the override) on a
// handler. Equal entries name the same handler and operation.
struct FallbackEntry {
    engine::Ref<MediationHandler> target;
    void (MediationHandler::*operation)() = nullptr;
    const MediationHandler* key = nullptr;  // identity, kept after the target is gone

    FallbackEntry() = default;
    FallbackEntry(MediationHandler* t, void (MediationHandler::*op)()) : target(t), operation(op), key(t) {}
    bool operator==(const FallbackEntry& o) const { return key == o.key && operation == o.operation; }
};

class FallbackEvent {
public:
    using List = std::vector<FallbackEntry>;

    void add(const FallbackEntry& e) {
        update([&](List& l) { l.push_back(e); });
    }
    void remove(const FallbackEntry& e) {
        update([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                if (*it == e) {
                    l.erase(std::next(it).base());
                    return;
                }
        });
    }
    // Calls every entry in subscription order; entries whose handler is gone are skipped.
    void raise() const {
        auto list = list_.load();
        if (!list) return;
        for (const FallbackEntry& e : *list)
            if (MediationHandler* t = e.target.get()) (t->*e.operation)();
    }
    bool has_entries() const { return count() > 0; }
    std::size_t count() const {
        auto list = list_.load();
        return list ? list->size() : 0;
    }
    // Drops entries of one handler (it is going away).
    void remove_all_of(const MediationHandler* handler) {
        update([&](List& l) { std::erase_if(l, [&](const FallbackEntry& e) { return e.key == handler; }); });
    }
    void clear() { list_.store(nullptr); }

private:
    template <class F>
    void update(F&& change) {
        auto old = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(old ? *old : List{});
            change(*next);
            std::shared_ptr<const List> fresh = std::move(next);
            if (list_.compare_exchange_weak(old, fresh)) return;
        }
    }
    std::atomic<std::shared_ptr<const List>> list_;
};
