#pragma once

#include "engine/core/Handle.h"

#include <cstddef>
#include <type_traits>

namespace engine {

class Object;

// A reference that may outlive the current call: a slot handle plus the pointer it was made
// from. Get() gives nullptr once the object is destroyed, so "a destroyed object counts as none"
// is one check. Copy freely; it owns nothing. Declaring, copying and reading a Ref<T> works with
// T only forward-declared; making one from a T* needs T complete (put such setters in the .cpp).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object), _handle(object ? object->GetHandle() : Handle{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    T* Get() const { return ObjectRegistry::Global().IsAlive(_handle) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    Handle GetHandle() const { return _handle; }
    // Two refs are equal when they were made from the same object (dead or alive).
    bool operator==(const Ref& other) const { return _handle == other._handle; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _ptr = nullptr;
    Handle _handle;
};

} // namespace engine
