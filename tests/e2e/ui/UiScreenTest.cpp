// A screen of interface widgets drawn by the GL renderer on a software context: a background,
// picture buttons with labels in several scripts, a held button, a clipped scrolling row of
// thumbnails, a faded panel and rich text; pixels are read back where the result is certain and
// the frame is saved to the build folder to be looked at, on a 4:3 tablet, a 16:9 and a 20:9 phone.
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichLabel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/e2e/support/GlWorld.h"
#include "tests/e2e/support/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;
using e2e::Near;
using e2e::Rgb;
using e2e::ToRgb;

const Color SKY{0.55f, 0.8f, 0.95f, 1.0f};
const Color RED{0.9f, 0.1f, 0.1f, 1.0f};
const Color GREEN{0.2f, 0.7f, 0.3f, 1.0f};

class UiScreenTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        _width = GetParam().first;
        _height = GetParam().second;
        _gl = std::make_unique<e2e::GlWorld>(_width, _height);
        ASSERT_TRUE(_gl->Context().Ok()) << _gl->Context().Error();
        ASSERT_TRUE(_gl->Renderer().Ok());
        _engine = &_gl->Start(false);
        _render = std::make_unique<engine::RenderSystem>(*_engine);
        _ui = std::make_unique<engine::UiSystem>(*_engine);
        auto& camera = Scene().CreateObject("Main Camera").AddComponent<engine::Camera>();
        camera.SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
    }

    void TearDown() override
    {
        // The systems go before their engine.
        _ui.reset();
        _render.reset();
        _gl.reset();
    }

    engine::Scene& Scene() { return _engine->Scenes().ActiveScene(); }

    engine::SceneObject& Box(const std::string& name, engine::SceneObject& parent, Vector2 anchor, Vector2 position,
                             Vector2 size)
    {
        engine::SceneObject& o = engine::CreateUiObject(Scene(), name, &parent);
        RectTransform::On(o).Place(anchor, position, size);
        return o;
    }

    engine::Image& Picture(engine::SceneObject& o, const std::string& sprite)
    {
        auto& image = o.AddComponent<engine::Image>();
        auto loaded = engine::Resources::LoadSprite(sprite);
        EXPECT_TRUE(loaded.has_value()) << sprite;
        image.SetSprite(loaded);
        return image;
    }

    template <class T>
    T& Text(engine::SceneObject& o, const std::string& text, float size, const std::string& language = "")
    {
        auto& label = o.AddComponent<T>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetLanguage(language);
        label.SetColor({0.15f, 0.2f, 0.35f, 1.0f});
        return label;
    }

    Rgb At(const std::vector<std::uint8_t>& rgba, Vector2 screen) const
    {
        return e2e::PixelAt(rgba, _width, _height, int(screen.x), int(screen.y));
    }

    int _width = 0;
    int _height = 0;
    std::unique_ptr<e2e::GlWorld> _gl;
    engine::Engine* _engine = nullptr;
    std::unique_ptr<engine::RenderSystem> _render;
    std::unique_ptr<engine::UiSystem> _ui;
};

