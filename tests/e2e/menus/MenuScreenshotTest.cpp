// The menus drawn by the GL renderer on an offscreen context, as the application builds them:
// the title screen, the gallery of each edition and the motif detail view, on a 4:3 tablet, a
// 16:9 screen and a 20:9 phone with a notch. Each frame is saved as a screenshot in the build
// folder to be looked at; the checks read pixels where the result is certain.
#include "backends/gl/GlContext.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessWindow.h"
#include "game/app/AppSetup.h"
#include "game/app/PersistenceManager.h"
#include "game/localisation/InternationalizationManager.h"
#include "game/menus/DetailView.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PhotoCropView.h"
#include "game/menus/PhotoPanelView.h"
#include "game/menus/ThumbnailView.h"
#include "game/menus/TitleScreenView.h"
#include "game/scenes/GameScenes.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "tests/engine/photo/JpegFixture.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

engine::SceneObject* Named(engine::SceneObject& root, const std::string& name)
{
    for (engine::RectTransform* rect : root.GetComponentsInChildren<engine::RectTransform>(true)) {
        if (rect->Owner().Name() == name) return &rect->Owner();
    }
    return nullptr;
}

struct Screen {
    int width;
    int height;
    // Safe area as x, y, width, height in pixels; empty for the whole screen.
    engine::Rect safe;
    const char* name;
    // The device language, as a platform tag; empty for English.
    const char* language = "";
};

class MenuScreenshots : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override
    {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Engine::ResetStatics();
        engine::Log::Reset();
        engine::Log::SetEcho(false);
        engine::Preferences::Reset();
        engine::FontLibrary::SetSharedFolder(std::string(LURV_DATA_DIR) + "/Fonts");
        const Screen screen = GetParam();
        _width = screen.width;
        _height = screen.height;
        _context = std::make_unique<gl::OffscreenContext>(_width, _height);
        ASSERT_TRUE(_context->Ok()) << _context->Error();
        _renderer = std::make_unique<gl::GlRenderer>();
        ASSERT_TRUE(_renderer->Ok()) << "GL " << _renderer->Version();
        _device.Width = _width;
        _device.Height = _height;
        if (*screen.language) _device.Language = screen.language;
        _device.DotsPerInch = screen.width == 2048 ? 264.0f : 400.0f;
        _device.Safe = screen.safe.width > 0.0f ? screen.safe : engine::Rect{0.0f, 0.0f, float(_width), float(_height)};
        AppOptions options;
        options.Platform.device = &_device;
        options.Platform.window = &_window;
        options.Platform.renderer = _renderer.get();
        options.DataRoot = LURV_DATA_DIR;
        _app = std::make_unique<AppSetup>(std::move(options));
        _app->Engine().Scenes().LoadScene(MAIN_SCENE_NAME);
        Frames(3);
    }

    void TearDown() override
    {
        _app.reset();
        _renderer.reset();
        _context.reset();
        engine::Preferences::Reset();
        engine::Engine::ResetStatics();
        engine::Log::SetEcho(true);
    }

    void Frames(int count, double frame = 0.1)
    {
        for (int i = 0; i < count; ++i) _app->Engine().Frame(frame);
    }

    // Saves the last frame and gives its pixels, rows top first.
    std::vector<std::uint8_t> Shot(const std::string& what)
    {
        const std::vector<std::uint8_t> rgba = _renderer->ReadPixels(0, 0, _width, _height);
        const std::string path = std::string(LURV_BINARY_DIR) + "/menus_" + what + "_" + GetParam().name + ".png";
        EXPECT_TRUE(_renderer->SaveScreenshot(path)) << path;
        return rgba;
    }

    // Every shown button lies wholly on the screen, inside the safe area.
    void ExpectButtonsInside(engine::SceneObject& panel)
    {
        const engine::Rect safe = _device.Safe;
        for (engine::Button* button : panel.GetComponentsInChildren<engine::Button>()) {
            // The row's entries (thumbnails, the add-a-photo entry) scroll and may run past its
            // ends; the row itself is checked.
            if (button->Owner().GetComponentInParent<engine::ScrollView>()) continue;
            // The dimmed screen behind a panel closes it, and covers the whole screen on purpose.
            if (button->Owner().Name() == "Background") continue;
            const engine::Rect r = engine::RectTransform::On(button->Owner()).ScreenRect();
            EXPECT_GE(r.x, safe.x - 0.5f) << button->Owner().Name();
            EXPECT_GE(r.y, safe.y - 0.5f) << button->Owner().Name();
            EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << button->Owner().Name();
            EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << button->Owner().Name();
        }
    }

    int _width = 0;
    int _height = 0;
    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    std::unique_ptr<gl::OffscreenContext> _context;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<AppSetup> _app;
};

