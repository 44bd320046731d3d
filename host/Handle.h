#pragma once
// Generational handles: the engine owns every scene object and component; everything else refers
// to them through these, and a handle whose target was destroyed simply reports "gone".

#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// Index plus generation; generation 0 is the null handle. A reused slot counts its generation on,
// so an old handle never finds the new occupant.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

struct ComponentId {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ComponentId, ComponentId) = default;
};

// Slot table that hands out generational ids for pointers it does not own (never null).
template <typename Id, typename T>
class SlotTable {
public:
    Id Add(T* item) {
        uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.item = item;
        if (++slot.generation == 0) ++slot.generation;  // wrapped: skip the null generation
        return Id{index, slot.generation};
    }

    void Remove(Id id) {
        if (!Alive(id)) return;
        Slot& slot = slots_[id.index];
        slot.item = nullptr;
        if (++slot.generation == 0) ++slot.generation;
        freeSlots_.push_back(id.index);
    }

    // A slot's generation is never 0 and moves on whenever its item goes, so a matching one alone
    // says the item is there (and the null id matches none). Looked up many times a frame.
    bool Alive(Id id) const { return id.index < slots_.size() && slots_[id.index].generation == id.generation; }

    T* Get(Id id) const { return Alive(id) ? slots_[id.index].item : nullptr; }
    // Items held now.
    size_t Count() const { return slots_.size() - freeSlots_.size(); }

private:
    struct Slot {
        T* item = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
};

}  // namespace host

template <>
struct std::hash<host::ObjectId> {
    size_t operator()(host::ObjectId id) const noexcept {
        // Through a 64-bit key: size_t is 32 bits wide on wasm.
        return std::hash<uint64_t>{}((static_cast<uint64_t>(id.generation) << 32) | id.index);
    }
};

template <>
struct std::hash<host::ComponentId> {
    size_t operator()(host::ComponentId id) const noexcept {
        // Through a 64-bit key: size_t is 32 bits wide on wasm.
        return std::hash<uint64_t>{}((static_cast<uint64_t>(id.generation) << 32) | id.index);
    }
};
