/*
 * Checks the localisation data the game ships, first as source files and then as the built runtime
 * folder. The source table is parsed and compared with two lists held in code, the language codes
 * and the localisation keys, so a change to one side alone makes a test fail. The last test goes
 * through the manager itself, from a platform language tag to a finished text, and is skipped when
 * the folder has not been built.
 */
#include "engine/assets/Resources.h"
#include "engine/prefs/Preferences.h"
#include "game/localisation/InternationalizationManager.h"
#include "game/localisation/LocalizationData.h"
#include "game/localisation/LocalizationKeys.h"
#include "tests/support/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

using Kestrune::Internationalization::InternationalizationManager;
using Kestrune::Internationalization::LocalizationData;
using Kestrune::Internationalization::SystemLanguage;
namespace LocalizationKeys = Kestrune::Internationalization::LocalizationKeys;

namespace {

const std::filesystem::path SOURCE_FOLDER = std::filesystem::path(LURV_SOURCE_DIR) / "assets" / "localization";

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps carriage returns as they are, which the line ending check on the table
    // depends on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string here, so callers have to check for that
    // themselves.
    text << in.rdbuf();
    return text.str();
}

// Every code of the language code table.
std::set<std::string> AllCodes()
{
    std::set<std::string> codes;
    // Relies on Unknown being the last enumerator; a language placed after it would not be
    // visited. Languages that share a code collapse into one entry of the set.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        codes.insert(InternationalizationManager::GetLanguageCode(static_cast<SystemLanguage>(i)));
    }
    return codes;
}

} // namespace

TEST(ShippedTable, EveryKeyHasATextInEveryLanguageOfTheCodeTable)
{
    test::World world;
    const std::string text = ReadFile(SOURCE_FOLDER / "Lurvanetto.tsv");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos) << "lines end in line feeds only";

    const LocalizationData data = LocalizationData::Create(text);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u) << "no gap, duplicate or empty line";
    EXPECT_EQ(std::set<std::string>(data.Languages.begin(), data.Languages.end()), AllCodes());
    // The set comparison above would hide a language column that appears twice; comparing the
    // plain count exposes it.
    EXPECT_EQ(data.Languages.size(), AllCodes().size());

    std::set<std::string> keys(LocalizationKeys::ALL.begin(), LocalizationKeys::ALL.end());
    keys.insert("Key"); // the header row, read as a row too
    // The exact product rules out extra rows as well: a key in the table but not in the code list
    // raises the count, while a missing one is named by the loop below.
    EXPECT_EQ(data.Translations.size(), keys.size() * data.Languages.size());
    for (const std::string& language : data.Languages) {
        for (const std::string& key : keys) {
            const auto found = data.Translations.find(LocalizationData::CreateKey(language, key));
            ASSERT_NE(found, data.Translations.end()) << language << " " << key;
            EXPECT_FALSE(found->second.empty()) << language << " " << key;
            // A backslash followed by n must have become a real line feed during parsing; one left
            // over would show up in the text.
            EXPECT_EQ(found->second.find("\\n"), std::string::npos) << language << " " << key;
        }
    }
}

TEST(ShippedTable, TheTemplateNamesTheTableAndEnglishAsFallback)
{
    const nlohmann::json stored = nlohmann::json::parse(ReadFile(SOURCE_FOLDER / "InternationalizationManager.json"));
    EXPECT_EQ(stored.at("_fallbackLanguage"), "English");
    const std::string table = stored.at("i18n").get<std::string>();
    ASSERT_THAT(table, testing::StartsWith("Localization/"));
    // The stored path is relative to the resources root, while the source folder holds the table
    // directly, so the leading folder is cut off and the extension added before looking for the
    // file.
    EXPECT_TRUE(std::filesystem::exists(SOURCE_FOLDER / (table.substr(std::string("Localization/").size()) + ".tsv")));
}

// The built runtime folder, as the game loads it.
TEST(ShippedTable, TheGameFindsItsTextsInTheRuntimeFolder)
{
    const std::filesystem::path resources = std::filesystem::path(LURV_DATA_DIR) / "Resources";
    if (!std::filesystem::exists(resources / "InternationalizationManager.json")) {
        GTEST_SKIP() << "the runtime folder has not been built";
    }
    test::World world;
    engine::Preferences::Reset();
    // This has to follow the construction of the world, which points the resources at the build's
    // data folder.
    engine::Resources::SetRoot(resources.string());
    struct Case {
        const char* tag;
        const char* quitTitle;
    };
    const Case cases[] = {
        {"en-GB", "Quit the game?"},
        {"de_DE", "Spiel beenden?"},
        {"el", "Έξοδος από το παιχνίδι;"},
        {"zh_TW", "要結束遊戲嗎？"},
        {"pl", "Quit the game?"},
    };
    for (const Case& c : cases) {
        // The manager is dropped before each language change, so that the next Instance call
        // starts afresh with the tag just set instead of keeping the previous case's language.
        InternationalizationManager::ResetInstance();
        world.SetLanguage(c.tag);
        EXPECT_EQ(InternationalizationManager::Instance().GetString(LocalizationKeys::QUIT_TITLE), c.quitTitle) << c.tag;
    }
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
    engine::Resources::Reset();
}
