#include "platform/scene/Object.h"

#include "platform/core/Assert.h"

namespace tt {

namespace {
detail::ObjectTable& Reg() {
    return detail::gObjects;
}

ObjectId Register(Object* o) {
    auto& r = Reg();
    if (r.slots.empty()) r.slots.emplace_back();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[index].object = o;
    ++r.live;
    return {index, r.slots[index].generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}
Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
    auto& r = Reg();
    detail::ObjectSlot& s = r.slots[id_.index];
    TT_ASSERT(s.object == this, "object registry out of step");
    s.object = nullptr;
    // Generation 0 is never handed out, so a wrapped counter cannot revive an old handle.
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id_.index);
    --r.live;
}

size_t Object::LiveCount() {
    return Reg().live;
}

}  // namespace tt
