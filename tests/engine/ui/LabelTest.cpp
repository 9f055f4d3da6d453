#include "UiTestWorld.h"

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichLabel.h"
#include "engine/render/text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using engine::Vector2;

namespace {

template <class T>
T& MakeText(uitest::UiWorld& world, const std::string& name, Vector2 size, const std::string& text, float fontSize)
{
    engine::SceneObject& o = world.Box(name, {1024.0f, 768.0f}, size);
    T& label = o.AddComponent<T>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    return label;
}

// The screen bounds of every glyph a label drew.
engine::Rect GlyphBounds(const engine::DrawList& list, const std::string& name)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : list.Quads) {
        if (!q.Source || *q.Source != name) continue;
        for (const Vector2& c : q.Corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Texts that each add glyphs to the atlas in one frame upload its page once, not once each.
TEST(LabelTest, NewTextsInOneFrameUploadTheGlyphPageOnce)
{
    uitest::UiWorld world;
    world.Step();
    const int before = world.Renderer().TexturesCreated;
    const char* texts[] = {"Animals", "Comics", "Privacy", "Quit?"};
    for (const char* text : texts) MakeText<engine::Label>(world, text, {600.0f, 200.0f}, text, 90.0f);
    world.Step();
    const auto& pages = engine::FontLibrary::Shared().Atlas().Pages();
    const int pageCount = int(std::count_if(pages.begin(), pages.end(), [](const auto& page) { return bool(page); }));
    ASSERT_GE(pageCount, 1);
    EXPECT_EQ(world.Renderer().TexturesCreated - before, pageCount);
}

// Translations that run long shrink until they fit, never breaking a word apart; short ones keep
// their size. The result is the same in canvas units on a small and a large screen.
TEST(LabelTest, ShrinksToFitItsRectangle)
{
    struct Case {
        const char* text;
        Vector2 size;
        bool shrinks;
    };
    const Case cases[] = {
        {"Play", {400.0f, 120.0f}, false},
        {"Tegneserier", {260.0f, 120.0f}, true},                 // one long word in a narrow button
        {"Politique de confidentialité", {500.0f, 200.0f}, true}, // wraps onto two lines, then shrinks
        {"Datenschutzerklärung", {300.0f, 300.0f}, true},
        {"プライバシーポリシー", {300.0f, 200.0f}, true},       // CJK breaks between characters
        {"Line one\nLine two\nLine three", {600.0f, 150.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float applied[2] = {};
        int i = 0;
        for (Vector2 screen : {Vector2{2048.0f, 1536.0f}, Vector2{1024.0f, 768.0f}}) {
            uitest::UiWorld world(int(screen.x), int(screen.y));
            world.Step();
            auto& label = MakeText<engine::Label>(world, "Text", c.size, c.text, 80.0f);
            if (std::string(c.text).find("プ") != std::string::npos) label.SetLanguage("ja");
            const Vector2 textSize = label.TextSize();
            EXPECT_LE(textSize.x, c.size.x + 1.0f);
            EXPECT_LE(textSize.y, c.size.y + 1.0f);
            EXPECT_FALSE(label.Overflows());
            applied[i++] = label.AppliedFontSize();
            if (c.shrinks) {
                EXPECT_LT(label.AppliedFontSize(), 80.0f);
            } else {
                EXPECT_EQ(label.AppliedFontSize(), 80.0f);
            }

            // The drawn glyphs stay inside the rectangle too.
            world.Step();
            const engine::Rect glyphs = GlyphBounds(world.render->LastFrame(), "Text");
            const engine::Rect box = engine::RectTransform::On(label.Owner()).ScreenRect();
            const float px = world.canvas->ScaleFactor();
            EXPECT_GE(glyphs.x, box.x - 2.0f * px);
            EXPECT_LE(glyphs.XMax(), box.XMax() + 2.0f * px);
            EXPECT_GE(glyphs.y, box.y - 2.0f * px);
            EXPECT_LE(glyphs.YMax(), box.YMax() + 2.0f * px);
        }
        // Whole pixel sizes differ by at most a pixel's worth between the two scales.
        EXPECT_NEAR(applied[0], applied[1], 2.5f);
    }
}

TEST(LabelTest, ShrinkingIsBoundedAndReported)
{
    uitest::UiWorld world;
    world.Step();
    auto& label = MakeText<engine::Label>(world, "Tiny", {60.0f, 20.0f}, "A sentence far too long for this box", 40.0f);
    label.SetMinFontSize(14.0f);
    EXPECT_TRUE(label.Overflows());
    EXPECT_EQ(label.AppliedFontSize(), 14.0f);
    world.Step(3);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "Label: the text of Tiny does not fit"));
    const auto entries = engine::Log::Entries();
    const auto count = std::count_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return e.Text.find("Tiny does not fit") != std::string::npos; });
    EXPECT_EQ(count, 1) << "warned once, not every frame";

    // With shrinking off the size stays and the overflow is only reported by Overflows().
    auto& fixed = MakeText<engine::Label>(world, "Fixed", {100.0f, 40.0f}, "Much too long", 60.0f);
    fixed.SetAutoShrink(false);
    EXPECT_EQ(fixed.AppliedFontSize(), 60.0f);
    EXPECT_TRUE(fixed.Overflows());

    // Empty text and an unplaced (zero-size) rectangle are no overflow.
    auto& empty = MakeText<engine::Label>(world, "Empty", {100.0f, 40.0f}, "", 60.0f);
    EXPECT_FALSE(empty.Overflows());
    auto& unplaced = MakeText<engine::Label>(world, "Unplaced", {0.0f, 0.0f}, "Text", 60.0f);
    EXPECT_FALSE(unplaced.Overflows());
}

