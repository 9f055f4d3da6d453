/*
 * Exercises the manager from the choice of language, through text lookup and culture-aware
 * formatting, to what is shown when the template or table can't be used. Tests write a template
 * and a table into the resources, set the device language on the fixture's world and then go
 * through Manager(), whose first language read settles the choice. Inputs therefore have to be in
 * place before that read, or the instance has to be reset. The instance, the preferences and the
 * log are shared static state, so loops over cases clear whichever of them would leak into the
 * next case.
 */
#include "ManagerFixture.h"

#include "engine/core/Log.h"
#include "tests/support/MemoryPrivateStore.h"

#include <gmock/gmock.h>

#include <array>
#include <vector>

using Kestrune::Internationalization::FormatArgument;
using Kestrune::Internationalization::InternationalizationManager;
using Kestrune::Internationalization::SystemLanguage;
using testing::ElementsAre;

using InternationalizationManagerTest = ManagerFixture;

namespace {

// Counts over the whole log, not since the last call, so a check made after earlier warnings has
// to compare with a count taken beforehand.
std::size_t Warnings() { return engine::Log::Count(engine::LogLevel::Warning); }

} // namespace

// The result is decided in steps: a non-empty saved choice first, else the device tag mapped to a
// table code, and the template's fallback when the table has no such column. For example, zh_TW
// with only en and zh-Hans in the table gives zh-Hans, while zh-Hant with only en and de gives en.
TEST_F(InternationalizationManagerTest, LanguageComesFromTheSavedChoiceOrTheDeviceAndIsCheckedAgainstTheTable)
{
    struct Case {
        const char* name;
        const char* header;
        const char* deviceTag;
        const char* saved; // nullptr: nothing saved
        // A language name as the template spells it, such as "German"; the expected value beside
        // it is a code, such as "de".
        const char* fallback;
        const char* expected;
    };
    // Two rows separate causes that would otherwise look alike. The Polish row has a pl column and
    // a German fallback, so "en" can only come from the mapping of the device language. In the row
    // with columns EN and De, neither matches "de", and the fallback "en" is returned although no
    // column is spelled that way.
    const Case cases[] = {
        {"device language in the table", "Key\ten\tde", "de_DE", nullptr, "English", "de"},
        {"Traditional Chinese falls back to Simplified", "Key\ten\tzh-Hans", "zh_TW", nullptr, "English", "zh-Hans"},
        {"Traditional Chinese kept when present", "Key\tzh-Hans\tzh-Hant", "zh-Hant", nullptr, "English", "zh-Hant"},
        {"neither Chinese: the fallback", "Key\ten\tde", "zh-Hant", nullptr, "English", "en"},
        {"Polish is English whatever the table holds", "Key\tpl\ten", "pl", nullptr, "German", "en"},
        {"Greek is gr, an el column is not used", "Key\ten\tel", "el", nullptr, "English", "en"},
        {"Greek finds its gr column", "Key\ten\tgr", "el_GR", nullptr, "English", "gr"},
        {"the saved choice wins over the device", "Key\ten\tde\tfr", "de", "fr", "English", "fr"},
        {"an empty saved choice counts as none", "Key\ten\tde", "de", "", "English", "de"},
        {"a saved choice the table lacks falls back", "Key\ten\tde", "de", "xx", "English", "en"},
        {"the template's fallback language", "Key\tde\tfr", "ja", nullptr, "German", "de"},
        {"codes compare case-sensitively", "Key\tEN\tDe", "de", nullptr, "English", "en"},
        {"no device language at all", "Key\ten\tde", "", nullptr, "English", "en"},
    };
    for (const Case& c : cases) {
        // Without both resets the language decided for the previous case would be kept, and a
        // saved "fr" would win over the device in the cases after it.
        InternationalizationManager::ResetInstance();
        engine::Preferences::Reset();
        WriteTemplateAndTable(std::string(c.header) + "\nK\ta\tb\tc", c.fallback);
        world.SetLanguage(c.deviceTag);
        // Has to happen before Manager() reads the language. A manager that used another
        // preference key would miss this value and fail the saved-choice cases.
        if (c.saved) engine::Preferences::Instance().SetString("InternationalizationManager_SavedLanguage", c.saved);
        EXPECT_EQ(Manager().Language(), c.expected) << c.name;
    }
}

