#pragma once

#include "engine/render/Sprite.h"

#include <string>
#include <vector>

// The record of one picture edition: its motifs as an ordered list of thumbnail sprites. A
// sprite's asset name is the motif's identifier, under which stars are stored and the motif
// picture is found. The record is a JSON resource: {"Thumbnails": ["Textures/Thumbnails_X/m", ...]}.
class GameEditionConfig {
public:
    static constexpr const char* ANIMALS_PATH = "Configs/game_edition_animals";
    static constexpr const char* COMICS_PATH = "Configs/game_edition_comics";

    std::vector<engine::Sprite> Thumbnails;

    // Reads the record at a resource path and loads its thumbnails. A missing or broken record
    // gives an empty list, a thumbnail that cannot be loaded is left out; each with a warning.
    static GameEditionConfig Load(const std::string& resourcePath);
    // Reads a record from its JSON text (thumbnails loaded from the resources).
    static GameEditionConfig Parse(const std::string& text, const std::string& nameForMessages);
};