TEST(LabelTest, AlignmentInsideTheRectangle)
{
    uitest::UiWorld world;
    world.Step();
    auto& label = MakeText<engine::Label>(world, "Title", {1000.0f, 400.0f}, "Hi", 60.0f);
    label.SetWrap(false);
    struct Case {
        engine::TextAlignment h;
        engine::VerticalAlignment v;
    };
    const engine::Rect box = engine::RectTransform::On(label.Owner()).ScreenRect();
    for (auto h : {engine::TextAlignment::Left, engine::TextAlignment::Center, engine::TextAlignment::Right}) {
        for (auto v : {engine::VerticalAlignment::Top, engine::VerticalAlignment::Middle, engine::VerticalAlignment::Bottom}) {
            label.SetAlignment(h);
            label.SetVerticalAlign(v);
            world.Step();
            const engine::Rect g = GlyphBounds(world.render->LastFrame(), "Title");
            if (h == engine::TextAlignment::Left) {
                EXPECT_NEAR(g.x, box.x, 8.0f);
            }
            if (h == engine::TextAlignment::Center) {
                EXPECT_NEAR(g.Center().x, box.Center().x, 8.0f);
            }
            if (h == engine::TextAlignment::Right) {
                EXPECT_NEAR(g.XMax(), box.XMax(), 8.0f);
            }
            if (v == engine::VerticalAlignment::Top) {
                EXPECT_NEAR(g.YMax(), box.YMax(), 25.0f);
            }
            if (v == engine::VerticalAlignment::Middle) {
                EXPECT_NEAR(g.Center().y, box.Center().y, 25.0f);
            }
            if (v == engine::VerticalAlignment::Bottom) {
                EXPECT_NEAR(g.y, box.y, 25.0f);
            }
        }
    }
}

// The interface language picks the CJK face: the same Han text is drawn from another face (other
// atlas glyphs) in Japanese and in Simplified Chinese, and a label's own language wins.
TEST(LabelTest, LanguagePicksTheFace)
{
    uitest::UiWorld world;
    world.Step();
    auto& label = MakeText<engine::Label>(world, "Han", {800.0f, 200.0f}, "直", 80.0f);
    world.ui->SetLanguage("ja");
    world.Step();
    const auto jaUv = world.render->LastFrame().Quads.back().Uv;
    world.ui->SetLanguage("zh-Hans");
    world.Step();
    const auto scUv = world.render->LastFrame().Quads.back().Uv;
    EXPECT_FALSE(jaUv.U0 == scUv.U0 && jaUv.V0 == scUv.V0);
    label.SetLanguage("ja");
    EXPECT_EQ(label.EffectiveLanguage(), "ja");
    world.Step();
    const auto ownUv = world.render->LastFrame().Quads.back().Uv;
    EXPECT_TRUE(ownUv.U0 == jaUv.U0 && ownUv.V0 == jaUv.V0);
}

