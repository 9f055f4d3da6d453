/*
 * Checks that JSON text and archive manifests are either read in full or refused with a warning
 * that names their source. The first tests cover parsing and the typed getters, which answer with
 * an empty optional or a null pointer instead of throwing. The manifest tests start from one valid
 * document, change it in memory and hand it to ArchiveManifest::Parse, then look at the records or
 * at the shared Log.
 */
#include "engine/assets/ArchiveManifest.h"
#include "engine/assets/JsonFile.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::ArchiveManifest;
using engine::JsonFile;
using engine::Log;
using engine::LogLevel;
using nlohmann::json;

namespace {

class JsonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by the whole process, so it is emptied here to keep an earlier test's
        // warnings from satisfying Log::Contains.
        Log::SetEcho(false);
        Log::Reset();
    }
    void TearDown() override { Log::SetEcho(true); }
};

TEST_F(JsonTest, ParseErrorsWarnWithTheFileNameAndNeverThrow)
{
    // Covers empty, cut-off and non-UTF-8 text as well as a complete value followed by more text,
    // which must not be accepted for its valid start.
    for (const char* text : {"", "{", "{\"a\": }", "[1, 2", "\xff\xfe", "{\"a\": 1} trailing", "nul"}) {
        Log::Reset();
        EXPECT_EQ(JsonFile::Parse(text, "Configs/broken.json"), std::nullopt) << text;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "JsonFile: could not parse 'Configs/broken.json'")) << text;
    }
    EXPECT_EQ(JsonFile::Read("/nonexistent/dir/file.json"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "JsonFile: could not open '/nonexistent/dir/file.json'"));
}

TEST_F(JsonTest, DeepNestingIsHandledWithoutCrashing)
{
    // At 100,000 levels, one call frame per level could overflow the stack. The temporary result
    // is destroyed within the check below, so freeing the tree is tested along with parsing it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(JsonFile::Parse(deep, "deep.json"));
}

TEST_F(JsonTest, TypedGettersGiveNoneForAbsentOrMistypedMembers)
{
    const json doc = json::parse(R"({"s": "text", "i": 3, "f": 2.5, "w": 4.0, "b": true, "a": [1], "o": {},
                                     "big": 18446744073709551615})");
    EXPECT_EQ(JsonFile::GetString(doc, "s"), "text");
    EXPECT_EQ(JsonFile::GetString(doc, "i"), std::nullopt);
    EXPECT_EQ(JsonFile::GetInteger(doc, "i"), 3);
    // 4.0 is stored as a floating-point number but has a whole value, so it counts as an integer;
    // 2.5 below does not.
    EXPECT_EQ(JsonFile::GetInteger(doc, "w"), 4);
    EXPECT_EQ(JsonFile::GetInteger(doc, "f"), std::nullopt);
    // The value is 2^64 - 1, which does not fit a signed 64-bit integer; the getter must give
    // nothing rather than a wrapped -1.
    EXPECT_EQ(JsonFile::GetInteger(doc, "big"), std::nullopt);
    EXPECT_EQ(JsonFile::GetInteger(doc, "s"), std::nullopt);
    EXPECT_EQ(JsonFile::GetNumber(doc, "f"), 2.5);
    EXPECT_EQ(JsonFile::GetBool(doc, "b"), true);
    EXPECT_EQ(JsonFile::GetBool(doc, "i"), std::nullopt);
    EXPECT_NE(JsonFile::GetArray(doc, "a"), nullptr);
    EXPECT_EQ(JsonFile::GetArray(doc, "o"), nullptr);
    EXPECT_NE(JsonFile::GetObject(doc, "o"), nullptr);
    EXPECT_EQ(JsonFile::GetString(doc, "missing"), std::nullopt);
    // A document that is not an object has no members, so the lookup gives nothing instead of
    // raising nlohmann's type error.
    EXPECT_EQ(JsonFile::GetString(json::array(), "s"), std::nullopt);
}

// Returns a fresh document on each call, so edits in one case cannot leak into the next. The
// second sprite omits pivot and scale to exercise the defaults, and the atlas lists the sprites in
// reverse so that a test can tell its order is kept.
json ValidManifest()
{
    return json::parse(R"({
        "version": 1,
        "textures": [ { "name": "atlas_0", "file": "atlas_0.png" } ],
        "sprites": [
            { "name": "p_0x0", "texture": "atlas_0", "rect": [0, 0, 10, 8], "pivot": [0.5, 0.5], "pixelsPerUnit": 50 },
            { "name": "p_1x0", "texture": "atlas_0", "rect": [10, 0, 10, 8] }
        ],
        "atlases": [ { "name": "p", "sprites": ["p_1x0", "p_0x0"] } ]
    })");
}

