/*
 * Turns a parsed JSON document into typed texture, sprite and atlas entries, or rejects it whole.
 * Parse checks the version first, then textures, sprites and atlases; the atlas step needs the
 * sprite names collected before it. The first bad record ends parsing with a warning, so a caller
 * never gets a half-filled manifest. The find functions then search the finished lists.
 */
#include "engine/assets/ArchiveManifest.h"

#include <cmath>
#include <set>

#include "engine/assets/JsonFile.h"
#include "engine/assets/ZipReader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Numbers beyond this are no pixel coordinate or scale we could ever mean.
constexpr double LARGEST_NUMBER = 1.0e7;

// Succeeds only for an array of exactly `count` numbers: [0, 0, 64] fails where four are wanted.
// On failure `out` may be partly written, so callers must not read it.
bool ReadNumbers(const nlohmann::json& record, const char* key, std::size_t count, double* out)
{
    const nlohmann::json* array = JsonFile::GetArray(record, key);
    if (!array || array->size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::json& v = (*array)[i];
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // NaN needs the isfinite test, since it would slip through the range comparison, which is
        // false for NaN.
        if (!std::isfinite(d) || std::fabs(d) > LARGEST_NUMBER) return false;
        out[i] = d;
    }
    return true;
}

} // namespace

std::optional<ArchiveManifest> ArchiveManifest::Parse(const nlohmann::json& document,
    const std::string& nameForMessages)
{
    // Lets each check log and leave in one return; `why` finishes the sentence that begins with
    // the archive's name.
    auto fail = [&](const std::string& why) -> std::optional<ArchiveManifest> {
        Log::Warning("ArchiveManifest: manifest of '" + nameForMessages + "' " + why);
        return std::nullopt;
    };
    if (!document.is_object()) return fail("is not a JSON object");

    ArchiveManifest manifest;
    const std::optional<long long> version = JsonFile::GetInteger(document, "version");
    // Compared at full width before the cast to int, so a number such as 4294967297 cannot wrap to
    // 1 and pass.
    if (!version || *version != VERSION) return fail("has an unknown version (expected 1)");
    manifest.Version = int(*version);

    const nlohmann::json* textures = JsonFile::GetArray(document, "textures");
    const nlohmann::json* sprites = JsonFile::GetArray(document, "sprites");
    // Both lists must be there, though either may be empty.
    if (!textures || !sprites) return fail("lacks the \"textures\" or \"sprites\" list");

    std::set<std::string> textureNames;
    for (const nlohmann::json& record : *textures) {
        TextureEntry t;
        const auto name = JsonFile::GetString(record, "name");
        const auto file = JsonFile::GetString(record, "file");
        if (!name || name->empty() || !file) return fail("has a texture record without name or file");
        if (!ZipReader::IsSafeName(*file)) return fail("names an unsafe texture file '" + *file + "'");
        // The insert both tests and records the name: `second` is false when it was already in the
        // set.
        if (!textureNames.insert(*name).second) return fail("lists texture '" + *name + "' twice");
        t.Name = *name;
        t.File = *file;
        manifest.Textures.push_back(std::move(t));
    }

    std::set<std::string> spriteNames;
    for (const nlohmann::json& record : *sprites) {
        SpriteEntry s;
        const auto name = JsonFile::GetString(record, "name");
        const auto texture = JsonFile::GetString(record, "texture");
        if (!name || name->empty() || !texture) return fail("has a sprite record without name or texture");
        if (!spriteNames.insert(*name).second) return fail("lists sprite '" + *name + "' twice");
        s.Name = *name;
        s.Texture = *texture;
        double rect[4];
        // ReadNumbers must come first, because the array is uninitialised until it succeeds. [0,
        // 0, 32, 32] passes, while [0, 0, 0, 32] fails for its empty width. Whether the rectangle
        // fits its texture is checked in AssetArchive::MakeSprite, once the picture's size is
        // known.
        if (!ReadNumbers(record, "rect", 4, rect) || rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0) {
            return fail("gives sprite '" + *name + "' no valid rect [x, y, w, h]");
        }
        // Whole numbers up to the 1.0e7 limit lie below 2^24 (16777216), so integer pixel
        // coordinates stay exact as floats.
        s.Rect = {float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3])};
        // Without a pivot the entry keeps its default of 0.5, 0.5; one that is present but
        // malformed rejects the document. Values outside 0 to 1 are accepted.
        if (record.contains("pivot")) {
            double pivot[2];
            if (!ReadNumbers(record, "pivot", 2, pivot)) return fail("gives sprite '" + *name + "' a bad pivot");
            s.Pivot = {float(pivot[0]), float(pivot[1])};
        }
        if (record.contains("pixelsPerUnit")) {
            const auto ppu = JsonFile::GetNumber(record, "pixelsPerUnit");
            if (!ppu || !std::isfinite(*ppu) || *ppu <= 0 || *ppu > LARGEST_NUMBER) {
                return fail("gives sprite '" + *name + "' a bad pixelsPerUnit");
            }
            s.PixelsPerUnit = float(*ppu);
        }
        manifest.Sprites.push_back(std::move(s));
    }

    // The list is optional, so a missing one leaves Atlases empty, while a member of another type
    // is an error.
    if (document.contains("atlases")) {
        const nlohmann::json* atlases = JsonFile::GetArray(document, "atlases");
        if (!atlases) return fail("has an \"atlases\" member that is not a list");
        std::set<std::string> atlasNames;
        for (const nlohmann::json& record : *atlases) {
            AtlasEntry a;
            const auto name = JsonFile::GetString(record, "name");
            const nlohmann::json* members = JsonFile::GetArray(record, "sprites");
            if (!name || name->empty() || !members) return fail("has an atlas record without name or sprites");
            if (!atlasNames.insert(*name).second) return fail("lists atlas '" + *name + "' twice");
            a.Name = *name;
            for (const nlohmann::json& member : *members) {
                if (!member.is_string()) return fail("lists a sprite of atlas '" + *name + "' that is not a name");
                std::string spriteName = member.get<std::string>();
                // The sprite list is complete by now, so the order of entries in the document does
                // not matter. AssetArchive::LoadAllAtlases counts on this check when it looks
                // members up by name. One sprite may belong to several atlases.
                if (!spriteNames.count(spriteName)) {
                    return fail("puts unknown sprite '" + spriteName + "' into atlas '" + *name + "'");
                }
                a.Sprites.push_back(std::move(spriteName));
            }
            manifest.Atlases.push_back(std::move(a));
        }
    }
    return manifest;
}

// A linear search that returns null when nothing matches. The pointer leads into the vector, so it
// holds only while the manifest lives and the list is unchanged.
const ArchiveManifest::TextureEntry* ArchiveManifest::FindTexture(const std::string& name) const
{
    for (const TextureEntry& t : Textures) {
        if (t.Name == name) return &t;
    }
    return nullptr;
}

// Parse refuses duplicate names, so in a parsed manifest the first match is the only one. The
// pointer has the same limits as FindTexture's.
const ArchiveManifest::SpriteEntry* ArchiveManifest::FindSprite(const std::string& name) const
{
    for (const SpriteEntry& s : Sprites) {
        if (s.Name == name) return &s;
    }
    return nullptr;
}

} // namespace engine
