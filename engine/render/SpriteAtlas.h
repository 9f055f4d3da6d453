#pragma once

#include <string>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

// A named set of sprites packed into shared textures. Handing them out gives copies
// named "<name>(Clone)", as an atlas instantiates its sprites.
class SpriteAtlas {
public:
    SpriteAtlas() = default;
    SpriteAtlas(std::string name, std::vector<Sprite> sprites);

    const std::string& Name() const { return _name; }
    std::size_t SpriteCount() const { return _sprites.size(); }
    // The atlas's own sprites, names unchanged.
    const std::vector<Sprite>& Sprites() const { return _sprites; }
    // Copies of every sprite in atlas order, each named with "(Clone)" appended.
    std::vector<Sprite> GetSprites() const;

private:
    std::string _name;
    std::vector<Sprite> _sprites;
};

} // namespace engine
