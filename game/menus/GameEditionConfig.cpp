/*
 * Turns an edition's JSON record into its ordered list of thumbnail sprites. Load fetches the text
 * and hands it to Parse, which keeps the entries it can load and skips the others with a warning.
 * A bad record therefore shortens or empties the list instead of stopping the caller.
 */
#include "game/menus/GameEditionConfig.h"

#include "game/core/BackgroundSprites.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

GameEditionConfig GameEditionConfig::Load(const std::string& resourcePath)
{
    const std::optional<std::string> text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        engine::Log::Warning("GameEditionConfig: the edition record " + resourcePath + " is missing");
        return {};
    }
    return Parse(*text, resourcePath);
}

GameEditionConfig GameEditionConfig::Parse(const std::string& text, const std::string& nameForMessages)
{
    GameEditionConfig config;
    const std::optional<nlohmann::json> json = engine::JsonFile::Parse(text, nameForMessages);
    // Text that does not parse, a root that is not an object and a missing array all end as null
    // here, so the one check below covers them.
    const nlohmann::json* list = json && json->is_object() ? engine::JsonFile::GetArray(*json, "Thumbnails") : nullptr;
    if (!list) {
        engine::Log::Warning("GameEditionConfig: the edition record " + nameForMessages +
                             " holds no list of thumbnails");
        return config;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_string()) {
            engine::Log::Warning("GameEditionConfig: an entry of " + nameForMessages + " is not a resource path");
            continue;
        }
        const std::string path = entry.get<std::string>();
        // The sprite is named after its file, which is the motif's identifier. It decodes when a
        // screen showing it waits for it: the gallery of the edition a child opens, not the other.
        std::optional<engine::Sprite> sprite = BackgroundSprites::LoadOnDemand(path);
        if (!sprite) {
            engine::Log::Warning("GameEditionConfig: the thumbnail " + path + " of " + nameForMessages +
                                 " could not be loaded");
            continue;
        }
        // A skipped entry leaves no gap: if the second of three cannot be loaded, the third motif
        // stands at index 1.
        config.Thumbnails.push_back(std::move(*sprite));
    }
    return config;
}
