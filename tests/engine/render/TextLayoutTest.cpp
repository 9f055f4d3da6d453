// Text on the CPU side with the game's real fonts: decoding, per-language fallback, line
// breaking, alignment and metrics, the glyph atlas, and the quads handed to the renderer.
#include "engine/assets/DiskFileSystem.h"
#include "engine/assets/GameFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/FontLocator.h"
#include "engine/render/text/GlyphAtlas.h"
#include "engine/render/text/TextLayout.h"

#include <gtest/gtest.h>

#include <iterator>

#include <fstream>

#include <filesystem>

#include <cmath>
#include <unistd.h>
#include <limits>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

using engine::FontLibrary;
using engine::TextAlignment;
using engine::TextLayout;
using engine::TextStyle;

// The game's own copies when the build made them, else the system's font packages.
const engine::FontLocator FONTS(std::string(LURV_DATA_DIR) + "/Fonts");

// Shares one loaded FontLibrary among the tests of this suite, so its glyph atlas keeps what
// earlier tests put there. A test that counts glyphs or needs an incomplete set of fonts builds
// its own library instead.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        _fonts = new FontLibrary();
        ASSERT_TRUE(_fonts->Load(FONTS)) << "install fonts-noto-core and fonts-noto-cjk";
    }
    static void TearDownTestSuite()
    {
        delete _fonts;
        _fonts = nullptr;
    }
    void SetUp() override
    {
        // Several tests look for a message in the log, so each starts with an empty one. Echo is
        // off because some of them provoke warnings on purpose; TearDown turns it on again for the
        // tests of other fixtures.
        engine::Log::Reset();
        engine::Log::SetEcho(false);
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    static engine::TextLayoutResult Lay(const std::string& text, TextStyle style = {})
    {
        return TextLayout::Layout(text, style, *_fonts);
    }
    // Width of the widest line. Without a wrap width in the style, and for text without line
    // breaks, this is the length of the text set on one line.
    static float Width(const std::string& text, TextStyle style = {}) { return Lay(text, style).Size.x; }
    // The text of each line, rebuilt from the glyphs' byte offsets.
    static std::vector<std::string> LineTexts(const std::string& text, const engine::TextLayoutResult& r)
    {
        // Cuts each line out of the source text, from its first glyph's byte to the end of its
        // last glyph's character. Spaces between words are kept although they have no glyph, and
        // spaces at the end of a line drop out, so "one   two" wrapped after the first word gives
        // "one" and "two".
        std::vector<std::string> lines;
        for (const auto& line : r.Lines) {
            // An empty line has no first or last glyph to look up, and the subtraction below would
            // wrap around or reach into the line before.
            if (line.GlyphCount == 0) {
                lines.emplace_back();
                continue;
            }
            const std::size_t first = r.Glyphs[line.FirstGlyph].ByteOffset;
            const std::size_t lastGlyph = line.FirstGlyph + line.GlyphCount - 1;
            // ByteOffset points at the first byte of a character, so the end moves on over its
            // continuation bytes, those of the form 10xxxxxx. For "拼。" the last glyph is at byte
            // 3; the end starts at 4 and stops at 6.
            std::size_t end = r.Glyphs[lastGlyph].ByteOffset + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
            lines.push_back(text.substr(first, end - first));
        }
        return lines;
    }

    static FontLibrary* _fonts;
};

FontLibrary* TextLayoutTest::_fonts = nullptr;