TEST_F(InternationalizationManagerTest, TheLanguageIsDecidedOnceAndValidatedOnEveryRead)
{
    WriteTemplateAndTable("Key\ten\tde\nK\tEnglish\tDeutsch");
    world.SetLanguage("de-CH");
    // The region is dropped, so de-CH finds the de column. This read also fixes the choice, which
    // is why the device can change next without effect.
    EXPECT_EQ(Manager().Language(), "de");
    world.SetLanguage("en-US");
    EXPECT_EQ(Manager().Language(), "de") << "kept until the saved language is set";

    // SetLanguage accepts a code the table lacks; it is the read that checks it and answers with
    // the fallback. Setting "de" afterwards works normally, so the bad value leaves nothing
    // behind.
    Manager().SetLanguage("fr");
    EXPECT_EQ(Manager().Language(), "en");
    Manager().SetLanguage("de");
    EXPECT_EQ(Manager().GetString("K"), "Deutsch");
}

TEST_F(InternationalizationManagerTest, SettingTheSavedLanguageStoresItAndRaisesChangedLanguageOnce)
{
    WriteTemplateAndTable("Key\ten\tfr\nK\tHello\tBonjour");
    world.SetLanguage("en");
    InternationalizationManager& manager = Manager();
    EXPECT_EQ(manager.SavedLanguage(), std::nullopt);
    EXPECT_EQ(manager.GetString("K"), "Hello");

    int raised = 0;
    std::string textSeen;
    // Reading a text inside the handler shows that the new language is already in force when the
    // event is raised. The handler captures locals by reference, so it must be removed before the
    // test returns.
    const auto id = manager.ChangedLanguage.Add([&] {
        ++raised;
        textSeen = manager.GetString("K");
    });
    manager.SetSavedLanguage("fr");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(textSeen, "Bonjour");
    EXPECT_EQ(manager.SavedLanguage(), "fr");
    EXPECT_EQ(engine::Preferences::Instance().GetString("InternationalizationManager_SavedLanguage"), "fr");

    // The event is raised even for a language without a column; only the lookup falls back.
    manager.SetSavedLanguage("sv");
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(manager.GetString("K"), "Hello") << "a language the table lacks falls back";

    // With the handler gone the count stays at 2. Passing nullopt erases the preference key rather
    // than storing an empty text.
    manager.ChangedLanguage.Remove(id);
    manager.SetSavedLanguage(std::nullopt);
    EXPECT_EQ(raised, 2);
    EXPECT_FALSE(engine::Preferences::Instance().HasKey("InternationalizationManager_SavedLanguage"));
}

TEST_F(InternationalizationManagerTest, TheSavedLanguageIsWrittenToTheStoreFile)
{
    const auto store = std::make_shared<test::MemoryPrivateStore>();
    ASSERT_TRUE(engine::Preferences::Instance().Open(store, "prefs.txt"));
    WriteTemplateAndTable("Key\ten\tfr\nK\tHello\tBonjour");
    Manager().SetSavedLanguage("fr");

    // The file is there straight after SetSavedLanguage, with no separate save step in between.
    EXPECT_TRUE(store->Text("prefs.txt"));
    // Dropping the preferences held in memory forces the next read to find "fr" in the store.
    engine::Preferences::Reset();
    ASSERT_TRUE(engine::Preferences::Instance().Open(store, "prefs.txt"));
    EXPECT_EQ(engine::Preferences::Instance().GetString("InternationalizationManager_SavedLanguage"), "fr");
    engine::Preferences::Reset();
}

TEST_F(InternationalizationManagerTest, MissingKeysShowAsTheMarkedCompositeKeyWithAWarning)
{
    WriteTemplateAndTable("Key\ten\tde\nK\tHello\tHallo");
    world.SetLanguage("de");
    EXPECT_EQ(Manager().GetString("K"), "Hallo");
    EXPECT_EQ(Warnings(), 0u);

    // The marker wraps the composite key, language###key, in another pair of ###, so the screen
    // shows both the language and the key that failed.
    EXPECT_EQ(Manager().GetString("Missing"), "###de###Missing###");
    // Four entries: the header row and K, each in en and de.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
        "InternationalizationManager GetString could not found key=de###Missing in translations=4 entries"));

    // The table isn't loaded again on the next read, so even K, found above, now shows as marked.
    // The warning then ends after "translations=" because there is no table to count.
    Manager().ClearCache();
    EXPECT_EQ(Manager().Translations(), nullptr);
    EXPECT_EQ(Manager().GetString("K"), "###de###K###");
    EXPECT_EQ(engine::Log::Entries().back().Text,
        "InternationalizationManager GetString could not found key=de###K in translations=");
    EXPECT_TRUE(Manager().GetAllKeys().empty());
    EXPECT_EQ(Manager().Language(), "de") << "the languages stay after the table is dropped";
}

