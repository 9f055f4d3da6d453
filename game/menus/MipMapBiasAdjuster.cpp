/*
 * Sets one fixed mip-map bias on the textures of the listed sprites when the component awakes.
 */
#include "game/menus/MipMapBiasAdjuster.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

void MipMapBiasAdjuster::Awake()
{
    for (const engine::Sprite& sprite : _sprites) {
        if (!sprite.HasTexture()) {
            engine::Log::Warning("MipMapBiasAdjuster: the sprite \"" + sprite.Name() + "\" has no texture");
            continue;
        }
        // The bias belongs to the texture, so other sprites drawn from it change too.
        sprite.GetTexture()->SetMipMapBias(MIP_MAP_BIAS);
    }
}