TEST(Utf8Decode, DecodesAndReplacesMalformedSequences)
{
    // Each expected pair holds a code point and the byte where it begins, since layout and
    // LineTexts depend on offsets into the original bytes.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::pair<char32_t, std::size_t>> expected;
    };
    // A malformed sequence becomes one U+FFFD at its first byte, not one for each byte, and
    // decoding resumes at the next byte that can start a character. In "\xE2\x82q" the q is
    // therefore kept, at offset 2. The surrogate bytes would decode to U+D800 and the bytes above
    // the last code point to U+110000, neither of which is a valid character.
    const Case cases[] = {
        {"ascii", "Ab", {{U'A', 0}, {U'b', 1}}},
        {"two three four bytes", "\xC3\xA9\xE6\x8B\xBC\xF0\x9F\x98\x80", {{0xE9, 0}, {0x62FC, 2}, {0x1F600, 5}}},
        {"overlong slash", "\xC0\xAFx", {{0xFFFD, 0}, {U'x', 2}}},
        {"surrogate", "\xED\xA0\x80", {{0xFFFD, 0}}},
        {"above the last code point", "\xF4\x90\x80\x80", {{0xFFFD, 0}}},
        {"stray continuation", "\x80z", {{0xFFFD, 0}, {U'z', 1}}},
        {"truncated at the end", "a\xE2\x82", {{U'a', 0}, {0xFFFD, 1}}},
        {"truncated before ascii", "\xE2\x82q", {{0xFFFD, 0}, {U'q', 2}}},
        {"invalid lead byte", "\xFFq", {{0xFFFD, 0}, {U'q', 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextLayout::DecodeUtf8(c.bytes), c.expected) << c.name;
}

TEST_F(TextLayoutTest, EveryScriptRendersInEveryLanguage)
{
    // Latin with Polish and Vietnamese letters, Greek, Cyrillic with Ukrainian, Han, kana, Hangul.
    const char32_t letters[] = {U'A', U'ł', U'ệ', U'Ω', U'Ж', U'ї', U'拼', U'图', U'ジ', U'퍼'};
    for (const char* language : {"en", "de", "pl", "gr", "ru", "uk", "tr", "vi", "ja", "ko", "zh-Hans", "zh-Hant"}) {
        for (char32_t c : letters) {
            // Glyph index 0 is a font's missing-glyph box, so any other index means that some face
            // in the language's chain has the letter.
            const auto glyph = _fonts->Resolve(c, language, false);
            EXPECT_NE(glyph.Glyph, 0) << language << " U+" << std::hex << unsigned(c);
        }
    }
}

TEST_F(TextLayoutTest, LanguagePicksTheFirstFace)
{
    struct Case {
        const char* language;
        bool bold;
        std::string firstFace;
    };
    // The number after # is the face's index in the collection: 0 Japanese, 1 Korean, 2 Simplified
    // and 3 Traditional Chinese. Tags match in any letter case and with either - or _ before the
    // region, and the regions TW and HK choose Traditional. The first subtag has to match as a
    // whole, so "jam" is not taken for "ja".
    const Case cases[] = {
        {"en", false, "NotoSans-Regular"},       {"en", true, "NotoSans-Bold"},
        {"ja", false, "NotoSansCJK-Regular#0"},  {"ko-KR", false, "NotoSansCJK-Regular#1"},
        {"zh-Hans", false, "NotoSansCJK-Regular#2"}, {"zh", false, "NotoSansCJK-Regular#2"},
        {"zh-Hant", false, "NotoSansCJK-Regular#3"}, {"zh_TW", false, "NotoSansCJK-Regular#3"},
        {"ZH-hk", false, "NotoSansCJK-Regular#3"},   {"jam", false, "NotoSans-Regular"},
        // Bold CJK text is as heavy as bold Latin text.
        {"ja", true, "NotoSansCJK-Bold#0"},          {"ko", true, "NotoSansCJK-Bold#1"},
        {"zh-Hans", true, "NotoSansCJK-Bold#2"},     {"zh-Hant", true, "NotoSansCJK-Bold#3"},
    };
    for (const Case& c : cases) {
        // The chain is the order in which faces are tried for a character, so its front decides
        // the look of text that the language's own face covers.
        const auto chain = _fonts->Chain(c.language, c.bold);
        ASSERT_FALSE(chain.empty());
        EXPECT_EQ(chain.front()->Name(), c.firstFace) << c.language << (c.bold ? " bold" : "");
        // Every chain reaches both Latin faces and each face at most once.
        const std::set<const engine::Font*> unique(chain.begin(), chain.end());
        // The set drops repeated pointers, so equal sizes mean that no face is listed twice.
        EXPECT_EQ(unique.size(), chain.size()) << c.language;
        std::size_t latin = 0;
        // The hyphen in the prefix matters: "NotoSansCJK-Regular#0" does not start with
        // "NotoSans-", so only the regular and the bold Latin face are counted.
        for (const engine::Font* f : chain) latin += f->Name().starts_with("NotoSans-") ? 1 : 0;
        EXPECT_EQ(latin, 2u) << c.language;
    }
    // A bold chain reaches the regular CJK faces too once read (the bold file could be missing).
    const auto boldJapanese = _fonts->Chain("ja", true);
    // The regular face of the same language comes straight after the bold one, so a character
    // missing in bold keeps its Japanese shape.
    EXPECT_EQ(boldJapanese[1]->Name(), "NotoSansCJK-Regular#0");
    // A Han character in a Latin-script text comes from the Japanese face, the first CJK fallback.
    EXPECT_EQ(_fonts->Resolve(U'拼', "de", false).FontFace->Name(), "NotoSansCJK-Regular#0");
    // The same code point as in the line before, but another face: Han characters are shared
    // between languages and drawn differently in each.
    EXPECT_EQ(_fonts->Resolve(U'拼', "zh-Hant", false).FontFace->Name(), "NotoSansCJK-Regular#3");
}

TEST_F(TextLayoutTest, LinesBreakWhereTheRulesAllowAndInsideLongWords)
{
    struct Case {
        const char* name;
        std::string text;
        std::string language;
        std::string widthOf; // the wrap width is this text's width plus one pixel
        std::vector<std::string> lines;
    };
    // Where the character that no longer fits may not start a line, the break moves back. "拼图拼"
    // fits, but the full stop after it cannot begin a line, so 拼 goes down with it. The same
    // happens to シ before the long vowel mark. In the Korean case 그만 would fit, but it is only
    // part of a word, so the line ends one word earlier. A word is cut inside only when it is too
    // long for a line of its own.
    const Case cases[] = {
        {"at the last space that fits", "one two three", "en", "one two", {"one two", "three"}},
        {"spaces end the line, not start the next", "one   two", "en", "one", {"one", "two"}},
        {"a word too long breaks inside", "abcdefghij", "en", "abcde", {"abcde", "fghij"}},
        {"between CJK characters", "拼图拼图拼图", "zh-Hans", "拼图拼图", {"拼图拼图", "拼图"}},
        {"never before a full stop", "拼图拼。图", "zh-Hans", "拼图拼", {"拼图", "拼。图"}},
        {"Korean between words, never inside one", "정말 게임을 그만하고 닫으시겠어요?", "ko", "정말 게임을 그만",
         {"정말 게임을", "그만하고", "닫으시겠어요?"}},
        {"never before a long vowel mark", "プライバシー", "ja", "プライバシ", {"プライバ", "シー"}},
        {"explicit breaks and an empty line", "a\n\nb\r\nc", "en", "", {"a", "", "b", "c"}},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.Language = c.language;
        // Measuring the wrap width with the same fonts and style keeps the cases independent of
        // the fonts' real metrics. The extra pixel absorbs rounding, and zero turns wrapping off.
        style.WrapWidth = c.widthOf.empty() ? 0.0f : Width(c.widthOf, style) + 1.0f;
        const auto result = Lay(c.text, style);
        EXPECT_EQ(LineTexts(c.text, result), c.lines) << c.name;
        for (const auto& line : result.Lines) {
            // Without a wrap width there is no limit to compare with.
            if (style.WrapWidth > 0.0f) {
                EXPECT_LE(line.Width, style.WrapWidth) << c.name;
            }
        }
        // The second line may be empty, as in "a\n\nb\r\nc", and then has no first glyph. Three
        // pixels are allowed because a glyph's position includes its own left bearing, which
        // differs from letter to letter.
        if (c.lines.size() > 1 && result.Lines.size() > 1 && result.Lines[1].GlyphCount > 0) {
            EXPECT_NEAR(result.Glyphs[result.Lines[1].FirstGlyph].Position.x, result.Glyphs[0].Position.x, 3.0f)
                << c.name << ": the next line starts at the left";
        }
    }
}

TEST_F(TextLayoutTest, AlignmentSizeAndLineSpacing)
{
    TextStyle style;
    style.FontSize = 40.0f;
    const auto base = Lay("wide line here\nshort", style);
    ASSERT_EQ(base.Lines.size(), 2u);
    const float wide = base.Lines[0].Width;
    const float narrow = base.Lines[1].Width;
    // With no wrap width the box is as wide as the widest line, and the shorter line is aligned
    // inside that.
    EXPECT_FLOAT_EQ(base.Size.x, wide);
    EXPECT_FLOAT_EQ(base.BoxWidth, wide);
    EXPECT_NEAR(base.Size.y, Lay("x", style).Size.y + base.LineHeight, 0.01f) << "two lines: one line height more than one";
    // Heights grow upwards from zero at the top of the block, so baselines are negative. The first
    // lies one ascent below the top and each further one a line height lower.
    EXPECT_FLOAT_EQ(base.Lines[0].Baseline, -base.Ascent);
    EXPECT_FLOAT_EQ(base.Lines[1].Baseline, -base.Ascent - base.LineHeight);

    struct Case {
        TextAlignment alignment;
        float wrap;
        float expectedOffset; // of the short line
    };
    // The short line is placed within the wrap width if there is one, else within the widest line.
    // With line widths of 300 and 100, for example, centring gives an offset of 100 and right
    // alignment 200; in a box of 1000 they give 450 and 900.
    const Case cases[] = {{TextAlignment::Left, 0.0f, 0.0f},
                          {TextAlignment::Center, 0.0f, (wide - narrow) / 2},
                          {TextAlignment::Right, 0.0f, wide - narrow},
                          {TextAlignment::Center, 1000.0f, (1000.0f - narrow) / 2},
                          {TextAlignment::Right, 1000.0f, 1000.0f - narrow}};
    for (const Case& c : cases) {
        TextStyle s = style;
        s.Alignment = c.alignment;
        s.WrapWidth = c.wrap;
        const auto r = Lay("wide line here\nshort", s);
        EXPECT_NEAR(r.Lines[1].Offset, c.expectedOffset, 0.01f);
        // The first glyph sits at the line's offset plus its own left bearing.
        EXPECT_NEAR(r.Glyphs[r.Lines[1].FirstGlyph].Position.x - r.Lines[1].Offset,
                    base.Glyphs[base.Lines[1].FirstGlyph].Position.x, 0.01f);
    }

    TextStyle spaced = style;
    spaced.LineSpacing = 2.0f;
    const auto doubled = Lay("a\nb", spaced);
    const auto single = Lay("a\nb", style);
    // Spacing applies between lines, not to the first one, so doubling it for two lines adds
    // exactly one line height.
    EXPECT_NEAR(doubled.Size.y - single.Size.y, single.LineHeight, 0.01f);
    // Twice the size sets twice as wide.
    TextStyle big = style;
    big.FontSize = 80.0f;
    // Glyphs are made for each size separately, so the widths are compared with a pixel to spare
    // rather than exactly.
    EXPECT_NEAR(Width("Puzzle", big), 2 * Width("Puzzle", style), 1.0f);
}

TEST_F(TextLayoutTest, KerningTightensPairs)
{
    TextStyle style;
    style.FontSize = 64.0f;
    // The pair must be narrower by more than a whole pixel, so that rounding of the single widths
    // cannot pass for kerning.
    EXPECT_LT(Width("AV", style), Width("A", style) + Width("V", style) - 1.0f);
}

TEST_F(TextLayoutTest, BadInputGivesEmptyOrReplacementText)
{
    for (float size : {0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TextStyle style;
        style.FontSize = size;
        const auto r = Lay("text", style);
        // An infinite size may still draw something, but the measurements have to stay finite for
        // whatever positions other things by them. Zero, negative and NaN sizes give no glyphs and
        // no width.
        if (std::isinf(size)) {
            EXPECT_TRUE(std::isfinite(r.Size.x) && std::isfinite(r.Size.y));
        } else {
            EXPECT_TRUE(r.Glyphs.empty()) << size;
            EXPECT_EQ(r.Size.x, 0.0f);
        }
    }
    TextStyle style;
    // A wrap width that is not a number has to act like no wrapping, which the single line below
    // shows.
    style.WrapWidth = std::numeric_limits<float>::quiet_NaN();
    style.LineSpacing = -3.0f;
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    // The byte FF cannot occur in UTF-8 and becomes the replacement mark, while 01 and 7F are
    // control characters.
    const auto r = Lay("a\xFF" "b\x01\x7F", style);
    EXPECT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Glyphs.size(), 3u) << "a, the replacement mark, b; control characters draw nothing";
    // Empty text has no lines at all, unlike an empty line between two breaks, which is kept as a
    // line without glyphs.
    EXPECT_TRUE(Lay("", style).Lines.empty());
    EXPECT_TRUE(Lay(" \t ", style).Glyphs.empty()) << "blank glyphs make no quads";
}

TEST_F(TextLayoutTest, QuadsAreScreenSpaceTextMaterialOnWholePixels)
{
    TextStyle style;
    style.FontSize = 30.0f;
    style.TextColor = {1.0f, 0.5f, 0.0f, 1.0f};
    const auto r = Lay("Hi there", style);
    engine::DrawList list;
    const std::string source = "label";
    const engine::Rect clip{10, 20, 100, 50};
    // The origin is deliberately not on whole pixels, so the rounding checked below has something
    // to do. The colour passed here multiplies the style's colour channel by channel: {1, 0.5, 0,
    // 1} times {1, 1, 1, 0.5} gives a tint of {1, 0.5, 0, 0.5}.
    engine::AppendTextQuads(list, r, {100.3f, 200.6f}, {1.0f, 1.0f, 1.0f, 0.5f}, clip, 7, &source, *_fonts);
    ASSERT_EQ(list.Quads.size(), 7u) << "no quad for the space";
    for (std::size_t i = 0; i < list.Quads.size(); ++i) {
        const auto& q = list.Quads[i];
        EXPECT_EQ(q.Space, engine::DrawSpace::Screen);
        ASSERT_NE(q.Mat, nullptr);
        EXPECT_EQ(q.Mat->ShaderName(), engine::shaders::TEXT);
        // Quads come in the order of the layout's glyphs, so one index serves both lists.
        EXPECT_EQ(q.MainTexture, r.Glyphs[i].Page);
        EXPECT_EQ(q.Tint, (engine::Color{1.0f, 0.5f, 0.0f, 0.5f}));
        EXPECT_EQ(q.ScreenClip, clip);
        EXPECT_EQ(q.SortingOrder, 7);
        EXPECT_EQ(q.Source, &source);
        EXPECT_EQ(q.Corners[0].x, std::round(q.Corners[0].x));
        EXPECT_EQ(q.Corners[2].y, std::round(q.Corners[2].y));
        // Glyphs hang below the block's top-left corner.
        EXPECT_LE(q.Corners[2].y, 200.6f + 1.0f);
        // Corner 0 is the lower left and corner 2 the upper right, with y growing upwards. A
        // flipped glyph would fail here.
        EXPECT_GT(q.Corners[2].x, q.Corners[0].x);
        EXPECT_GT(q.Corners[2].y, q.Corners[0].y);
    }
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedOncePerSize)
{
    // A library of its own, so that the atlas starts empty and the counts below are exact.
    FontLibrary fonts;
    ASSERT_TRUE(fonts.Load(FONTS));
    TextStyle style;
    TextLayout::Layout("hello", style, fonts);
    const std::size_t glyphs = fonts.Atlas().GlyphCount();
    EXPECT_EQ(glyphs, 4u) << "h, e, l, o";
    ASSERT_EQ(fonts.Atlas().Pages().size(), 1u);
    // The revision changes when a page gains pixels. Comparing it shows whether a layout added
    // anything, even where the glyph count alone would not.
    const auto revision = fonts.Atlas().Pages()[0]->Revision();
    TextLayout::Layout("hole", style, fonts);
    EXPECT_EQ(fonts.Atlas().GlyphCount(), glyphs);
    EXPECT_EQ(fonts.Atlas().Pages()[0]->Revision(), revision) << "nothing new, nothing to upload";
    style.FontSize = 32.4f; // rounds to the same raster size
    TextLayout::Layout("hole", style, fonts);
    EXPECT_EQ(fonts.Atlas().GlyphCount(), glyphs);
    style.FontSize = 48.0f;
    TextLayout::Layout("hole", style, fonts);
    // The raster size is part of what identifies a glyph, so the same four letters at 48 are added
    // beside the earlier ones, giving eight.
    EXPECT_EQ(fonts.Atlas().GlyphCount(), glyphs + 4);
    EXPECT_NE(fonts.Atlas().Pages()[0]->Revision(), revision);
}

TEST_F(TextLayoutTest, FullAtlasPageStartsAnother)
{
    auto regular = engine::Font::FromFile(FONTS.Find(engine::FontFile::Regular));
    ASSERT_TRUE(regular);
    // Pages of 64 pixels are too small to hold 26 capitals at size 24, which forces the atlas to
    // open more of them.
    engine::GlyphAtlas atlas(64);
    // The addresses are kept while more glyphs and pages are added and are read only afterwards.
    // An atlas that moved its entries as it grew would break this, and likewise any caller that
    // holds on to a glyph.
    std::vector<const engine::AtlasGlyph*> placed;
    for (char c = 'A'; c <= 'Z'; ++c) placed.push_back(&atlas.Get(*regular, regular->GlyphIndex(char32_t(c)), 24.0f));
    EXPECT_GT(atlas.Pages().size(), 1u);
    for (const auto* g : placed) {
        ASSERT_NE(g->Page, nullptr);
        EXPECT_GE(g->Uv.U0, 0.0f);
        EXPECT_LE(g->Uv.U1, 1.0f);
        EXPECT_LE(g->Uv.V1, 1.0f);
    }
    // A glyph larger than a page is refused with a warning, not drawn.
    const auto& huge = atlas.Get(*regular, regular->GlyphIndex(U'W'), 200.0f);
    // The entry is still returned, but with a null page, so callers have to check Page before
    // drawing.
    EXPECT_EQ(huge.Page, nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "GlyphAtlas:"));
}

TEST_F(TextLayoutTest, BrokenFontFilesWarnAndLoadNothing)
{
    // FromBytes takes its data as a shared, read-only buffer.
    auto bytes = [](std::vector<std::uint8_t> b) { return std::make_shared<const std::vector<std::uint8_t>>(std::move(b)); };
    EXPECT_EQ(engine::Font::FromBytes("empty", bytes({})), nullptr);
    EXPECT_EQ(engine::Font::FromBytes("text", bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'})), nullptr);
    // A TrueType header claiming more tables than the file holds.
    EXPECT_EQ(engine::Font::FromBytes("truncated", bytes({0, 1, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0})), nullptr);
    // The file itself is sound here, but it has no face with the index 99. Each of these failures
    // gives a null pointer and no exception.
    EXPECT_EQ(engine::Font::FromFile(FONTS.Find(engine::FontFile::Cjk), 99), nullptr);
    EXPECT_EQ(engine::Font::FromFile("/nonexistent/fonts/missing.ttf"), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Font: "));

    FontLibrary empty;
    // LoadFolder searches just the folder it is given, so the message names no second place.
    EXPECT_FALSE(empty.LoadFolder("/nonexistent/fonts"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
        "NotoSans-Regular.ttf not found in /nonexistent/fonts; install the package fonts-noto-core"));
    // A library without fonts can still be used for layout; the text simply has no glyphs.
    EXPECT_TRUE(TextLayout::Layout("still fine", TextStyle{}, empty).Glyphs.empty());
}

TEST_F(TextLayoutTest, AFontCutToHalfItsLengthIsRefusedNamingItAndTextFallsBackToAnotherFace)
{
    const std::filesystem::path cut = std::filesystem::path(LURV_BINARY_DIR) / "text-layout-cut-fonts";
    // A failed assertion leaves the test before the removal at its end, so files of an earlier run
    // may still be here.
    std::filesystem::remove_all(cut);
    std::filesystem::create_directories(cut);
    for (engine::FontFile file : {engine::FontFile::Regular, engine::FontFile::Cjk}) {
        std::ifstream in(FONTS.Find(file), std::ios::binary);
        std::vector<char> whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Only the first half is written, so the start of the file is intact and still looks like
        // a font, while data it refers to is gone. The temporary stream closes with the statement,
        // before the library opens the file.
        std::ofstream(cut / engine::FontLocator::FileName(file), std::ios::binary)
            .write(whole.data(), std::streamsize(whole.size() / 2));
    }
    std::filesystem::copy_file(FONTS.Find(engine::FontFile::Bold), cut / "NotoSans-Bold.ttf");

    engine::Log::Reset();
    FontLibrary fonts;
    // Loading succeeds although the regular face is refused, because the bold one is whole.
    EXPECT_TRUE(fonts.LoadFolder(cut.string()));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Font: NotoSans-Regular is truncated"));
    TextStyle japanese;
    japanese.Language = "ja";
    TextLayout::Layout("ねこ", japanese, fonts); // the collection is read when first needed
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Font: NotoSansCJK-Regular is truncated"));
    // The bold face stands in for the regular one.
    const auto layout = TextLayout::Layout("Hello", TextStyle{}, fonts);
    // All five letters have a glyph, so the missing regular face costs the text its weight and not
    // its characters.
    ASSERT_EQ(layout.Glyphs.size(), 5u);
    std::filesystem::remove_all(cut);
}

TEST(FontLibraryShared, FindsTheFontsBesideTheResourcesRootOnceItIsKnown)
{
    engine::Log::Reset();
    engine::Log::SetEcho(false);
    // The shared library and the resources root are global to the process, so both are cleared
    // first. Otherwise a library loaded by an earlier test would hide the case of an unknown root.
    FontLibrary::ResetShared();
    engine::Resources::Reset();
    EXPECT_FALSE(FontLibrary::Shared().HasFonts());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "FontLibrary: no font folder known"));

    // The fonts are found in the Fonts folder next to Resources, not inside it. The call before
    // this one came back without fonts, so an unsuccessful attempt must not be final: the next
    // call has to try again.
    engine::Resources::SetRoot(std::string(LURV_DATA_DIR) + "/Resources");
    FontLibrary& loaded = FontLibrary::Shared();
    EXPECT_TRUE(loaded.HasFonts());
    EXPECT_EQ(&FontLibrary::Shared(), &loaded) << "loaded once";
    // Forgetting the root (between tests) keeps the fonts.
    engine::Resources::Reset();
    EXPECT_EQ(&FontLibrary::Shared(), &loaded);
    // Leaves no loaded library behind for other tests in this process.
    FontLibrary::ResetShared();
    engine::Log::SetEcho(true);
}

} // namespace

namespace {

// The disk, noting every file read through it.
class RecordingFiles final : public engine::IFileSystem {
public:
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::uint64_t maxBytes,
        std::string* error = nullptr) const override
    {
        {
            // The lock covers only the set and is released before the disk is read, so reads on
            // several threads do not wait for each other. The name is noted before the attempt, so
            // a read that fails counts too.
            std::lock_guard lock(_lock);
            _read.insert(std::filesystem::path(path).filename().string());
        }
        return _disk.ReadFile(path, maxBytes, error);
    }
    // Asking whether a file exists is not noted as a read. Locating a font therefore leaves
    // WasRead false until its content is wanted.
    bool IsFile(const std::string& path) const override { return _disk.IsFile(path); }
    std::vector<std::string> ListFiles(const std::string& folder) const override { return _disk.ListFiles(folder); }
    bool WasRead(const std::string& name) const
    {
        std::lock_guard lock(_lock);
        return _read.contains(name);
    }

private:
    engine::DiskFileSystem _disk;
    // Mutable because ReadFile is const in the interface and still has to lock and record.
    mutable std::mutex _lock;
    mutable std::set<std::string> _read;
};

// A fresh library reading through RecordingFiles, the disk put back afterwards.
class LazyCjkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Load, so that the reads made while loading are noted as well.
        engine::GameFiles::Set(_files);
        ASSERT_TRUE(_library.Load(FONTS));
    }
    void TearDown() override { engine::GameFiles::Set(nullptr); }

    const std::string _collection = "NotoSansCJK-Regular.ttc";
    const std::string _boldCollection = "NotoSansCJK-Bold.ttc";
    // The fixture keeps its own pointer to the object it hands to GameFiles, to ask it afterwards
    // what was read.
    std::shared_ptr<RecordingFiles> _files = std::make_shared<RecordingFiles>();
    FontLibrary _library;
};