// The table stores no entry for a cell a short row lacks; the key still reads as an empty text
// there, without a warning at every read (the table warned once when it was read).
TEST_F(InternationalizationManagerTest, ACellAShortRowLacksReadsEmptyWithoutAWarning)
{
    // The closing line feed doesn't count as an empty line, so the single warning expected below
    // is the one for the missing de cell.
    WriteTemplateAndTable("Key\ten\tde\nShort\tYes\n");
    world.SetLanguage("de");
    EXPECT_EQ(Manager().GetString("Short"), "");
    EXPECT_EQ(Manager().GetString("Short"), "");
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "LocalizationData missing 1 translation(s) for Short: de"));
    // A key that no line holds is still reported as missing, unlike a known key with a missing
    // cell.
    EXPECT_EQ(Manager().GetString("Other"), "###de###Other###");
}

TEST_F(InternationalizationManagerTest, GetAllKeysListsEveryPlainKeyOnce)
{
    WriteTemplateAndTable("Key\ten\tde\nB\tb\tb\nA\ta\n A\tx\tx\nGroup###Leaf\tl\tl");
    // Keys come back sorted and without their language, each once however many languages hold it.
    // The header's "Key" is listed too, " A" and "A" stay distinct, and of Group###Leaf only the
    // part after the last ### remains.
    EXPECT_THAT(Manager().GetAllKeys(), ElementsAre(" A", "A", "B", "Key", "Leaf"));
}

TEST_F(InternationalizationManagerTest, GetStringFormatUsesTheCultureOfTheCurrentLanguage)
{
    // Each Broken cell fails in its own way: an unclosed brace, index 3 with only three arguments,
    // a placeholder that isn't a number, and a lone closing brace.
    WriteTemplateAndTable("Key\ten\tde\tgr\tja\n"
                          "Pieces\t{0} of {1}: {2:N1}\t{0} von {1}: {2:N1}\t{0} από {1}: {2:N1}\t{1}個中{0}個: {2:N1}\n"
                          "Broken\t{0} and {1\t{3}\t{x}\t}");
    const std::array<FormatArgument, 3> arguments = {3, 5, 1234.5};
    struct Case {
        const char* tag;
        const char* text;
        const char* culture;
    };
    // The culture follows the table's language rather than the device's region, so de_AT formats
    // as "de". The gr column formats with culture "el".
    const Case cases[] = {
        {"en", "3 of 5: 1,234.5", "en"},
        {"de_AT", "3 von 5: 1.234,5", "de"},
        {"el", "3 από 5: 1.234,5", "el"},
        {"ja", "5個中3個: 1,234.5", "ja"},
    };
    for (const Case& c : cases) {
        InternationalizationManager::ResetInstance();
        world.SetLanguage(c.tag);
        EXPECT_EQ(Manager().GetStringFormat("Pieces", arguments), c.text) << c.tag;
        EXPECT_EQ(Manager().DefaultCultureForCurrentLanguage().Name, c.culture) << c.tag;

        // Warnings add up over the loop, so only the difference counts. The failed format returns
        // the raw text and logs one warning; the plain GetString beside it adds none.
        const std::size_t before = Warnings();
        EXPECT_EQ(Manager().GetStringFormat("Broken", arguments), Manager().GetString("Broken")) << c.tag;
        EXPECT_EQ(Warnings(), before + 1) << c.tag;
        EXPECT_THAT(engine::Log::Entries().back().Text,
            testing::StartsWith("InternationalizationManager GetStringFormat: the text of key=Broken"));
    }
}