TEST(RichLabelTest, ParsesTagsAndKeepsTheRestAsText)
{
    struct Case {
        const char* tagged;
        const char* plain;
        std::size_t runs;
    };
    const Case cases[] = {
        {"plain", "plain", 1},
        {"a <b>bold</b> word", "a bold word", 3},
        {"<color=#ff0000>red</color> and <color=#00ff0080>half green</color>", "red and half green", 3},
        {"<size=20>small <b>bold</b></size>", "small bold", 2},
        {"1 < 2 and <i>not a tag</i>", "1 < 2 and <i>not a tag</i>", 1},
        {"<color=#zzzzzz>bad</color>", "<color=#zzzzzz>bad</color>", 1},
        {"unclosed <b", "unclosed <b", 1},
        {"</b>stray close", "</b>stray close", 1},
        {"<size=-3>neg</size>", "<size=-3>neg</size>", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagged);
        EXPECT_EQ(engine::RichLabel::StripTags(c.tagged), c.plain);
        EXPECT_EQ(engine::RichLabel::Parse(c.tagged, 40.0f).size(), c.runs);
    }
    const auto runs = engine::RichLabel::Parse("<b>x<color=#336699cc>y<size=20>z</size></color></b>", 40.0f);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[2].Bold);
    ASSERT_TRUE(runs[2].RunColor.has_value());
    EXPECT_NEAR(runs[2].RunColor->b, 0x99 / 255.0f, 1e-6f);
    EXPECT_NEAR(runs[2].RunColor->a, 0xcc / 255.0f, 1e-6f);
    EXPECT_EQ(runs[2].SizeFactor, 0.5f);
    EXPECT_FALSE(runs[0].RunColor.has_value());
}

TEST(RichLabelTest, DrawsRunsInTheirColourAndSize)
{
    uitest::UiWorld world;
    world.Step();
    auto& label = MakeText<engine::RichLabel>(world, "Rich", {1400.0f, 300.0f},
                                              "<color=#ff0000>H</color>H<size=30>H</size>", 60.0f);
    label.SetColor({0.2f, 0.3f, 0.4f, 0.5f});
    world.Step();
    std::vector<const engine::DrawQuad*> glyphs;
    for (const auto& q : world.render->LastFrame().Quads) {
        if (q.Source && *q.Source == "Rich") glyphs.push_back(&q);
    }
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0]->Tint, (engine::Color{1.0f, 0.0f, 0.0f, 0.5f}));
    // A tagged run shows its own colour, faded by the label's alpha; the rest the label's colour.
    EXPECT_EQ(glyphs[1]->Tint, (engine::Color{0.2f, 0.3f, 0.4f, 0.5f}));
    const float big = glyphs[1]->Corners[2].y - glyphs[1]->Corners[0].y;
    const float small = glyphs[2]->Corners[2].y - glyphs[2]->Corners[0].y;
    EXPECT_NEAR(small, big * 0.5f, 2.0f);
    // All on one baseline: the bottoms of the plain and the small H agree.
    EXPECT_NEAR(glyphs[1]->Corners[0].y, glyphs[2]->Corners[0].y, 1.5f);

    // Rich text shrinks to fit like plain text.
    label.SetText("<b>Datenschutzerklärung</b> <size=90>groß</size>");
    label.Owner().GetComponent<engine::RectTransform>()->SetSizeDelta({300.0f, 200.0f});
    EXPECT_LT(label.AppliedFontSize(), 60.0f);
    EXPECT_LE(label.TextSize().x, 301.0f);
    EXPECT_LE(label.TextSize().y, 201.0f);
}

