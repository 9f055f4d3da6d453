#pragma once

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Where a scene object sits: a local position, a rotation about z in degrees and a local scale,
// relative to the parent object. World values compose the parent chain:
// world = parentWorldPos + rotate(parentWorldRot, parentWorldScale * local).
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }

    Vector3 Position() const;
    void SetPosition(Vector3 worldPosition);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // The product of the scales along the parent chain (a shear from rotated non-uniform
    // parents is not represented).
    Vector3 LossyScale() const;

    // Converts between this transform's local space and world space.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    SceneObject& Owner() const { return *_owner; }
    const Transform* Parent() const;

private:
    SceneObject* _owner;
    Vector3 _localPosition{};
    float _localRotation = 0.0f;
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
};

} // namespace engine