TEST_F(LazyCjkTest, EveryShippedTextInALatinGreekOrCyrillicLanguageLeavesTheCollectionUnread)
{
    std::ifstream in(std::string(LURV_SOURCE_DIR) + "/assets/localization/Lurvanetto.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> languages;
    // The stream holds its own copy of the header, so line can be reused for the single cells. The
    // result maps a column number to its language.
    for (std::stringstream header(line); std::getline(header, line, '\t');) languages.push_back(line);
    std::size_t laidOut = 0;
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string cell;
        for (std::size_t column = 0; std::getline(row, cell, '\t') && column < languages.size(); ++column) {
            const std::string& language = languages[column];
            // The first column holds no translation. Japanese, Korean and Chinese are left out
            // because their own face comes from the collection, so any text in them would have it
            // read.
            if (column == 0 || language == "ja" || language == "ko" || language.starts_with("zh")) continue;
            // Each weight has its own collection file, so both have to be tried.
            for (bool bold : {false, true}) {
                TextStyle style;
                style.Language = language;
                style.Bold = bold;
                TextLayout::Layout(cell, style, _library);
            }
            ++laidOut;
        }
    }
    // With an empty table or a wrong separator the collection would stay unread as well, and the
    // checks below would prove nothing.
    EXPECT_GT(laidOut, 100u);
    EXPECT_TRUE(_files->WasRead("NotoSans-Regular.ttf"));
    EXPECT_FALSE(_files->WasRead(_collection));
    EXPECT_FALSE(_files->WasRead(_boldCollection));
    // Without an argument this asks about the regular collection, with true about the bold one.
    EXPECT_FALSE(_library.CjkLoaded());
    EXPECT_FALSE(_library.CjkLoaded(true));
}

