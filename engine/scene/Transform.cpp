/*
 * Converts between local and world space by walking the parent chain on each call. No world value
 * is cached, so a change to an ancestor shows in the next read; the world setters store a local
 * value worked out against the current parent.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

float SafeDivide(float value, float by) { return by != 0.0f ? value / by : value; }

} // namespace

const Transform* Transform::Parent() const
{
    const SceneObject* p = _owner->Parent();
    return p ? &p->Transform() : nullptr;
}

// At each level scales, rotates, then translates. With scale 2, rotation 180 and position (5,0,0),
// local (1,0,0) becomes (2,0,0), (-2,0,0), then (3,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const
{
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->Parent()) {
        const Vector3 s = Vector3::Scale(p, t->_localScale);
        const Vector2 r = math::Rotate(s.XY(), t->_localRotation);
        p = Vector3(r.x, r.y, s.z) + t->_localPosition;
    }
    return p;
}

// Recurses to the root first, then undoes each level in reverse order: translation, rotation,
// scale. An axis with zero scale is left undivided.
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    const Transform* parent = Parent();
    const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    const Vector3 d = inParent - _localPosition;
    const Vector2 r = math::Rotate(d.XY(), -_localRotation);
    return {SafeDivide(r.x, _localScale.x), SafeDivide(r.y, _localScale.y), SafeDivide(d.z, _localScale.z)};
}

Vector3 Transform::Position() const
{
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 worldPosition)
{
    const Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
}

float Transform::Rotation() const
{
    float r = 0.0f;
    for (const Transform* t = this; t; t = t->Parent()) r += t->_localRotation;
    return r;
}

// World 90 under a parent at 30 stores 60; angles are not wrapped.
void Transform::SetRotation(float worldDegrees)
{
    const Transform* parent = Parent();
    _localRotation = worldDegrees - (parent ? parent->Rotation() : 0.0f);
}

Vector3 Transform::LossyScale() const
{
    Vector3 s = _localScale;
    for (const Transform* t = Parent(); t; t = t->Parent()) s = Vector3::Scale(s, t->_localScale);
    return s;
}

} // namespace engine
