// Where lines may break, by language: the pieces a text falls into when it is cut at every
// break opportunity.
#include "engine/render/text/LineBreak.h"
#include "engine/render/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes the text into code points with their byte offsets, asks BreaksBefore for one flag per
// code point, and starts a new piece wherever the flag is set. The pieces keep every byte, spaces
// included, so joined together they give the text back.
std::vector<std::string> Pieces(const std::string& text, const std::string& language)
{
    const auto decoded = engine::TextLayout::DecodeUtf8(text);
    std::vector<char32_t> codePoints;
    for (const auto& [cp, offset] : decoded) codePoints.push_back(cp);
    const std::vector<bool> breaks = engine::LineBreak::BreaksBefore(codePoints, language);
    EXPECT_EQ(breaks.size(), codePoints.size());
    // Starting with one empty piece makes an empty text give {""}. It also means that a break
    // reported before the first character would show as an extra empty piece in front.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (breaks[i]) pieces.emplace_back();
        // A code point ends where the next one starts, or at the end of the text. In "Hola ¿Salir"
        // the mark starts at byte 5 and the S at byte 7, so two bytes are copied.
        const std::size_t end = i + 1 < decoded.size() ? decoded[i + 1].second : text.size();
        pieces.back() += text.substr(decoded[i].second, end - decoded[i].second);
    }
    return pieces;
}

TEST(LineBreak, BreakOpportunitiesByLanguage)
{
    struct Case {
        const char* name;
        std::string language;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Each expected list marks the breaks by where its pieces start. "For grown-ups: press" has
    // flags set at code points 4, 10 and 15: the g after the space, the u after the hyphen and the
    // p after the second space.
    const Case cases[] = {
        {"after spaces and hyphens", "en", "For grown-ups: press", {"For ", "grown-", "ups: ", "press"}},
        {"several spaces stay with the word before", "en", "one   two", {"one   ", "two"}},
        {"never before a no-break space and a question mark", "fr", "Quitter le jeu\u00A0?",
         {"Quitter ", "le ", "jeu\u00A0?"}},
        {"an inverted question mark opens its sentence", "es", "Hola ¿Salir del juego?",
         {"Hola ", "¿Salir ", "del ", "juego?"}},
        {"guillemets stay with their words", "fr", "dit « oui » ici", {"dit ", "« oui » ", "ici"}},
        {"Cyrillic", "ru", "Выйти из игры?", {"Выйти ", "из ", "игры?"}},
        {"Greek question mark", "gr", "Έξοδος από το παιχνίδι;", {"Έξοδος ", "από ", "το ", "παιχνίδι;"}},
        {"a number with a comma stays whole", "en", "1,000 pieces", {"1,000 ", "pieces"}},
        // Korean is written with spaces between words; a word never breaks.
        {"Korean between words only", "ko", "개인정보 처리방침을 열려면", {"개인정보 ", "처리방침을 ", "열려면"}},
        {"Korean with brackets, Latin and a question mark", "ko", "(어떻게) SNS에 게임을 종료할까요?",
         {"(어떻게) ", "SNS에 ", "게임을 ", "종료할까요?"}},
        {"Hangul in a text of another language too", "en", "Say 안녕하세요 now", {"Say ", "안녕하세요 ", "now"}},
        // Japanese and Chinese break between characters, except before closing punctuation,
        // small kana and the long vowel mark, and after opening brackets.
        {"Japanese long vowel marks stay", "ja", "プレイを", {"プ", "レ", "イ", "を"}},
        {"Japanese long vowel and small kana", "ja", "コーヒーチョコ", {"コー", "ヒー", "チョ", "コ"}},
        {"Japanese full-width question mark", "ja", "閉じますか？", {"閉", "じ", "ま", "す", "か？"}},
        {"Japanese comma and full stop", "ja", "では、開きます。", {"で", "は、", "開", "き", "ま", "す。"}},
        {"Simplified Chinese colon and full stop", "zh-Hans", "使用：长按。", {"使", "用：", "长", "按。"}},
        {"Traditional Chinese corner brackets", "zh-Hant", "按「開啟」鍵", {"按", "「開", "啟」", "鍵"}},
        {"Latin inside Chinese stays whole", "zh-Hans", "打开Web浏览器", {"打", "开", "Web", "浏", "览", "器"}},
        {"one character", "ja", "猫", {"猫"}},
        {"nothing", "en", "", {""}},
    };
    // Comparing whole lists catches a missing break as well as one too many.
    for (const Case& c : cases) EXPECT_EQ(Pieces(c.text, c.language), c.pieces) << c.name;
}

} // namespace
