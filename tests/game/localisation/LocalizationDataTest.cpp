/*
 * Checks the parser that turns tab-separated text into a flat map from language###key to text,
 * together with the list of languages and the set of keys. The first line names the languages by
 * column and is itself stored as a row; each later line supplies one key and its texts. Problems
 * in the text don't stop the parse but are logged, so a LogCapture is set up before Create runs
 * and the warnings are compared along with the data.
 */
#include "game/localisation/LocalizationData.h"

#include "LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Kestrune::Internationalization::LocalizationData;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

namespace {

// Logged for any line whose key cell is empty, so also for one that holds a text, such as
// "\tstray".
const std::string EMPTY_LINE_WARNING =
    "LocalizationData.Import(): An unexpected empty line was detected. This should not be able to be imported.";

} // namespace

// The two characters backslash and n in a cell become one line feed. The header yields entries
// too: under its own key, each language's text is its code.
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

// A cell that is present but blank is stored as an empty text and warned about singly. A cell the
// row doesn't reach gets no entry, and all such cells of a row share one warning. Cells beyond the
// last language are dropped silently.
TEST(LocalizationData, BlankCellsBecomeEmptyTextsAndShortRowsWarnOnce)
{
    LogCapture log;
    const LocalizationData data = LocalizationData::Create("Key\ten\tde\tfr\n"
                                                           "Short\tYes\n"
                                                           "Blank\tNo\t \t\tignored extra cell");
    EXPECT_EQ(data.Translations.at("en###Short"), "Yes");
    EXPECT_FALSE(data.Translations.contains("de###Short"));
    EXPECT_FALSE(data.Translations.contains("fr###Short"));
    EXPECT_EQ(data.Translations.at("de###Blank"), "");
    EXPECT_EQ(data.Translations.at("fr###Blank"), "");
    // Three entries from the header, one from Short and three from Blank.
    EXPECT_EQ(data.Translations.size(), 7u);
    EXPECT_THAT(data.Keys, UnorderedElementsAre("Key", "Short", "Blank"));
    EXPECT_THAT(log.Warnings(), ElementsAre("LocalizationData missing 2 translation(s) for Short: de, fr",
                                    "LocalizationData empty translation for Blank",
                                    "LocalizationData empty translation for Blank"));
}

// Short rows under a wide header cost one warning each and no entries, so the work follows the
// table's text rather than rows times columns.
TEST(LocalizationData, ShortRowsUnderAWideHeaderTakeMemoryInProportionToTheText)
{
    constexpr int COLUMNS = 1500;
    constexpr int ROWS = 1500;
    std::string text = "Key";
    for (int j = 0; j < COLUMNS; ++j) text += "\tl" + std::to_string(j);
    for (int i = 0; i < ROWS; ++i) text += "\nK" + std::to_string(i) + "\ttext";
    LogCapture log;
    const LocalizationData data = LocalizationData::Create(text);
    // 1500 header entries plus one per row make 3000, where filling every cell would take over two
    // million.
    EXPECT_EQ(data.Translations.size(), std::size_t(COLUMNS + ROWS));
    EXPECT_EQ(data.Translations.at("l0###K7"), "text");
    EXPECT_EQ(log.Warnings().size(), std::size_t(ROWS));
    // Each row has a text for l0 only, leaving 1499 missing. The message names the first eight and
    // counts the other 1491, which keeps its length bounded under any header.
    EXPECT_EQ(log.Warnings().front(),
        "LocalizationData missing 1499 translation(s) for K0: l1, l2, l3, l4, l5, l6, l7, l8 and 1491 more");
}

