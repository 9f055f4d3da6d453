#pragma once

#include "engine/core/Handle.h"

namespace engine {

// Base of everything a Ref can point at (scene objects and components). Taking a slot in the
// global registry at construction and giving it back at destruction is what makes every Ref to
// a destroyed object read null.
class Object {
public:
    Object() : _handle(ObjectRegistry::Global().Allocate(this)) {}
    virtual ~Object() { ObjectRegistry::Global().Release(_handle); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return _handle; }

private:
    Handle _handle;
};

} // namespace engine
