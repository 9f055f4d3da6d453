/*
 * Checks composite formatting and the culture data it draws its separators from. Formatting takes
 * a culture, a format string and a list of arguments, and gives an optional result: a text when
 * everything fits, none when the format is malformed or an argument is missing. The culture tests
 * cover which names are found and how their spelling is normalised.
 */
#include "game/localisation/CultureInfo.h"
#include "game/localisation/StringFormat.h"

#include <gtest/gtest.h>

#include <vector>

using Kestrune::Internationalization::CultureInfo;
using Kestrune::Internationalization::FormatArgument;
using Kestrune::Internationalization::FormatComposite;

namespace {

CultureInfo Culture(const char* name)
{
    // The empty name is handled first because Find gives none for it, and value() on an empty
    // optional throws.
    return name[0] ? CultureInfo::Find(name).value() : CultureInfo::InvariantCulture();
}

} // namespace

TEST(StringFormat, FormatsItemsWithTheCulturesNumberConventions)
{
    struct Case {
        const char* culture;
        const char* format;
        std::vector<FormatArgument> arguments;
        std::string expected;
    };
    // Some rows pin rounding: 1.005f is stored slightly below 1.005, so two decimals give 1.00;
    // 2.5 without decimals gives 2, not 3; -0.001 rounds to 0.00 and loses its minus sign. Widths
    // count characters, not bytes: the two umlauts take four bytes, yet a width of 3 adds one
    // space. The lowest 64-bit value is written as a subtraction because its digits alone do not
    // fit a signed literal.
    const Case cases[] = {
        {"en", "{0} of {1} pieces", {3, 5}, "3 of 5 pieces"},
        {"de", "{1} vor {0}", {"A", "B"}, "B vor A"},
        {"en", "{0}{0}", {7}, "77"},
        {"en", "{{0}} is {0}", {1}, "{0} is 1"},
        {"en", "{0}", {2.5}, "2.5"},
        {"de", "{0}", {2.5}, "2,5"},
        {"en", "{0}", {0.1f}, "0.1"},
        {"en", "{0}", {0.1}, "0.1"},
        {"en", "{0:F2}", {1.005f}, "1.00"},
        {"en", "{0}", {1e20}, "1E+20"},
        {"en", "{0}", {0.0001}, "0.0001"},
        {"en", "{0}", {1e-6}, "1E-06"},
        {"en", "{0}", {100000.0}, "100000"},
        {"de", "{0:N2}", {1234567.891}, "1.234.567,89"},
        {"fr", "{0:N0}", {1234567}, "1\u202F234\u202F567"},
        {"sv", "{0:N1}", {-1234.56}, "-1\u00A0234,6"},
        {"en", "{0:F3}", {2}, "2.000"},
        {"en", "{0:F0}", {2.5}, "2"},
        {"en", "{0:F2}", {-0.001}, "0.00"},
        {"en", "{0:D4}", {-42}, "-0042"},
        {"en", "{0:d}", {18446744073709551615ull}, "18446744073709551615"},
        {"en", "{0:N0}", {-9223372036854775807ll - 1}, "-9,223,372,036,854,775,808"},
        {"en", "[{0,5}] [{0,-5}]", {"ab"}, "[   ab] [ab   ]"},
        {"en", "[{0,3}]", {"\xC3\xA4\xC3\xB6"}, "[ \xC3\xA4\xC3\xB6]"},
        {"en", "{0} {1:N2}", {true, "text ignores its format"}, "True text ignores its format"},
        {"", "{0:N2}", {1234.5}, "1,234.50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatComposite(Culture(c.culture), c.format, c.arguments), c.expected) << c.format;
    }
}

TEST(StringFormat, MalformedFormatsAndMissingArgumentsGiveNone)
{
    const std::vector<FormatArgument> two = {1, 2.5};
    // With two arguments, index 2 is already out of range, and D is refused for item 1 because 2.5
    // is not an integer. The precision of 1001 and the width of 100000 are well formed but too
    // large.
    for (const char* format : {"{2}", "{-1}", "{0", "0}", "{}", "{x}", "{0:X}", "{1:D}", "{0,abc}", "{0:N1001}",
             "{0,100000}", "{ 0 :N}x}"}) {
        EXPECT_FALSE(FormatComposite(CultureInfo::InvariantCulture(), format, two).has_value()) << format;
    }
    EXPECT_FALSE(FormatComposite(CultureInfo::InvariantCulture(), "{0}", {}).has_value());
}

TEST(CultureInfo, FindsCulturesByNeutralOrRegionalNameOnly)
{
    const CultureInfo austrian = CultureInfo::Find("de_at").value();
    EXPECT_EQ(austrian.Name, "de-AT");
    EXPECT_EQ(austrian.TwoLetterISOLanguageName, "de");
    EXPECT_EQ(austrian.NumberDecimalSeparator, ",");
    EXPECT_EQ(CultureInfo::Find("zh-hant-tw").value().Name, "zh-Hant-TW");
    EXPECT_EQ(CultureInfo::Find("no").value().TwoLetterISOLanguageName, "no");
    // "gr" is the game's own code for Greek, not a culture name, so it must not be passed to Find
    // unchanged.
    for (const char* name : {"gr", "pl", "", "de-", "de..AT", "C"}) {
        EXPECT_FALSE(CultureInfo::Find(name).has_value()) << name;
    }
    EXPECT_EQ(CultureInfo::InvariantCulture().Name, "");
}
