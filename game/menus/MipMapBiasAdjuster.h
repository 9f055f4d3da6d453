#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <vector>

// Keeps chosen pictures sharp when they are drawn smaller than their size: when the component is
// created it gives the textures of its sprites a negative mip-map bias, so the sampler takes
// finer mip levels. The setting stays on the textures for the rest of the program.
class MipMapBiasAdjuster : public engine::Component {
public:
    static constexpr float MIP_MAP_BIAS = -0.5f;

    MipMapBiasAdjuster() = default;
    explicit MipMapBiasAdjuster(std::vector<engine::Sprite> sprites) : _sprites(std::move(sprites)) {}

    // The pictures whose textures get the bias.
    std::vector<engine::Sprite> _sprites;

protected:
    void Awake() override;
};