TEST_F(LazyCjkTest, ACjkLanguageOrOneHanCharacterInLatinTextReadsTheCollection)
{
    struct Case {
        const char* language;
        const char* text;
        std::size_t cjkGlyphs; // glyphs that only the collection has
    };
    for (const Case& c : {Case{"ja", "どうぶつ", 4}, Case{"zh-Hant", "動物", 2}, Case{"en", "Cat 猫", 1}}) {
        SCOPED_TRACE(c.language);
        // A collection once read stays loaded in its library, so each case needs a new one to
        // start from the unread state.
        FontLibrary library;
        ASSERT_TRUE(library.Load(FONTS));
        EXPECT_FALSE(library.CjkLoaded());
        TextStyle style;
        style.Language = c.language;
        const auto layout = TextLayout::Layout(c.text, style, library);
        EXPECT_TRUE(library.CjkLoaded());
        EXPECT_TRUE(_files->WasRead(_collection));
        std::size_t fromCollection = 0;
        std::size_t visible = 0;
        for (const auto& [cp, offset] : TextLayout::DecodeUtf8(c.text)) {
            // A space makes no quad, so it is left out of the number compared with the layout's
            // glyphs. "Cat 猫" has four visible characters, one of them from the collection.
            if (cp == U' ') continue;
            ++visible;
            const engine::ResolvedGlyph found = library.Resolve(cp, c.language, false);
            EXPECT_NE(found.Glyph, 0) << "no missing-glyph boxes";
            // Counts by the face that really supplied the glyph, which tells a Latin letter apart
            // from a Han character in the same text.
            if (found.FontFace && found.FontFace->Name().starts_with("NotoSansCJK")) ++fromCollection;
        }
        EXPECT_EQ(layout.Glyphs.size(), visible);
        EXPECT_EQ(fromCollection, c.cjkGlyphs);
    }
}

