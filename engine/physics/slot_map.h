// Owning slot map with generation-checked handles: removal bumps the slot's generation,
// so every id handed out for the old item tests stale from then on.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics {

// Keeps items in slots found by index, with emptied indices stacked in free_ so that insert()
// reuses them before growing slots_. remove() relies on get() to turn away stale ids, so an index
// is not freed twice. Each item sits behind a unique_ptr, so its address stays the same when
// slots_ reallocates.
template <class T, class Id>
class SlotMap {
public:
    Id insert(std::unique_ptr<T> item) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = std::uint32_t(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.item = std::move(item);
        return Id{index, slot.generation};
    }

    T* get(Id id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation && slot.item ? slot.item.get() : nullptr;
    }

    std::unique_ptr<T> remove(Id id) {
        if (!get(id)) return nullptr;
        Slot& slot = slots_[id.index];
        auto item = std::move(slot.item);
        // Generations start at 1 and skip 0 on wrapping, 4294967295 going to 1, so no id is handed
        // out with generation 0.
        if (++slot.generation == 0) slot.generation = 1;
        free_.push_back(id.index);
        return item;
    }

    template <class F>
    void for_each(F&& fn) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].item) fn(Id{i, slots_[i].generation}, *slots_[i].item);
    }

    // Freed slots stay in slots_, so they are subtracted: 5 slots with 2 free hold 3 items.
    std::size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        std::unique_ptr<T> item;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine::physics
