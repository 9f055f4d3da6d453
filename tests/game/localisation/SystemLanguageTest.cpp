/*
 * Checks the path from a platform's language tag to a device language and on to the code that
 * names a table column. Tags arrive in several spellings, with hyphens or underscores, mixed case
 * and suffixes such as an encoding, and unrecognised ones become Unknown. The other tests walk the
 * whole enumeration by its integer values, from 0 to Unknown, to check the code table and the
 * conversion between languages and names.
 */
#include "game/localisation/InternationalizationManager.h"
#include "game/localisation/SystemLanguage.h"

#include <gtest/gtest.h>

#include <set>

using Kestrune::Internationalization::InternationalizationManager;
using Kestrune::Internationalization::SystemLanguage;
using Kestrune::Internationalization::SystemLanguageFromName;
using Kestrune::Internationalization::SystemLanguageFromTag;
using Kestrune::Internationalization::SystemLanguageName;

TEST(SystemLanguage, PlatformTagsMapToDeviceLanguagesAndTheirCodes)
{
    struct Case {
        const char* tag;
        SystemLanguage language;
        const char* code;
    };
    // For Chinese the script decides before the region: zh-HK is Traditional, but zh-Hans-HK is
    // Simplified. A bare zh keeps its own enumerator and shares the Simplified code. Polish,
    // Hebrew and Turkish are recognised as languages and still give "en", so a recognised language
    // does not imply a column of its own. Greek turns from the tag "el" into the code "gr".
    const Case cases[] = {
        {"de_DE", SystemLanguage::German, "de"},
        {"de-AT", SystemLanguage::German, "de"},
        {"de_DE.UTF-8", SystemLanguage::German, "de"},
        {"EN-us", SystemLanguage::English, "en"},
        {"el", SystemLanguage::Greek, "gr"},
        {"el_GR.UTF-8", SystemLanguage::Greek, "gr"},
        {"zh_TW", SystemLanguage::ChineseTraditional, "zh-Hant"},
        {"zh-Hant", SystemLanguage::ChineseTraditional, "zh-Hant"},
        {"zh-HK", SystemLanguage::ChineseTraditional, "zh-Hant"},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified, "zh-Hans"},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh-Hans"},
        {"zh", SystemLanguage::Chinese, "zh-Hans"},
        {"nb_NO", SystemLanguage::Norwegian, "no"},
        {"nn", SystemLanguage::Norwegian, "no"},
        {"pt_BR", SystemLanguage::Portuguese, "pt"},
        {"sv-FI", SystemLanguage::Swedish, "sv"},
        {"ja_JP", SystemLanguage::Japanese, "ja"},
        {"ko-KR", SystemLanguage::Korean, "ko"},
        {"cs_CZ", SystemLanguage::Czech, "cs"},
        {"pl", SystemLanguage::Polish, "en"},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, "en"},
        {"iw_IL", SystemLanguage::Hebrew, "en"},
        {"tr-TR", SystemLanguage::Turkish, "en"},
        {"xx-YY", SystemLanguage::Unknown, "en"},
        {"C", SystemLanguage::Unknown, "en"},
        {"", SystemLanguage::Unknown, "en"},
        {"_DE", SystemLanguage::Unknown, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemLanguageFromTag(c.tag), c.language) << c.tag;
        EXPECT_EQ(InternationalizationManager::GetLanguageCode(SystemLanguageFromTag(c.tag)), c.code) << c.tag;
    }
}

TEST(SystemLanguage, CodeTableGivesEighteenCodesAndEnglishForEveryOtherLanguage)
{
    std::set<std::string> codes;
    std::size_t english = 0;
    // The cast is valid as long as the enumerators run without gaps from 0 and Unknown stays last.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        const std::string code = InternationalizationManager::GetLanguageCode(language);
        codes.insert(code);
        // Counted apart from the set, which would hide how many languages fall back to English: 1
        // for English, 1 for Unknown and 23 others make 25.
        english += code == "en" ? 1 : 0;
    }
    EXPECT_EQ(codes, (std::set<std::string>{"zh-Hans", "zh-Hant", "cs", "da", "nl", "en", "fi", "fr", "de", "gr",
                         "it", "ja", "ko", "no", "pt", "ru", "es", "sv"}));
    // English itself, Unknown and the 23 languages the table has no column for.
    EXPECT_EQ(english, 25u);
    EXPECT_EQ(InternationalizationManager::GetLanguageCode(SystemLanguage::Greek), "gr");
}

TEST(SystemLanguage, NamesRoundTripExactly)
{
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        // The lookup returns an optional, so a name that is not found fails here too. Two
        // languages sharing one name would also fail, since a name can lead back to just one of
        // them.
        EXPECT_EQ(SystemLanguageFromName(SystemLanguageName(language)), language) << i;
    }
    EXPECT_EQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    // Names are matched with their case: "English" is the accepted spelling, as the localisation
    // template uses it.
    EXPECT_FALSE(SystemLanguageFromName("english").has_value());
    EXPECT_FALSE(SystemLanguageFromName("").has_value());
}