// A lone header line gives no languages either, so a caller can't tell it from an empty text by
// the data.
TEST(LocalizationData, TextsOfFewerThanTwoLinesGiveAnEmptyTableAndInformationOnly)
{
    for (const char* text : {"", "Key\ten\tde", "K\tHello"}) {
        // A fresh capture for each text, as exactly one information line is expected every time.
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
    // One final line break ends the last line, while a second one makes an empty line and a
    // warning. A header without a key heading still names its languages, so A's text is the one
    // entry stored. With no language column nothing can be stored, yet the empty line is still
    // warned about.
    const Case cases[] = {
        {"final line feed", "Key\ten\nA\ta\n", 2, 0},
        {"final CRLF", "Key\ten\r\nA\ta\r\n", 2, 0},
        {"two final line feeds", "Key\ten\nA\ta\n\n", 2, 1},
        {"header without key heading", "\ten\nA\ta", 1, 1},
        {"empty line in the middle", "Key\ten\n\nA\ta", 2, 1},
        {"row with a text but no key", "Key\ten\n\tstray\nA\ta", 2, 1},
        {"only a header cell: nothing stored, empty keys still warned", "Key\nA\tx\n\n", 0, 1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const LocalizationData data = LocalizationData::Create(c.text);
        EXPECT_EQ(data.Translations.size(), c.entries) << c.name;
        EXPECT_EQ(log.CountWarnings(EMPTY_LINE_WARNING), c.warnings) << c.name;
        // The total equals the count of that one message, so no other kind of warning may appear.
        EXPECT_EQ(log.Warnings().size(), c.warnings) << c.name;
    }
}

TEST(LocalizationData, CarriageReturnsParseLikeLineFeedsExceptAfterALoneKey)
{
    const std::string lf = "Key\ten\tde\nYes\tYes\tJa\nLonely\nEmptyLast\tYes\t";
    std::string crlf;
    // Puts a carriage return before every line feed; the last line has none, so it is the same in
    // both texts.
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    LogCapture log;
    const LocalizationData fromLf = LocalizationData::Create(lf);
    const std::size_t lfWarnings = log.Warnings().size();
    const LocalizationData fromCrlf = LocalizationData::Create(crlf);
    // The capture keeps the warnings of both parses, so equal behaviour shows as exactly double
    // the first count.
    EXPECT_EQ(log.Warnings().size(), 2 * lfWarnings);

    EXPECT_EQ(fromCrlf.Languages, fromLf.Languages);
    // The maps can match although the lone key differs, because a row without texts adds no
    // entries; the difference shows only in Keys and in the warning.
    EXPECT_EQ(fromCrlf.Translations, fromLf.Translations);
    // The key standing alone keeps its carriage return; every other cell is trimmed of it.
    EXPECT_TRUE(fromLf.Keys.contains("Lonely"));
    EXPECT_TRUE(fromCrlf.Keys.contains("Lonely\r"));
    EXPECT_EQ(log.CountWarnings("LocalizationData missing 2 translation(s) for Lonely\r: en, de"), 1u);
}

TEST(LocalizationData, TrimsCodesAndTextsButNotKeys)
{
    LogCapture log;
    // U+00A0 no-break space and U+3000 ideographic space around texts, plain spaces elsewhere.
    const LocalizationData data = LocalizationData::Create(" Key \t en \t\xE3\x80\x80ja\n"
                                                           " Padded \t\xC2\xA0 Hello \t\xE3\x80\x80\xE3\x81\x93\xE3\x80\x80");
    EXPECT_THAT(data.Languages, ElementsAre("en", "ja"));
    EXPECT_EQ(data.Translations.at("en### Padded "), "Hello");
    // This letter begins with the same byte, E3, as the ideographic space around it. Trimming has
    // to compare whole characters, since stripping single bytes would damage it.
    EXPECT_EQ(data.Translations.at("ja### Padded "), "\xE3\x81\x93");
    // The header's key cell keeps its spaces like any other key, while the code beside it is
    // trimmed.
    EXPECT_EQ(data.Translations.at("en### Key "), "en");
    EXPECT_FALSE(data.Translations.contains("en###Padded"));
}

TEST(LocalizationData, BackslashNIsTheOnlyEscape)
{
    struct Case {
        const char* cell;
        const char* text;
    };
    // Each backslash followed by a small n is replaced wherever it stands. A doubled backslash
    // doesn't protect it: in the third case the first backslash stays and the second forms the
    // line break with the n. Other sequences, the capital N included, pass through unchanged.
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

// A blank header cell still takes up its column. Were the blanks closed up, de would read "x" from
// the second text column instead of "two" from the third. In the second header the last cell holds
// only a carriage return, which counts as blank too.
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
    // Key and Twice in two languages each; the repeated lines replace entries and add none.
    EXPECT_EQ(data.Translations.size(), 4u);
    // Warnings follow the order in which the repeats are met: the second Key line stands before
    // the second Twice line.
    EXPECT_THAT(log.Warnings(), ElementsAre("LocalizationData duplicate key Key: the texts of its last line are used",
                                    "LocalizationData duplicate key Twice: the texts of its last line are used"));

    // The later line wins whole: a cell it lacks does not keep the earlier line's text.
    LogCapture again;
    const LocalizationData shorter = LocalizationData::Create("Key\ten\tde\nTwice\tfirst\terst\nTwice\tsecond");
    EXPECT_EQ(shorter.Translations.at("en###Twice"), "second");
    EXPECT_FALSE(shorter.Translations.contains("de###Twice"));
}

// The parts are joined as they are, with no check for empty ones, so two empty parts leave just
// the separator.
TEST(LocalizationData, CreateKeyJoinsLanguageAndKey)
{
    EXPECT_EQ(LocalizationData::CreateKey("de", "K"), "de###K");
    EXPECT_EQ(LocalizationData::CreateKey("", ""), "###");
}
