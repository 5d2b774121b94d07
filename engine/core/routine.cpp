/*
 * Runs coroutines in numbered slots: a start puts a handle in a slot and resumes it, its awaiters
 * file a timer under that slot, and tick resumes the slots whose timers are due. When a coroutine
 * ends or is stopped, finish frees the slot and hands its last value to a waiting parent. A stop
 * leaves timers in place; each carries the slot's generation, which release_slot advances, so a
 * stale one is dropped when it comes up. Waits are stamped with the frame number, so set_clock
 * must come before tick.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine {

void Routine::YieldAwaiter::await_suspend(Handle h) const {
    h.promise().scheduler->wait_next_frame(h.promise().slot);
}

bool Routine::ChildAwaiter::await_suspend(Handle parent_handle) {
    parent = parent_handle;
    auto& p = parent_handle.promise();
    Handle c = child;
    // The scheduler owns the frame from here on and destroys it, so the awaiter lets go of its
    // handle.
    child = {};
    return p.scheduler->start_child(p.slot, c);
}

std::any Routine::ChildAwaiter::await_resume() {
    // No parent was recorded when the awaited Routine was empty, since await_ready then skips
    // await_suspend.
    if (!parent) return {};
    return std::move(parent.promise().child_result);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    if (realtime)
        p.scheduler->wait_until_realtime(p.slot, seconds);
    else
        p.scheduler->wait_until_scaled(p.slot, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->wait_next_frame(h.promise().slot);
}

RoutineScheduler::RoutineScheduler() { entries_.emplace_back(); }

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (uint32_t s = 1; s < entries_.size(); ++s) {
        if (entries_[s].handle) {
            detach_owner(s);
            entries_[s].handle.destroy();
            entries_[s].handle = {};
        }
    }
    entries_.resize(1);
    free_.clear();
    live_ = 0;
    scaled_ = {};
    realtime_ = {};
    pending_scaled_.clear();
    pending_realtime_.clear();
    next_frame_.clear();
}

uint32_t RoutineScheduler::allocate(Component* owner, std::string name, Routine::Handle h) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    // A new slot starts at 1, its release makes 2 and its next use 3, so an id from the first use
    // no longer matches. Zero is skipped on wrapping because it marks an empty id.
    uint32_t gen = e.generation + 1;
    if (gen == 0) gen = 1;
    e = Entry{};
    e.generation = gen;
    e.handle = h;
    e.owner = owner;
    e.name = std::move(name);
    // Awaiters reach the scheduler through the promise alone, so both fields must be set before
    // the first resume.
    h.promise().scheduler = this;
    h.promise().slot = slot;
    if (owner) owner->routine_slots_.push_back(slot);
    ++live_;
    return slot;
}

RoutineId RoutineScheduler::start(Component* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t slot = allocate(owner, std::move(name), h);
    RoutineId id{slot, entries_[slot].generation};
    resume(slot);
    return id;  // still the routine's id after it has ended in its first step
}

bool RoutineScheduler::running(RoutineId id) const {
    return id.slot > 0 && id.slot < entries_.size() && entries_[id.slot].generation == id.generation &&
           entries_[id.slot].handle;
}

const std::string* RoutineScheduler::name_of(RoutineId id) const {
    return running(id) ? &entries_[id.slot].name : nullptr;
}

void RoutineScheduler::resume(uint32_t slot) {
    Routine::Handle h = entries_[slot].handle;
    if (!h) return;
    // While this is set, a stop only leaves a request, because a coroutine cannot be destroyed
    // while it runs.
    entries_[slot].running = true;
    h.resume();
    Entry& e = entries_[slot];  // the vector may have grown while the routine ran
    e.running = false;
    if (h.done() || e.stop_requested) finish(slot);
}

void RoutineScheduler::finish(uint32_t slot) {
    Entry& e = entries_[slot];
    Routine::Handle h = e.handle;
    if (!h) return;
    bool stopped = e.stop_requested;
    // The error ends in the log: a waiting parent is still resumed, with whatever the child last
    // yielded.
    if (h.done() && h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            log_error("Routine " + e.name + " failed: " + ex.what());
        } catch (...) {
            log_error("Routine " + e.name + " failed");
        }
    }
    if (e.child) {
        uint32_t c = e.child;
        e.child = 0;
        // Unlinked before the stop, so that the child's own finish does not resume the routine
        // being ended here.
        entries_[c].parent = 0;
        stop(RoutineId{c, entries_[c].generation});
    }
    uint32_t parent = entries_[slot].parent;
    // Moved out now because release_slot destroys the promise that holds it.
    std::any result = std::move(h.promise().last_value);
    release_slot(slot);
    if (parent && entries_[parent].handle && entries_[parent].child == slot) {
        Entry& p = entries_[parent];
        p.child = 0;
        p.handle.promise().child_result = stopped ? std::any{} : std::move(result);
        // A parent still inside its await (the child ended at once) goes on by itself.
        if (!p.running && !p.stop_requested) resume(parent);
    }
}

void RoutineScheduler::detach_owner(uint32_t slot) {
    Component* owner = entries_[slot].owner;
    if (!owner) return;
    auto& v = owner->routine_slots_;
    auto it = std::find(v.begin(), v.end(), slot);
    // The last slot fills the gap, so order is not kept: [4, 7, 9] without 4 becomes [9, 7].
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
    entries_[slot].owner = nullptr;
}

void RoutineScheduler::release_slot(uint32_t slot) {
    detach_owner(slot);
    Entry& e = entries_[slot];
    Routine::Handle h = e.handle;
    e.handle = {};
    e.name.clear();
    e.parent = e.child = 0;
    e.stop_requested = false;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;
    free_.push_back(slot);
    --live_;
    // Destroying the frame runs the destructors of the routine's locals, which find the slot
    // already freed.
    h.destroy();
}

void RoutineScheduler::stop(RoutineId id) {
    if (!running(id)) return;
    Entry& e = entries_[id.slot];
    if (e.running) {
        e.stop_requested = true;  // destroyed once it suspends
        return;
    }
    // A parent that is running (awaiting this child's first steps) must not be resumed
    // from inside its own await: finish() only records the result then.
    e.stop_requested = true;
    // With the flag set, finish gives a waiting parent an empty value, so stopping a child wakes
    // its parent.
    finish(id.slot);
}

void RoutineScheduler::stop(Component* owner, std::string_view name) {
    if (!owner) return;
    // Ids are gathered first because stop edits routine_slots_; one whose routine has ended
    // meanwhile fails the generation test.
    std::vector<RoutineId> ids;
    for (uint32_t s : owner->routine_slots_)
        if (name.empty() || entries_[s].name == name) ids.push_back({s, entries_[s].generation});
    // Parents first, so a child is stopped with its parent instead of waking it.
    std::sort(ids.begin(), ids.end(), [&](RoutineId a, RoutineId b) {
        return (entries_[a.slot].parent == 0) > (entries_[b.slot].parent == 0);
    });
    for (RoutineId id : ids) stop(id);
}

void RoutineScheduler::stop_all(Component* owner) { stop(owner, {}); }

bool RoutineScheduler::is_running(const Component* owner, std::string_view name) const {
    // An empty name matches only routines with an empty name here, unlike in stop.
    if (!owner) return false;
    for (uint32_t s : owner->routine_slots_)
        if (entries_[s].name == name && !entries_[s].stop_requested) return true;
    return false;
}

void RoutineScheduler::wait_until_scaled(uint32_t slot, float seconds) {
    // Counted from the frame's clock: 1.5 seconds begun at 10.0 is due at 11.5. If the next frame
    // after that is at 11.6, the routine resumes then, and its next wait counts from 11.6.
    pending_scaled_.push_back({scaled_now_ + seconds, seq_++, slot, entries_[slot].generation, frame_});
}

void RoutineScheduler::wait_until_realtime(uint32_t slot, float seconds) {
    pending_realtime_.push_back({unscaled_now_ + seconds, seq_++, slot, entries_[slot].generation, frame_});
}

void RoutineScheduler::wait_next_frame(uint32_t slot) {
    next_frame_.push_back({0, seq_++, slot, entries_[slot].generation, frame_});
}

bool RoutineScheduler::start_child(uint32_t parent_slot, Routine::Handle child) {
    Entry& p = entries_[parent_slot];
    // allocate may grow entries_ and leave p dangling, so the lines below index afresh.
    uint32_t c = allocate(p.owner, p.name, child);
    entries_[c].parent = parent_slot;
    // Linked before the resume: a child that ends in its first steps clears this field, which is
    // how the result below is known.
    entries_[parent_slot].child = c;
    resume(c);
    // Suspend the parent only while the child is still going.
    return entries_[parent_slot].child == c;
}

void RoutineScheduler::drain_heap(TimerHeap& heap, double now) {
    while (!heap.empty() && heap.top().at <= now) {
        // A resumed routine's new wait goes to a pending list and not to this heap, so even
        // zero-second waits cannot keep the loop going.
        Timer t = heap.top();
        heap.pop();
        if (running({t.slot, t.generation})) resume(t.slot);
    }
}

void RoutineScheduler::tick() {
    // A wait begun in this frame (before or during this tick) never ends in it: a wait of one
    // frame or of 0 seconds resumes in the next frame at the earliest.
    auto begun_earlier = [this](const Timer& t) { return t.frame < frame_; };
    auto move_due = [&](std::vector<Timer>& pending, TimerHeap& heap) {
        // With frame_ at 8, a wait stamped 7 moves to the heap and one stamped 8 stays. Order may
        // be lost here, as the heap sorts by time and then seq.
        auto keep = std::partition(pending.begin(), pending.end(), [&](const Timer& t) { return !begun_earlier(t); });
        for (auto it = keep; it != pending.end(); ++it) heap.push(*it);
        pending.erase(keep, pending.end());
    };
    move_due(pending_scaled_, scaled_);
    move_due(pending_realtime_, realtime_);
    std::vector<Timer> due;
    // Stable because this list has no heap behind it: its order is the order of resuming.
    auto split = std::stable_partition(next_frame_.begin(), next_frame_.end(), [&](const Timer& t) { return !begun_earlier(t); });
    // Taken into a separate list because resumed routines may append to next_frame_ during the
    // loop.
    due.assign(split, next_frame_.end());
    next_frame_.erase(split, next_frame_.end());
    for (const Timer& t : due)
        if (running({t.slot, t.generation})) resume(t.slot);
    drain_heap(scaled_, scaled_now_);
    drain_heap(realtime_, unscaled_now_);
}

void RoutineScheduler::set_clock(double scaled_now, double unscaled_now, int64_t frame) {
    scaled_now_ = scaled_now;
    unscaled_now_ = unscaled_now;
    // Waits begun under a frame number stay pending until a higher one is set.
    frame_ = frame;
}

}  // namespace engine
