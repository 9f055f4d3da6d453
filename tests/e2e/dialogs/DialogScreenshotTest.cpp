// The privacy panel and the quit dialog drawn by the GL renderer on an offscreen context, over
// the title's picture, on a 4:3 tablet, a 16:9 tablet and a notched 20:9 phone, in six
// languages. Every label must show a translated text that fits its rectangle, every button must
// lie inside the safe area and clear of the bottom edge; each frame is saved as a screenshot in
// the build folder (dialogs/<dialog>_<width>x<height>_<language>.png) to be looked at.
#include "game/menus/AdjustView.h"
#include "game/menus/PrivacyPolicyView.h"
#include "game/menus/QuitGameView.h"
#include "game/scenes/PrivacyPanelBuilder.h"
#include "game/scenes/QuitDialogBuilder.h"

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/e2e/support/GlWorld.h"
#include "tests/e2e/support/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Screen {
    const char* name;
    int width;
    int height;
    float dpi;
    engine::Rect safeArea; // empty: the whole screen
    bool phone;
};

const Screen SCREENS[] = {
    {"tablet 4:3", 2048, 1536, 264.0f, {}, false},
    {"tablet 16:9", 1920, 1080, 160.0f, {}, false},
    // A phone held in landscape: the notch on the left, rounded corners on the right.
    {"phone 20:9 notched", 2400, 1080, 400.0f, {80.0f, 0.0f, 2240.0f, 1080.0f}, true},
};

struct Language {
    const char* tag;  // what the device reports
    const char* code; // the table's column
};

const Language LANGUAGES[] = {
    {"en-US", "en"}, {"de-DE", "de"}, {"ru-RU", "ru"}, {"ja-JP", "ja"}, {"ko-KR", "ko"}, {"zh-CN", "zh-Hans"},
};

float Luminance(const std::vector<std::uint8_t>& rgba, int width, int height, engine::Vector2 p)
{
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    const std::size_t i = e2e::PixelIndex(width, height, x, y);
    return 0.2126f * rgba[i] + 0.7152f * rgba[i + 1] + 0.0722f * rgba[i + 2];
}