// Where plain wrapping would leave a word or a character alone on the last line, the lines are
// evened out instead: as many lines, each at least half as wide as the widest, but no word is
// broken for it.
TEST(LabelTest, WrappedLinesComeOutEven)
{
    struct Case {
        const char* language;
        const char* text;
        std::size_t firstLineGlyphs = 0; // when set: a word that must stay whole, never evened out
    };
    const Case cases[] = {
        {"pt", "Deseja mesmo parar de jogar e fechar o jogo?"},
        {"ja", "本当にプレイをやめて、ゲームを閉じますか？"},
        {"zh-Hant", "供家長使用：長按此處幾秒鐘即可開啟隱私權政策。"},
        {"ko", "보호자용: 개인정보 처리방침을 열려면 이곳을 몇 초 동안 길게 누르세요."},
        {"ru", "конфиденциальности да", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        uitest::UiWorld world;
        world.Step();
        const float scale = world.canvas->ScaleFactor();
        engine::TextStyle style;
        style.Language = c.language;
        style.FontSize = 40.0f * scale;
        // A width at which breaking each line as late as possible leaves a short last line.
        float width = 0.0f;
        std::size_t plainLines = 0;
        for (float w = 300.0f; w < 1200.0f && width == 0.0f; w += 7.0f) {
            style.WrapWidth = w * scale;
            const auto plain = engine::TextLayout::Layout(c.text, style);
            if (plain.Lines.size() >= 2 && plain.Lines.back().Width < 0.25f * style.WrapWidth) {
                width = w;
                plainLines = plain.Lines.size();
            }
        }
        ASSERT_GT(width, 0.0f);
        auto& label = MakeText<engine::Label>(world, "Text", {width, 600.0f}, c.text, 40.0f);
        label.SetLanguage(c.language);
        world.Step();

        // The drawn glyphs, grouped into lines by their centres.
        std::vector<std::pair<float, float>> glyphs; // centre y, x
        std::vector<engine::Rect> lines;
        std::vector<std::size_t> glyphCounts;
        for (const auto& q : world.render->LastFrame().Quads) {
            if (!q.Source || *q.Source != "Text") continue;
            const float y = 0.5f * (q.Corners[0].y + q.Corners[2].y);
            if (lines.empty() || std::abs(y - lines.back().y) > 20.0f * scale) {
                lines.push_back({q.Corners[0].x, y, 0.0f, 0.0f});
                glyphCounts.push_back(0);
            }
            ++glyphCounts.back();
            engine::Rect& line = lines.back();
            const float x0 = std::min(line.x, q.Corners[0].x);
            line.width = std::max(line.x + line.width, q.Corners[1].x) - x0;
            line.x = x0;
        }
        if (c.firstLineGlyphs > 0) {
            EXPECT_EQ(glyphCounts.front(), c.firstLineGlyphs);
            continue;
        }
        EXPECT_EQ(label.AppliedFontSize(), 40.0f);
        EXPECT_EQ(lines.size(), plainLines);
        float widest = 0.0f;
        for (const engine::Rect& l : lines) widest = std::max(widest, l.width);
        for (const engine::Rect& l : lines) EXPECT_GE(l.width, 0.5f * widest);
    }
}

// Breaks are found across the runs of rich text: a Korean word with a coloured part stays whole,
// and a word wider than the box shrinks the text rather than breaking.
TEST(RichLabelTest, KoreanWordsStayWholeAcrossRuns)
{
    uitest::UiWorld world;
    world.Step();
    auto& label = MakeText<engine::RichLabel>(world, "Rich", {300.0f, 300.0f},
                                              "정말 게<color=#ff0000>임을</color> 그만하고", 60.0f);
    label.SetLanguage("ko");
    world.Step();
    std::vector<const engine::DrawQuad*> glyphs;
    for (const auto& q : world.render->LastFrame().Quads) {
        if (q.Source && *q.Source == "Rich") glyphs.push_back(&q);
    }
    ASSERT_EQ(glyphs.size(), 9u);
    EXPECT_EQ(label.AppliedFontSize(), 60.0f);
    auto bottom = [&](std::size_t i) { return glyphs[i]->Corners[0].y; };
    EXPECT_NEAR(bottom(2), bottom(3), 10.0f) << "게 and 임 on one line";
    EXPECT_NEAR(bottom(3), bottom(4), 10.0f);
    EXPECT_GT(bottom(1) - bottom(5), 40.0f) << "three lines, one word each";
    EXPECT_GT(bottom(2) - bottom(5), 40.0f);

    label.SetText("<b>처리방침에서는</b>");
    world.Step();
    EXPECT_LT(label.AppliedFontSize(), 50.0f);
    EXPECT_LE(label.TextSize().x, 301.0f);
}

// Every text of the shipped table, in every language, fits a button-sized box once shrunk:
// Latin, Greek and Cyrillic words, and CJK lines that break between characters.
TEST(LabelTest, EveryTranslationFits)
{
    std::ifstream in(std::string(LURV_SOURCE_DIR) + "/assets/localization/Lurvanetto.tsv");
    ASSERT_TRUE(in) << "the localisation table";
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            cells.push_back(line.substr(start, tab - start));
        }
        cells.push_back(line.substr(start));
        rows.push_back(std::move(cells));
    }
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string>& languages = rows.front();

    uitest::UiWorld world(1920, 1080);
    world.Step();
    auto& label = MakeText<engine::Label>(world, "Cell", {700.0f, 220.0f}, "", 90.0f);
    int checked = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 1; c < rows[r].size() && c < languages.size(); ++c) {
            std::string text;
            const std::string& cell = rows[r][c];
            for (std::size_t i = 0; i < cell.size(); ++i) {
                if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
                    text += '\n';
                    ++i;
                } else {
                    text += cell[i];
                }
            }
            SCOPED_TRACE(rows[r][0] + " " + languages[c]);
            label.SetLanguage(languages[c]);
            label.SetText(text);
            EXPECT_FALSE(label.Overflows());
            EXPECT_LE(label.TextSize().x, 701.0f);
            EXPECT_LE(label.TextSize().y, 221.0f);
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}
