/*
 * Gives each Object, copies included, its own slot in the handle table at construction and returns
 * that slot at destruction, so handles find an object through the table and never through a stored
 * pointer.
 */
#include "platform/scene/Object.h"

#include "platform/core/Assert.h"

namespace tt {

namespace {
ObjectId Register(Object* o) {
    detail::ObjectTable& table = detail::gObjects;
    const uint32_t index = table.Acquire();
    table[index].object = o;
    return {index, table[index].generation};
}
}  // namespace

Object::Object() : id_(Register(this)) {}
Object::Object(const Object&) : id_(Register(this)) {}

Object::~Object() {
    detail::ObjectSlot& s = detail::gObjects[id_.index];
    TT_ASSERT(s.object == this, "object registry out of step");
    s.object = nullptr;
    detail::gObjects.Release(id_.index);
}

size_t Object::LiveCount() {
    return detail::gObjects.live();
}

}  // namespace tt