TEST_F(JsonTest, ManifestReadsRecordsWithDefaults)
{
    const auto manifest = ArchiveManifest::Parse(ValidManifest(), "m");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->Sprites.size(), 2u);
    EXPECT_EQ(manifest->Sprites[0].PixelsPerUnit, 50.0f);
    EXPECT_EQ(manifest->Sprites[1].PixelsPerUnit, 100.0f);
    EXPECT_EQ(manifest->Sprites[1].Pivot.X, 0.5f);
    EXPECT_EQ(manifest->Sprites[1].Rect.X, 10.0f);
    ASSERT_EQ(manifest->Atlases.size(), 1u);
    EXPECT_EQ(manifest->Atlases[0].Sprites, (std::vector<std::string>{"p_1x0", "p_0x0"}));
}

TEST_F(JsonTest, ManifestRefusesBrokenRecords)
{
    // Each edit is a lambda without captures, which converts to the plain function pointer stored
    // here. To cover another rule, add a row that breaks a valid manifest; the loop expects both
    // the refusal and a warning with the archive's name.
    struct Case {
        const char* what;
        void (*edit)(json&);
    } cases[] = {
        {"not an object", [](json& m) { m = json::array(); }},
        {"version", [](json& m) { m["version"] = 2; }},
        {"version missing", [](json& m) { m.erase("version"); }},
        {"no sprites", [](json& m) { m.erase("sprites"); }},
        {"textures not a list", [](json& m) { m["textures"] = "x"; }},
        {"texture without file", [](json& m) { m["textures"][0].erase("file"); }},
        {"unsafe file", [](json& m) { m["textures"][0]["file"] = "../x.png"; }},
        {"duplicate texture", [](json& m) { m["textures"].push_back(m["textures"][0]); }},
        {"sprite without name", [](json& m) { m["sprites"][0].erase("name"); }},
        {"name is a number", [](json& m) { m["sprites"][0]["name"] = 5; }},
        {"duplicate sprite", [](json& m) { m["sprites"][1]["name"] = "p_0x0"; }},
        {"rect too short", [](json& m) { m["sprites"][0]["rect"] = {0, 0, 10}; }},
        {"rect negative", [](json& m) { m["sprites"][0]["rect"] = {-1, 0, 10, 8}; }},
        {"rect empty", [](json& m) { m["sprites"][0]["rect"] = {0, 0, 0, 8}; }},
        {"rect text", [](json& m) { m["sprites"][0]["rect"] = {0, 0, "10", 8}; }},
        {"rect huge", [](json& m) { m["sprites"][0]["rect"] = {0, 0, 1e300, 8}; }},
        {"pivot short", [](json& m) { m["sprites"][0]["pivot"] = {0.5}; }},
        {"ppu zero", [](json& m) { m["sprites"][0]["pixelsPerUnit"] = 0; }},
        {"ppu text", [](json& m) { m["sprites"][0]["pixelsPerUnit"] = "100"; }},
        {"atlases not a list", [](json& m) { m["atlases"] = json::object(); }},
        {"atlas unknown sprite", [](json& m) { m["atlases"][0]["sprites"].push_back("nope"); }},
        {"atlas member not text", [](json& m) { m["atlases"][0]["sprites"].push_back(1); }},
    };
    for (const Case& c : cases) {
        Log::Reset();
        json m = ValidManifest();
        c.edit(m);
        EXPECT_EQ(ArchiveManifest::Parse(m, "punch_9x9"), std::nullopt) << c.what;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "ArchiveManifest: manifest of 'punch_9x9'")) << c.what;
    }
}

TEST_F(JsonTest, ManifestKeepsASpriteWhoseTextureIsNotListed)
{
    json m = ValidManifest();
    // An unlisted texture is tolerated and FindTexture answers null, so code using the record must
    // check for that. An atlas naming an unknown sprite, in contrast, refuses the whole manifest.
    m["sprites"][0]["texture"] = "elsewhere";
    const auto manifest = ArchiveManifest::Parse(m, "m");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->FindTexture("elsewhere"), nullptr);
}

} // namespace
