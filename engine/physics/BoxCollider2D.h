#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A rectangular hit area in its object's local space that follows the transform (position,
// rotation and scale). Fitted to the sprite of a sprite renderer on the same object when it is
// created; a disabled collider is never hit.
class BoxCollider2D : public Component {
public:
    Vector2 Size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset) { _offset = offset; }

    // Takes size and offset from the sprite renderer on this object (if it has a sprite).
    void FitToSprite();

    // Whether the world point lies inside (edges count as inside); false while disabled or hidden.
    bool OverlapPoint(Vector2 worldPoint) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vector2 _size{1.0f, 1.0f};
    Vector2 _offset{};
};

} // namespace engine
