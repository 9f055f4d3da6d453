#include "game/localisation/LocalizationData.h"

#include "LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Kestrune::Internationalization::LocalizationData;
using Kestrune::Internationalization::TranslationMap;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

namespace {

const std::string EMPTY_LINE_WARNING =
    "LocalizationData.Import(): An unexpected empty line was detected. This should not be able to be imported.";

} // namespace

TEST(LocalizationData, ReadsHeaderAsRowAndTurnsBackslashNIntoLineBreak)
{
    LogCapture log;
    const LocalizationData data = LocalizationData::Create("Key\ten\tde\n"
                                                           "Greeting\tHello world\tHallo\\nWelt");
    EXPECT_THAT(data.Languages, ElementsAre("en", "de"));
    EXPECT_THAT(data.Translations, UnorderedElementsAre(Pair("en###Key", "en"), Pair("de###Key", "de"),
                                       Pair("en###Greeting", "Hello world"), Pair("de###Greeting", "Hallo\nWelt")));
    EXPECT_THAT(log.Warnings(), IsEmpty());
}

TEST(LocalizationData, MissingAndBlankCellsBecomeEmptyTextsWithOneWarningEach)
{
    LogCapture log;
    const LocalizationData data = LocalizationData::Create("Key\ten\tde\tfr\n"
                                                           "Short\tYes\n"
                                                           "Blank\tNo\t \t\tignored extra cell");
    EXPECT_EQ(data.Translations.at("en###Short"), "Yes");
    EXPECT_EQ(data.Translations.at("de###Short"), "");
    EXPECT_EQ(data.Translations.at("fr###Short"), "");
    EXPECT_EQ(data.Translations.at("de###Blank"), "");
    EXPECT_EQ(data.Translations.at("fr###Blank"), "");
    EXPECT_EQ(data.Translations.size(), 9u);
    EXPECT_EQ(log.CountWarnings("LocalizationData missing translation for Short"), 2u);
    EXPECT_EQ(log.CountWarnings("LocalizationData empty translation for Blank"), 2u);
    EXPECT_EQ(log.Warnings().size(), 4u);
}

TEST(LocalizationData, TextsOfFewerThanTwoLinesGiveAnEmptyTableAndInformationOnly)
{
    for (const char* text : {"", "Key\ten\tde", "K\tHello"}) {
        LogCapture log;
        const LocalizationData data = LocalizationData::Create(text);
        EXPECT_THAT(data.Translations, IsEmpty()) << text;
        EXPECT_THAT(data.Languages, IsEmpty()) << text;
        EXPECT_THAT(log.Warnings(), IsEmpty()) << text;
        EXPECT_THAT(LogCapture::Lines(engine::LogLevel::Info),
            ElementsAre("InternationalizationManager Import: Error less then 2 Lines"))
            << text;
    }
}

TEST(LocalizationData, EmptyKeysAreSkippedWithAWarningEach)
{
    struct Case {
        const char* name;
        const char* text;
        std::size_t entries;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"final line feed", "Key\ten\nA\ta\n", 2, 1},
        {"header without key heading", "\ten\nA\ta", 1, 1},
        {"empty line in the middle", "Key\ten\n\nA\ta", 2, 1},
        {"row with a text but no key", "Key\ten\n\tstray\nA\ta", 2, 1},
        {"only a header cell: nothing stored, empty keys still warned", "Key\nA\tx\n\n", 0, 2},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const LocalizationData data = LocalizationData::Create(c.text);
        EXPECT_EQ(data.Translations.size(), c.entries) << c.name;
        EXPECT_EQ(log.CountWarnings(EMPTY_LINE_WARNING), c.warnings) << c.name;
        EXPECT_EQ(log.Warnings().size(), c.warnings) << c.name;
    }
}

