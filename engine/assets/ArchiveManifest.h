#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"

namespace engine {

// The table of contents of an asset archive, "manifest.json": the PNG textures, the
// sprites cut from them and the atlases grouping sprites. Parsing checks the shape of
// every record, so later steps can trust names, numbers and cross references.
struct ArchiveManifest {
    struct TextureEntry {
        std::string Name;
        std::string File;
    };
    struct SpriteEntry {
        std::string Name;
        std::string Texture;
        SpriteRect Rect;
        SpritePoint Pivot{0.5f, 0.5f};
        float PixelsPerUnit = 100.0f;
    };
    struct AtlasEntry {
        std::string Name;
        std::vector<std::string> Sprites;
    };

    static constexpr int VERSION = 1;
    static constexpr const char* FILE_NAME = "manifest.json";

    int Version = VERSION;
    std::vector<TextureEntry> Textures;
    std::vector<SpriteEntry> Sprites;
    std::vector<AtlasEntry> Atlases;

    // None and a warning naming the archive when the document is not a valid manifest:
    // an unknown version, a record missing a field or holding the wrong type, a negative
    // or empty rectangle, a non-finite number, a duplicate name, an unsafe texture file
    // name, or an atlas naming a sprite that is not listed. A sprite naming a texture that
    // is not listed is kept; it loads without a texture.
    static std::optional<ArchiveManifest> Parse(const nlohmann::json& document, const std::string& nameForMessages);

    const TextureEntry* FindTexture(const std::string& name) const;
    const SpriteEntry* FindSprite(const std::string& name) const;
};

} // namespace engine