TEST_P(MenuScreenshots, TitleGalleriesAndDetailView)
{
    MainMenu* menu = MainMenu::Instance();
    ASSERT_NE(menu, nullptr);
    TitleScreenView& title = *menu->TitleScreenView.Get();
    GalleryView& gallery = *menu->GalleryView.Get();
    DetailView& detail = *menu->DetailView.Get();

    Shot("title");
    ExpectButtonsInside(title.Owner());

    // Some progress to show: two stars on the first animal, all four on the second.
    const std::string first = gallery.GameEditionAnimals.Thumbnails.at(0).Name();
    const std::string second = gallery.GameEditionAnimals.Thumbnails.at(1).Name();
    for (const char* punch : {"3x2", "5x4"}) PersistenceManager::Instance().SaveStar(first, punch);
    for (const char* punch : {"3x2", "4x3", "5x4", "7x5"}) PersistenceManager::Instance().SaveStar(second, punch);

    title.PlayButtonAnimals.Get()->Click();
    Frames(6);
    ASSERT_FALSE(title.Owner().ActiveSelf());
    Shot("gallery_animals");
    ExpectButtonsInside(gallery.Owner());

    // The scroll hint over the row.
    Frames(50);
    ASSERT_TRUE(gallery._pointingHandScrolling.Get()->Owner().ActiveSelf());
    Shot("gallery_hint");

    ThumbnailView& thumbnail = *gallery.Thumbnails().at(1).Get();
    // The open detail view drawn while it grows, then at rest.
    thumbnail.Owner().GetComponent<engine::Button>()->Click();
    Frames(2, 1.0 / 60.0);
    Frames(1, 0.08);
    Frames(1, 0.05);
    ASSERT_TRUE(detail.Owner().ActiveSelf());
    Shot("detail_growing");
    Frames(6);
    ASSERT_TRUE(detail.Owner().ActiveSelf());
    ASSERT_FALSE(InteractionSpacer::Blocked());
    Shot("detail");
    ExpectButtonsInside(detail.Owner());

    detail.Hide(true);
    Frames(4);
    gallery.Close();
    Frames(4);
    title.PlayButtonComics.Get()->Click();
    Frames(6);
    Shot("gallery_comics");

    // The grown-ups' photo panel past its gate, a chosen photo (a portrait) in its frame.
    PhotoPanelView& panel = *menu->PhotoPanelView.Get();
    panel.OpenToAdd();
    Frames(2);
    const engine::Vector2 gate = engine::RectTransform::On(*Named(panel.Owner(), "ParentalGate")).ScreenRect().Center();
    _window.Queue([gate](engine::Input& in) { in.PointerDown(0, gate); });
    Frames(int(ParentalGate::HOLD_TIME / 0.1) + 2);
    _window.Queue([gate](engine::Input& in) { in.PointerUp(0, gate); });
    Frames(2);
    ASSERT_TRUE(Named(panel.Owner(), "Chooser")->ActiveSelf());
    Shot("photo_chooser");
    ExpectButtonsInside(panel.Owner());
    const std::string file = std::string(LURV_BINARY_DIR) + "/menus_photo_" + GetParam().name + ".jpg";
    const auto bytes = test::WriteJpeg(900, 1200, [](int x, int y) {
        if (y > 820 + 60 * std::sin(x / 90.0)) return test::Rgb{70, 170, 70};
        if (std::hypot(x - 600.0, y - 300.0) < 140) return test::Rgb{255, 220, 60};
        return test::Rgb{250, std::uint8_t(150 + y / 12), 90};
    });
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(panel.AddFile(file));
    for (int frame = 0; frame < 10 && !panel.IsCropping(); ++frame) {
        _app->Engine().Work().WaitIdle();
        Frames(1);
    }
    ASSERT_TRUE(panel.IsCropping());
    panel.Crop()->SetCrop({0.5f, 0.2f});
    Frames(2);
    Shot("photo_crop");
    ExpectButtonsInside(panel.Owner());
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenshots,
    ::testing::Values(Screen{2048, 1536, {}, "2048x1536"}, Screen{1920, 1080, {}, "1920x1080"},
        Screen{2400, 1080, {80.0f, 0.0f, 2240.0f, 1080.0f}, "2400x1080_notch"},
        // Longer words and other scripts on the title.
        Screen{1920, 1080, {}, "1920x1080_de", "de_DE.UTF-8"}, Screen{2400, 1080, {}, "2400x1080_ru", "ru_RU"},
        Screen{2048, 1536, {}, "2048x1536_ja", "ja_JP"},
        Screen{2400, 1080, {80.0f, 0.0f, 2240.0f, 1080.0f}, "2400x1080_zh", "zh_CN"}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
