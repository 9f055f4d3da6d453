/*
 * Keeps unowned pointers to the registered box colliders and answers point queries by asking them
 * one after another, so a collider has to be unregistered before it is destroyed.
 */
#include "engine/physics/Physics2D.h"

#include "engine/Engine.h"
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>

namespace engine {

Physics2D::Physics2D(Engine& engine) : _engine(engine) { _engine.SetService<Physics2D>(this); }

Physics2D::~Physics2D()
{
    // Clears the service only while it still points here, so an instance set later stays
    // registered.
    if (_engine.Service<Physics2D>() == this) _engine.SetService<Physics2D>(nullptr);
}

void Physics2D::Register(BoxCollider2D& collider) { _colliders.push_back(&collider); }

void Physics2D::Unregister(BoxCollider2D& collider)
{
    auto it = std::find(_colliders.begin(), _colliders.end(), &collider);
    // Erasing keeps the others in order, which the query results follow; an unknown collider is
    // ignored.
    if (it != _colliders.end()) _colliders.erase(it);
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 worldPoint) const
{
    std::vector<BoxCollider2D*> hits;
    for (BoxCollider2D* c : _colliders) {
        if (c->OverlapPoint(worldPoint)) hits.push_back(c);
    }
    return hits;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 worldPoint) const
{
    for (BoxCollider2D* c : _colliders) {
        if (c->OverlapPoint(worldPoint)) return c;
    }
    return nullptr;
}

Physics2D* Physics2D::Current()
{
    Engine* e = Engine::TryCurrent();
    return e ? e->Service<Physics2D>() : nullptr;
}

} // namespace engine
