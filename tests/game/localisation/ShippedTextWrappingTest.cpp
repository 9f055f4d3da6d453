// Every text of the shipped localisation table, wrapped at several widths with the game's
// fonts: lines end only where that language allows.
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/FontLocator.h"
#include "engine/render/text/LineBreak.h"
#include "engine/render/text/TextLayout.h"
#include "game/localisation/LocalizationData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using Kestrune::Internationalization::LocalizationData;

// Characters that close a phrase: a line never starts with one.
bool Closes(char32_t c)
{
    return std::u32string_view(U".,!?:;)]}»’”。、，．！？：；）」』〕〉》ー").find(c) != std::u32string_view::npos ||
           std::u32string_view(U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ").find(c) != std::u32string_view::npos;
}

// Characters that open a phrase: a line never ends with one.
bool Opens(char32_t c) { return std::u32string_view(U"([{«‘“¿¡（「『〔〈《").find(c) != std::u32string_view::npos; }

bool WrittenWithoutSpaces(const std::string& language) { return language == "ja" || language.starts_with("zh"); }

TEST(ShippedTextWrapping, EveryLanguageBreaksOnlyWhereItMay)
{
    std::ifstream in(std::filesystem::path(LURV_SOURCE_DIR) / "assets" / "localization" / "Lurvanetto.tsv");
    std::stringstream table;
    table << in.rdbuf();
    const LocalizationData data = LocalizationData::Create(table.str());
    ASSERT_EQ(data.Languages.size(), 18u);

    engine::FontLibrary fonts;
    ASSERT_TRUE(fonts.Load(engine::FontLocator(std::string(LURV_DATA_DIR) + "/Fonts")));
    int wrapped = 0;
    for (const std::string& language : data.Languages) {
        for (const std::string& key : data.Keys) {
            const auto found = data.Translations.find(LocalizationData::CreateKey(language, key));
            if (found == data.Translations.end()) continue;
            const std::string& text = found->second;
            SCOPED_TRACE(language + " " + key);
            engine::TextStyle style;
            style.Language = language;
            style.FontSize = 40.0f;
            const float fullWidth = engine::TextLayout::Layout(text, style, fonts).Size.x;

            const auto decoded = engine::TextLayout::DecodeUtf8(text);
            std::vector<char32_t> codePoints;
            for (const auto& [cp, offset] : decoded) codePoints.push_back(cp);
            const std::vector<bool> breaks = engine::LineBreak::BreaksBefore(codePoints, language);
            // The widest piece between two break opportunities: narrower lines would have to
            // break inside it.
            float widestPiece = 0.0f;
            for (std::size_t begin = 0, i = 1; i <= decoded.size(); ++i) {
                if (i < decoded.size() && !breaks[i]) continue;
                const std::size_t from = decoded[begin].second;
                const std::size_t to = i < decoded.size() ? decoded[i].second : text.size();
                widestPiece = std::max(widestPiece, engine::TextLayout::Layout(text.substr(from, to - from), style, fonts).Size.x);
                begin = i;
            }

            for (float share : {0.3f, 0.5f, 0.8f}) {
                style.WrapWidth = std::max(fullWidth * share, widestPiece + 1.0f);
                const auto layout = engine::TextLayout::Layout(text, style, fonts);
                const std::size_t explicitLines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
                if (fullWidth > style.WrapWidth * 1.2f) {
                    EXPECT_GT(layout.Lines.size(), explicitLines);
                }
                for (std::size_t l = 0; l < layout.Lines.size(); ++l) {
                    const engine::TextLine& line = layout.Lines[l];
                    EXPECT_LE(line.Width, style.WrapWidth + 0.5f);
                    if (l == 0 || line.GlyphCount == 0) continue;
                    // The code point the line starts with and the one before it in the text.
                    const std::size_t offset = layout.Glyphs[line.FirstGlyph].ByteOffset;
                    const auto at = std::find_if(decoded.begin(), decoded.end(),
                                                 [offset](const auto& d) { return d.second == offset; });
                    ASSERT_NE(at, decoded.begin());
                    const char32_t first = at->first;
                    const char32_t before = (at - 1)->first;
                    if (before == U'\n') continue; // a line the text itself starts
                    EXPECT_FALSE(Closes(first)) << "line " << l << " starts with U+" << std::hex << unsigned(first);
                    auto last = at - 1;
                    while (last != decoded.begin() && engine::LineBreak::IsSpace(last->first)) --last;
                    EXPECT_FALSE(Opens(last->first)) << "line " << l - 1 << " ends with an opening mark";
                    if (!WrittenWithoutSpaces(language)) {
                        // Between words only: after a space, or after a hyphen or slash inside one.
                        EXPECT_TRUE(engine::LineBreak::IsSpace(before) || before == U'-' || before == U'/')
                            << "line " << l << " breaks a word before U+" << std::hex << unsigned(first);
                    }
                    ++wrapped;
                }
            }
        }
    }
    EXPECT_GT(wrapped, 300);
}

} // namespace