TEST_F(LazyCjkTest, EachWeightReadsOnlyItsOwnCollectionAndBoldFallsBackToRegular)
{
    TextStyle title;
    title.Language = "ko";
    title.Bold = true;
    TextLayout::Layout("동물", title, _library);
    EXPECT_TRUE(_files->WasRead(_boldCollection));
    EXPECT_FALSE(_files->WasRead(_collection)) << "a bold title needs no regular faces";
    // Face 1 is the Korean one, in the bold collection as in the regular.
    EXPECT_EQ(_library.Resolve(U'동', "ko", true).FontFace->Name(), "NotoSansCJK-Bold#1");

    // A folder without the bold collection: bold CJK text still shows, in the regular weight.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lurv_no_cjk_bold_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (engine::FontFile file : {engine::FontFile::Regular, engine::FontFile::Bold, engine::FontFile::Cjk}) {
        // Links give the folder every font but the bold collection without copying the files.
        // Removing the folder later deletes the links and not the fonts they point to.
        std::filesystem::create_symlink(FONTS.Find(file), folder / engine::FontLocator::FileName(file));
    }
    // This fixture does not touch the log in SetUp, so the test clears it itself before looking
    // for the warning.
    engine::Log::Reset();
    engine::Log::SetEcho(false);
    FontLibrary withoutBold;
    // The empty second argument leaves out the system folder, where the bold collection could
    // otherwise still be found. Load succeeds all the same: a missing bold collection is a
    // warning, not an error.
    ASSERT_TRUE(withoutBold.Load(engine::FontLocator(folder.string(), "")));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "NotoSansCJK-Bold.ttc not found"));
    const auto layout = TextLayout::Layout("どうぶつ", [] {
        TextStyle s;
        s.Language = "ja";
        s.Bold = true;
        return s;
    }(), withoutBold);
    EXPECT_EQ(layout.Glyphs.size(), 4u);
    // Face 0 in the regular file: the language is kept and only the weight is lost.
    EXPECT_EQ(withoutBold.Resolve(U'ど', "ja", true).FontFace->Name(), "NotoSansCJK-Regular#0");
    engine::Log::SetEcho(true);
    std::filesystem::remove_all(folder);
}

} // namespace