TEST_F(InternationalizationManagerTest, TheLanguageAwareCultureIsTheDevicesWhenItSpeaksTheCurrentLanguage)
{
    WriteTemplateAndTable("Key\ten\tde\tfr\tgr\nK\ta\tb\tc\td");
    world.SetLanguage("de_AT.UTF-8");
    // The encoding suffix is ignored and the region kept, because the device speaks the current
    // language. Once "fr" is saved the device no longer does, and the plain "fr" culture is used.
    EXPECT_EQ(Manager().GetLanguageAwareCulture().Name, "de-AT");
    Manager().SetSavedLanguage("fr");
    EXPECT_EQ(Manager().GetLanguageAwareCulture().Name, "fr");
    // The device has to change before the saved choice is cleared, since clearing it makes the
    // device decide again.
    world.SetLanguage("el-GR");
    Manager().SetSavedLanguage(std::nullopt);
    EXPECT_EQ(Manager().Language(), "gr");
    EXPECT_EQ(Manager().GetLanguageAwareCulture().Name, "el") << "gr names no culture: the Greek one stands in";
}

TEST_F(InternationalizationManagerTest, TheInstanceIsMadeOnceFromTheStoredTemplateAndAfreshInANewWorld)
{
    WriteTemplateAndTable("Key\ten\tde\nK\tHello\tHallo");
    world.SetLanguage("de");
    InternationalizationManager& first = Manager();
    EXPECT_EQ(&Manager(), &first);
    EXPECT_THAT(first.Languages(), ElementsAre("en", "de"));
    EXPECT_EQ(first.FallbackLanguageCode(), "en");
    // Changes this instance only; the new world below goes back to the device's "de".
    first.SetLanguage("en");
    EXPECT_EQ(Manager().GetString("K"), "Hello");

    // Building a world resets the statics: the next use reads the template and decides anew.
    test::World another;
    // Must precede the next Manager() call, which reads the template from the resources again. The
    // reference taken above belongs to the earlier instance and isn't used from here on.
    PointResourcesHere();
    another.SetLanguage("de");
    EXPECT_EQ(Manager().GetString("K"), "Hallo");
}

TEST_F(InternationalizationManagerTest, ABrokenOrMissingTemplateWarnsAndEveryTextShowsMarked)
{
    struct Case {
        const char* name;
        const char* templateText; // nullptr: no template file
        const char* warning;
        const char* fallbackCode;
    };
    // A usable fallback is honoured even when no table is named, hence "fr" in the third case; an
    // unknown one becomes English with a warning of its own.
    const Case cases[] = {
        {"no template", nullptr,
            "InternationalizationManager: the stored template \"InternationalizationManager\" could not be loaded; "
            "every text shows as its marked key",
            "en"},
        {"not an object", "[1, 2]", "InternationalizationManager: the stored template is not an object", "en"},
        {"no table named", R"({"_fallbackLanguage": "French"})",
            "InternationalizationManager: the template names no table (i18n)", "fr"},
        {"table missing", R"({"i18n": "Localization/Absent"})",
            "InternationalizationManager: the table \"Localization/Absent\" could not be loaded", "en"},
        {"table outside the resources", R"({"i18n": "../Table"})",
            "InternationalizationManager: the table \"../Table\" could not be loaded", "en"},
        {"unknown fallback", R"({"i18n": "Localization/Absent", "_fallbackLanguage": "Klingon"})",
            "InternationalizationManager: the template's _fallbackLanguage \"Klingon\" names no language; "
            "English is used",
            "en"},
    };
    for (const Case& c : cases) {
        InternationalizationManager::ResetInstance();
        // Otherwise a warning left by an earlier case could satisfy the check at the end of the
        // loop.
        engine::Log::Reset();
        // remove_all accepts a file that doesn't exist, so the first round needs no special case.
        std::filesystem::remove_all(std::filesystem::path(engine::Resources::Root()) / "InternationalizationManager.json");
        if (c.templateText) WriteFile("InternationalizationManager.json", c.templateText);
        world.SetLanguage("de");
        EXPECT_EQ(Manager().GetString("K"), "###" + Manager().FallbackLanguageCode() + "###K###") << c.name;
        // The check above builds its expected text from the manager's own code, so this one is
        // what pins the value.
        EXPECT_EQ(Manager().FallbackLanguageCode(), c.fallbackCode) << c.name;
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, c.warning)) << c.name;
    }
}
