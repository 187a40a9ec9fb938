#pragma once
// Every game object and component is an Object with a handle (slot index + generation).
// Ref<T> is false once its object is gone, so "if it still exists" is a plain test.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/PagedArray.h"
#include "platform/core/SlotTable.h"

namespace tt {

struct ObjectId {
    uint32_t index = 0;  // 0 is null
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return index != 0; }
    /// One number for maps and event owners.
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
};

class Object;

namespace detail {
/// The slot table behind handles; inline so that resolving a handle costs two loads and a compare.
/// Twelve bytes a slot: thousands of soldiers make tens of thousands of objects.
struct [[gnu::packed, gnu::aligned(4)]] ObjectSlot {
    Object* object = nullptr;
    uint32_t generation : 31 = 1;
    uint32_t inUse : 1 = 0;
};
static_assert(sizeof(ObjectSlot) == 12);
// Pages of 4,096 slots, up to 16.7 million objects: growing never copies the table.
using ObjectTable = SlotTable<ObjectSlot, PagedArray<ObjectSlot, 4096, 4096>>;
// Constant-initialised, so objects made during static start-up find it ready.
constinit inline ObjectTable gObjects;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// Name of the concrete type, for dumps and error messages.
    virtual const char* TypeName() const = 0;

    /// The live object behind a handle, or null.
    static Object* Resolve(ObjectId id) {
        const detail::ObjectSlot* s = detail::gObjects.Find(id.index, id.generation);
        return s ? s->object : nullptr;
    }
    /// Live objects right now (for stats and leak tests).
    static size_t LiveCount();

private:
    ObjectId id_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(ObjectId id) : id_(id) {}
    ObjectId id() const { return id_; }
    Object* object() const { return Object::Resolve(id_); }
    explicit operator bool() const { return object() != nullptr; }
    void Reset() { id_ = {}; }
    bool operator==(const RefBase& o) const { return id_ == o.id_; }

protected:
    ObjectId id_;
};

/// Typed handle to a GameObject or component.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o.id()) {}

    /// The object, or null when it was destroyed (or never set).
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace tt
