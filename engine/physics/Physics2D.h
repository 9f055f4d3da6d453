#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class BoxCollider2D;
class Engine;

// The point-overlap query over the box colliders of one engine. Created once per engine,
// before any collider; registers itself as the engine's Physics2D service.
class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    void Register(BoxCollider2D& collider);
    void Unregister(BoxCollider2D& collider);

    // Every enabled collider under the point, in creation order.
    std::vector<BoxCollider2D*> OverlapPointAll(Vector2 worldPoint) const;
    // The first of them, or nullptr.
    BoxCollider2D* OverlapPoint(Vector2 worldPoint) const;

    static Physics2D* Current();

private:
    Engine& _engine;
    std::vector<BoxCollider2D*> _colliders;
};

} // namespace engine