class DialogScreenshots : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override
    {
        screen = SCREENS[std::get<0>(GetParam())];
        language = LANGUAGES[std::get<1>(GetParam())];
        _gl = std::make_unique<e2e::GlWorld>(screen.width, screen.height);
        ASSERT_TRUE(_gl->Context().Ok()) << _gl->Context().Error();
        ASSERT_TRUE(_gl->Renderer().Ok());
        _gl->Device().DotsPerInch = screen.dpi;
        _gl->Device().Safe = screen.safeArea;
        _gl->Device().Language = language.tag;
        _gl->Start();
        Scene().CreateObject("Main Camera").AddComponent<engine::Camera>();

        engine::Canvas& canvas = engine::CreateCanvas(Scene(), "MainMenu");
        // The title's picture, covering the screen as the title scales it.
        engine::SceneObject& title = engine::CreateUiObject(Scene(), "Title", &canvas.Owner());
        const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
        const float cover = std::max(aspect / (4.0f / 3.0f), 1.1042416f);
        engine::RectTransform::On(title).Place({0.5f, 0.5f}, {0.0f, 0.0f}, {2048.0f * cover, 1536.0f * cover});
        title.AddComponent<engine::Image>().SetSprite(engine::Resources::LoadSprite("UI/title_background"));

        _privacy = &BuildPrivacyPanel(Scene(), canvas.Owner());
        _quit = &BuildQuitDialog(Scene(), canvas.Owner());
        _privacy->Initialize();
        _quit->Initialize();

        // The notch itself, drawn over everything where the phone has no screen.
        if (screen.safeArea.width > 0.0f) {
            engine::Canvas& top = engine::CreateCanvas(Scene(), "Notch", 100);
            engine::SceneObject& notch = engine::CreateUiObject(Scene(), "Notch", &top.Owner());
            const float unit = 1.0f / engine::Canvas::ComputeScaleFactor(
                {float(screen.width), float(screen.height)}, engine::Canvas::REFERENCE_RESOLUTION,
                engine::ScreenMatchMode::Expand, 1.0f);
            engine::RectTransform::On(notch).Place({0.0f, 0.5f}, {0.0f, 0.0f},
                {screen.safeArea.x * unit, 420.0f * unit}, {0.0f, 0.5f});
            notch.AddComponent<engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        }
        _gl->Step();
    }

    void TearDown() override { _gl.reset(); }

    engine::Scene& Scene() { return _gl->Scene(); }

    // Shows the dialog, checks its labels and buttons and the dimming, and saves the frame.
    void Check(engine::SceneObject& dialog, const std::string& name)
    {
        _gl->Step();
        _gl->Step();

        engine::SceneObject* panel = dialog.FindChild("SafeArea")->FindChild("Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(AdjustView::IsPhone(), screen.phone);
        EXPECT_EQ(engine::RectTransform::On(*panel).Size().x, screen.phone ? 1820.0f : 1400.0f);

        for (engine::TextGraphic* label : dialog.GetComponentsInChildren<engine::TextGraphic>()) {
            SCOPED_TRACE(label->Owner().Name());
            EXPECT_FALSE(label->Text().empty());
            EXPECT_EQ(label->Text().find("###"), std::string::npos) << label->Text();
            EXPECT_EQ(label->Language(), language.code);
            EXPECT_FALSE(label->Overflows()) << label->Text() << " at " << label->AppliedFontSize();
        }
        const engine::Rect safe = _gl->Device().SafeArea();
        for (engine::Button* button : dialog.GetComponentsInChildren<engine::Button>()) {
            if (button->Owner().Name() == "Background") continue;
            SCOPED_TRACE(button->Owner().Name());
            const engine::Rect r = engine::RectTransform::On(button->Owner()).ScreenRect();
            EXPECT_GE(r.x, safe.x);
            EXPECT_LE(r.XMax(), safe.XMax());
            // Clear of the band along the bottom edge where a resting hand lies.
            EXPECT_GE(r.y, 0.15f * static_cast<float>(screen.height));
            EXPECT_LE(r.YMax(), safe.YMax());
        }
        if (engine::SceneObject* gate = panel->FindChild("ParentalGate")) {
            const engine::Rect r = engine::RectTransform::On(*gate).ScreenRect();
            EXPECT_GE(r.y, 0.15f * static_cast<float>(screen.height));
        }

        const std::vector<std::uint8_t> rgba = _gl->Pixels();
        EXPECT_TRUE(_gl->Save("dialogs/" + name + "_" + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height) + "_" + language.code + ".png"));
        // The panel's cream body is bright; the dimmed screen beside the panel is darker.
        const engine::Rect panelRect = engine::RectTransform::On(*panel).ScreenRect();
        const float body = Luminance(rgba, screen.width, screen.height,
                                     {panelRect.x + panelRect.width * 0.5f, panelRect.y + panelRect.height * 0.06f});
        const float beside = Luminance(rgba, screen.width, screen.height,
                                       {(safe.x + panelRect.x) * 0.5f, panelRect.y + panelRect.height * 0.5f});
        EXPECT_GT(body, 200.0f);
        EXPECT_LT(beside, body - 60.0f);
    }

    Screen screen{};
    Language language{};
    std::unique_ptr<e2e::GlWorld> _gl;
    PrivacyPolicyView* _privacy = nullptr;
    QuitGameView* _quit = nullptr;
};

TEST_P(DialogScreenshots, PrivacyPanelAndQuitDialog)
{
    _privacy->SetVisible(true);
    Check(_privacy->Owner(), "privacy");
    _privacy->SetVisible(false);

    _quit->SetVisible(true, false);
    Check(_quit->Owner(), "quit");
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(ScreensAndLanguages, DialogScreenshots,
    ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, int(std::size(LANGUAGES)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
        const Screen& s = SCREENS[std::get<0>(info.param)];
        std::string code = LANGUAGES[std::get<1>(info.param)].code;
        std::replace(code.begin(), code.end(), '-', '_');
        return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" + code;
    });

} // namespace
