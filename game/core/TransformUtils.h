#pragma once

#include <optional>

namespace engine {
class Transform;
}

namespace Kestrune {

// Replaces single coordinates of a position: every given coordinate is written, every absent one
// is kept.
class TransformUtils {
public:
    static void ModifyPosition(engine::Transform& transform, std::optional<float> x = std::nullopt,
                               std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
    static void ModifyLocalPosition(engine::Transform& transform, std::optional<float> x = std::nullopt,
                                    std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
};

} // namespace Kestrune