TEST(LocalizationData, CarriageReturnsParseLikeLineFeedsExceptAfterALoneKey)
{
    const std::string lf = "Key\ten\tde\nYes\tYes\tJa\nLonely\nEmptyLast\tYes\t";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    LogCapture log;
    const LocalizationData fromLf = LocalizationData::Create(lf);
    const std::size_t lfWarnings = log.Warnings().size();
    const LocalizationData fromCrlf = LocalizationData::Create(crlf);
    EXPECT_EQ(log.Warnings().size(), 2 * lfWarnings);

    EXPECT_EQ(fromCrlf.Languages, fromLf.Languages);
    TranslationMap expected = fromLf.Translations;
    // The key standing alone keeps its carriage return; every other cell is trimmed of it.
    for (const char* language : {"en", "de"}) {
        const std::string plain = std::string(language) + "###Lonely";
        expected[plain + "\r"] = expected.at(plain);
        expected.erase(plain);
    }
    EXPECT_EQ(fromCrlf.Translations, expected);
    EXPECT_EQ(log.CountWarnings("LocalizationData missing translation for Lonely\r"), 2u);
}

TEST(LocalizationData, TrimsCodesAndTextsButNotKeys)
{
    LogCapture log;
    // U+00A0 no-break space and U+3000 ideographic space around texts, plain spaces elsewhere.
    const LocalizationData data = LocalizationData::Create(" Key \t en \t\xE3\x80\x80ja\n"
                                                           " Padded \t\xC2\xA0 Hello \t\xE3\x80\x80\xE3\x81\x93\xE3\x80\x80");
    EXPECT_THAT(data.Languages, ElementsAre("en", "ja"));
    EXPECT_EQ(data.Translations.at("en### Padded "), "Hello");
    EXPECT_EQ(data.Translations.at("ja### Padded "), "\xE3\x81\x93");
    EXPECT_EQ(data.Translations.at("en### Key "), "en");
    EXPECT_FALSE(data.Translations.contains("en###Padded"));
}

TEST(LocalizationData, BackslashNIsTheOnlyEscape)
{
    struct Case {
        const char* cell;
        const char* text;
    };
    const Case cases[] = {
        {"a\\nb", "a\nb"},
        {"\\n\\n", "\n\n"},
        {"a\\\\nb", "a\\\nb"},
        {"tab\\t quote\\\" end\\", "tab\\t quote\\\" end\\"},
        {"a\\Nb", "a\\Nb"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const LocalizationData data = LocalizationData::Create(std::string("Key\ten\nK\t") + c.cell);
        EXPECT_EQ(data.Translations.at("en###K"), c.text) << c.cell;
    }
}

TEST(LocalizationData, BlankHeaderCellsBelongToNoLanguage)
{
    LogCapture log;
    for (const char* header : {"Key\ten\t\tde\t", "Key\ten\t\tde\t\r"}) {
        const LocalizationData data = LocalizationData::Create(std::string(header) + "\nK\tone\tx\ttwo\ty");
        EXPECT_THAT(data.Languages, ElementsAre("en", "de")) << header;
        EXPECT_EQ(data.Translations.at("en###K"), "one");
        EXPECT_EQ(data.Translations.at("de###K"), "two");
    }
}

TEST(LocalizationData, ACompositeKeyMetTwiceKeepsTheLaterLineAndWarns)
{
    LogCapture log;
    const LocalizationData data = LocalizationData::Create("Key\ten\tde\n"
                                                           "Twice\tfirst\terst\n"
                                                           "Key\theading row\tKopfzeile\n"
                                                           "Twice\tsecond\tzweite");
    EXPECT_EQ(data.Translations.at("en###Twice"), "second");
    EXPECT_EQ(data.Translations.at("de###Twice"), "zweite");
    // A row named like the key column's heading replaces the header row's own entries.
    EXPECT_EQ(data.Translations.at("en###Key"), "heading row");
    EXPECT_EQ(data.Translations.size(), 4u);
    EXPECT_THAT(log.Warnings(), ElementsAre("LocalizationData duplicate key Key: the texts of its last line are used",
                                    "LocalizationData duplicate key Twice: the texts of its last line are used"));
}

TEST(LocalizationData, CreateKeyJoinsLanguageAndKey)
{
    EXPECT_EQ(LocalizationData::CreateKey("de", "K"), "de###K");
    EXPECT_EQ(LocalizationData::CreateKey("", ""), "###");
}
