/*
 * Changes chosen coordinates by reading the whole vector, replacing the given parts and writing it
 * back through the matching setter.
 */
#include "game/core/TransformUtils.h"

#include "engine/scene/Transform.h"

namespace Kestrune {

namespace {

// An absent value differs from zero: (1, 2, 3) with only y given as 0 becomes (1, 0, 3).
engine::Vector3 Replace(engine::Vector3 v, std::optional<float> x, std::optional<float> y, std::optional<float> z)
{
    if (x) v.x = *x;
    if (y) v.y = *y;
    if (z) v.z = *z;
    return v;
}

} // namespace

void TransformUtils::ModifyPosition(engine::Transform& transform, std::optional<float> x, std::optional<float> y,
                                    std::optional<float> z)
{
    transform.SetPosition(Replace(transform.Position(), x, y, z));
}

void TransformUtils::ModifyLocalPosition(engine::Transform& transform, std::optional<float> x,
                                         std::optional<float> y, std::optional<float> z)
{
    transform.SetLocalPosition(Replace(transform.LocalPosition(), x, y, z));
}

} // namespace Kestrune
