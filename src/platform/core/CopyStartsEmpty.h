#pragma once

namespace tt {

/// A member that a copy does not carry: the copy holds a value-initialized T, and assigning
/// keeps the target's own. For run-time links (a registry slot, the world an object is in)
/// that belong to one instance and must not follow it into a clone.
template <class T>
class CopyStartsEmpty {
public:
    T value{};

    CopyStartsEmpty() = default;
    CopyStartsEmpty(const CopyStartsEmpty&) {}
    CopyStartsEmpty& operator=(const CopyStartsEmpty&) { return *this; }

    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

}  // namespace tt
