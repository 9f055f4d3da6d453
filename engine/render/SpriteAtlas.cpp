/*
 * Hands out a set of sprites as renamed copies, which share their textures with the originals and
 * leave those originals' names unchanged.
 */
#include "engine/render/SpriteAtlas.h"

#include <utility>

namespace engine {

SpriteAtlas::SpriteAtlas(std::string name, std::vector<Sprite> sprites)
    : _name(std::move(name)), _sprites(std::move(sprites))
{
}

std::vector<Sprite> SpriteAtlas::GetSprites() const
{
    std::vector<Sprite> copies = _sprites;
    for (Sprite& s : copies) s.SetName(s.Name() + "(Clone)");
    return copies;
}

} // namespace engine
