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

// Slot table that hands out generational ids for pointers it does not own.
template <typename Id, typename T>
class SlotTable {
public:
    Id Add(T* item) {
        uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<uint32_t>(items_.size());
            items_.push_back(nullptr);
            generations_.push_back(0);
        }
        items_[index] = item;
        ++generations_[index];
        if (generations_[index] == 0) ++generations_[index];  // wrapped: skip the null generation
        return Id{index, generations_[index]};
    }

    void Remove(Id id) {
        if (!Alive(id)) return;
        items_[id.index] = nullptr;
        ++generations_[id.index];
        if (generations_[id.index] == 0) ++generations_[id.index];
        freeSlots_.push_back(id.index);
    }

    bool Alive(Id id) const {
        return id.generation != 0 && id.index < generations_.size() &&
               generations_[id.index] == id.generation && items_[id.index] != nullptr;
    }

    T* Get(Id id) const { return Alive(id) ? items_[id.index] : nullptr; }
    // Items held now.
    size_t Count() const { return items_.size() - freeSlots_.size(); }

private:
    std::vector<T*> items_;
    std::vector<uint32_t> generations_;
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
