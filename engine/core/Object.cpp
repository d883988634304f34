/*
 * Keeps one process-wide table that gives each live Object a slot, so a handle can be tested
 * without touching the object's memory. Construction claims a slot, and destruction empties it and
 * offers it for reuse.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

struct Registry {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used, so a zero handle is always null
    std::vector<uint32_t> freeList;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

} // namespace

bool ObjectHandle::Alive() const {
    if (generation == 0) {
        return false;
    }
    const auto& slots = Reg().slots;
    return index < slots.size() && slots[index].generation == generation && slots[index].object != nullptr;
}

Object::Object() {
    auto& r = Reg();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    // Taken only after the table has grown, since push_back may move the slots.
    Slot& slot = r.slots[index];
    // Reuse raises the generation, so old handles stop matching: slot 1 goes from generation 1 to
    // 2. On 32-bit wrap it skips 0, the null mark.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.object = this;
    _handle = {index, slot.generation};
}

Object::~Object() {
    auto& r = Reg();
    Slot& slot = r.slots[_handle.index];
    slot.object = nullptr;
    r.freeList.push_back(_handle.index);
}

Object* Object::Resolve(ObjectHandle handle) {
    if (!handle.Alive()) {
        return nullptr;
    }
    return Reg().slots[handle.index].object;
}

} // namespace engine