TEST_P(UiScreenTest, AScreenOfWidgets)
{
    engine::Canvas& canvas = engine::CreateCanvas(Scene(), "Canvas");
    engine::SceneObject& root = canvas.Owner();
    engine::SceneObject& background = engine::CreateUiObject(Scene(), "Background", &root);
    RectTransform::On(background).Stretch();
    background.AddComponent<engine::Image>().SetColor(SKY);

    engine::SceneObject& title = Box("Title", root, {0.5f, 1.0f}, {0.0f, -150.0f}, {1400.0f, 160.0f});
    Text<engine::RichLabel>(title, "<b>Lurvanetto</b> <color=#e05a00>puzzles</color> <size=60>for small hands</size>",
                            110.0f);

    struct Edition {
        const char* name;
        const char* sprite;
        float x;
        const char* caption;
        const char* language;
    };
    const Edition editions[] = {{"Animals", "UI/edition_animals", -420.0f, "Животные", "ru"},
                                {"Comics", "UI/edition_comics", 420.0f, "コミック", "ja"}};
    for (const Edition& e : editions) {
        engine::SceneObject& b = Box(e.name, root, {0.5f, 0.5f}, {e.x, 120.0f}, {640.0f, 480.0f});
        Picture(b, e.sprite);
        b.AddComponent<engine::Button>();
        engine::SceneObject& caption = Box(std::string(e.name) + "Caption", b, {0.5f, 0.0f}, {0.0f, -70.0f},
                                           {420.0f, 110.0f});
        Text<engine::Label>(caption, e.caption, 90.0f, e.language);
    }
    // A long German word in a narrow box shrinks instead of spilling out.
    engine::SceneObject& note = Box("Note", root, {0.0f, 1.0f}, {260.0f, -330.0f}, {380.0f, 120.0f});
    note.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 0.6f});
    Text<engine::Label>(note, "Datenschutzerklärung", 80.0f, "de");

    engine::SceneObject& privacy = Box("Privacy", root, {1.0f, 1.0f}, {-150.0f, -150.0f}, {220.0f, 220.0f});
    Picture(privacy, "UI/button_privacy");
    privacy.AddComponent<engine::Button>();

    // A flat button held down by a finger: drawn smaller and darker.
    engine::SceneObject& held = Box("Held", root, {0.0f, 0.0f}, {140.0f, 760.0f}, {200.0f, 160.0f});
    held.AddComponent<engine::Image>().SetColor(GREEN);
    held.AddComponent<engine::Button>();

    // A faded panel.
    engine::SceneObject& faded = Box("Faded", root, {1.0f, 0.0f}, {-140.0f, 760.0f}, {200.0f, 160.0f});
    faded.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    faded.AddComponent<engine::Image>().SetColor(RED);

    // A scrolling row of thumbnails, scrolled so the first one is cut by the row's left edge.
    engine::SceneObject& row = Box("Row", root, {0.5f, 0.0f}, {0.0f, 300.0f}, {1600.0f, 340.0f});
    row.AddComponent<engine::Image>().SetColor({1.0f, 1.0f, 1.0f, 0.35f});
    auto& scroll = row.AddComponent<engine::ScrollView>();
    engine::SceneObject& content = engine::CreateUiObject(Scene(), "Content", &row);
    RectTransform& c = RectTransform::On(content);
    c.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    c.SetPivot({0.0f, 0.5f});
    c.SetSizeDelta({3000.0f, 0.0f});
    c.SetAnchoredPosition({-250.0f, 0.0f});
    scroll.SetContent(&c);
    const char* thumbs[] = {"00000_Mices", "00001_KittenGarden", "00002_PuppyPark", "00003_HappyFarm", "00004_UnderTheSea",
                            "00005_JungleFriends"};
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& t = engine::CreateUiObject(Scene(), std::string("Thumb") + std::to_string(i), &content);
        RectTransform::On(t).Place({0.0f, 0.5f}, {230.0f + 460.0f * float(i), 0.0f}, {400.0f, 300.0f});
        Picture(t, std::string("Textures/Thumbnails_Animals/") + thumbs[i]);
        t.AddComponent<engine::Button>();
    }

    _engine->Frame(1.0 / 60.0);
    const Vector2 heldCentre = RectTransform::On(held).ScreenRect().Center();
    _gl->Window().Queue([heldCentre](engine::Input& in) { in.PointerDown(0, heldCentre); });
    _engine->Frame(1.0 / 60.0);
    _engine->Frame(1.0 / 60.0);

    const auto rgba = _gl->Pixels();
    ASSERT_EQ(rgba.size(), std::size_t(_width) * std::size_t(_height) * 4);
    EXPECT_TRUE(_gl->Save("ui_screen_" + std::to_string(_width) + "x" + std::to_string(_height) + ".png"));

    const float s = canvas.ScaleFactor();
    auto screen = [&](Vector2 canvasPoint) { return canvas.CanvasToScreen(canvasPoint); };
    // Plain background where nothing else lies (left edge, middle height).
    EXPECT_TRUE(Near(At(rgba, screen({20.0f, 1000.0f})), ToRgb(SKY), 2));
    // The faded panel: red at half alpha over the sky.
    const Vector2 fadedCentre = RectTransform::On(faded).ScreenRect().Center();
    const Color blend = Color::Lerp(SKY, RED, 0.5f);
    EXPECT_TRUE(Near(At(rgba, fadedCentre), ToRgb(blend), 3));
    // The held button: pressed tint, and drawn smaller, so its unpressed edge shows the sky.
    const Color pressed = GREEN * engine::Button().PressedColor;
    EXPECT_TRUE(Near(At(rgba, heldCentre), ToRgb(pressed), 3));
    EXPECT_TRUE(Near(At(rgba, heldCentre + Vector2{98.0f * s, 0.0f}), ToRgb(SKY), 2));
    // The row clips its first thumbnail: left of the row there is only sky; inside, a picture.
    const engine::Rect rowRect = RectTransform::On(row).ScreenRect();
    EXPECT_TRUE(Near(At(rgba, {rowRect.x - 3.0f, rowRect.Center().y}), ToRgb(SKY), 2));
    const Rgb inside = At(rgba, {rowRect.x + 3.0f, rowRect.Center().y});
    EXPECT_FALSE(Near(inside, ToRgb(SKY), 10));
    // Text was drawn: dark glyph pixels across the note on its plain white box.
    const engine::Rect noteRect = RectTransform::On(note).ScreenRect();
    int inked = 0;
    for (float x = noteRect.x + 2.0f; x < noteRect.XMax() - 2.0f; x += 1.0f) {
        const Rgb p = At(rgba, {x, noteRect.Center().y});
        if (p.r < 150) ++inked;
    }
    EXPECT_GT(inked, 10);
    EXPECT_FALSE(note.GetComponent<engine::Label>()->Overflows());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiScreenTest,
                         ::testing::Values(std::pair{2048, 1536}, std::pair{1920, 1080}, std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
