#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/ImageData.h"
#include "engine/render/Sprite.h"

namespace engine {

class Texture;

// The game's built-in resources: files under one root folder, named by their path
// relative to it without an extension ("Configs/punch_3x2", "Audio/kids_ok"). Each kind
// tries its known extensions in order. Nothing is cached: every load reads the file
// again, so a texture released at quit can be loaded afresh later. A missing resource
// gives none without a message (the caller knows what it wanted); a broken one warns.
class Resources {
public:
    struct File {
        std::string Name;     // asset name: the file name without folder and extension
        std::string Path;     // resource path without extension, e.g. "Audio/kids_ok"
        std::string FullPath; // where it lies on disk
    };

    static void SetRoot(std::string rootFolder);
    static const std::string& Root();
    static void SetLimits(const AssetLimits& limits);
    static const AssetLimits& Limits();
    // Forgets the root and the limits (used between tests).
    static void Reset();

    static const std::vector<std::string>& TextExtensions();    // .json .txt .tsv .bytes
    static const std::vector<std::string>& TextureExtensions(); // .png
    static const std::vector<std::string>& AudioExtensions();   // .ogg .wav

    // The file for a resource path, trying each extension in turn; none when there is no
    // such file or the path is not a plain relative path inside the root.
    static std::optional<std::string> FullPath(std::string_view path, const std::vector<std::string>& extensions);

    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path,
        const std::vector<std::string>& extensions = TextExtensions());
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    // A decoded texture named after the asset; none when missing or unreadable.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // A sprite over the whole texture, pivot in the centre.
    static std::optional<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 100.0f);

    // Every resource below `folder` (sub-folders included) with one of the extensions,
    // sorted by path; a name found with two extensions is listed once, with the earlier one.
    static std::vector<File> List(std::string_view folder, const std::vector<std::string>& extensions);
    // List() plus each file's bytes; unreadable files are left out with a warning.
    struct LoadedFile {
        File Info;
        std::vector<std::uint8_t> Bytes;
    };
    static std::vector<LoadedFile> LoadAll(std::string_view folder, const std::vector<std::string>& extensions);

    // True for "a", "a/b" and the like; false for empty parts, "." or "..", absolute
    // paths, backslashes, NUL and drive letters.
    static bool IsSafeRelativePath(std::string_view path, bool allowEmpty = false);
};

// Reads and decodes a PNG file; none after a warning naming it when either fails.
std::optional<ImageData> ReadPngFile(const std::string& file, const AssetLimits& limits);

// Reads a whole file when it is no larger than `maxBytes`; `error` (if given) says why not.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& filePath, std::uint64_t maxBytes,
    std::string* error = nullptr);

} // namespace engine
