#pragma once

#include "engine/platform/IDevice.h"

#include <string>
#include <vector>

namespace headless {

// A device whose screen, locale and model are whatever the test sets; it records the addresses
// it was asked to open, the picture chooser's openings and whether the app asked to quit.
class HeadlessDevice final : public engine::IDevice {
public:
    int ScreenWidth() const override { return Width; }
    int ScreenHeight() const override { return Height; }
    float Dpi() const override { return DotsPerInch; }
    engine::Rect SafeArea() const override;
    std::string SystemLanguage() const override { return Language; }
    std::string DeviceModel() const override { return Model; }
    engine::RuntimePlatform Platform() const override { return RunningPlatform; }
    void OpenURL(const std::string& url) override { OpenedUrls.push_back(url); }
    bool HasPictureChooser() const override { return PictureChooser; }
    void OpenPictureChooser() override { ++PictureChooserOpened; }
    void Quit() override { QuitCalled = true; }
    bool QuitRequested() const override { return QuitCalled; }

    int Width = 1280;
    int Height = 800;
    float DotsPerInch = 160.0f;
    // Empty (zero size) means the whole screen.
    engine::Rect Safe{};
    std::string Language = "en-US";
    std::string Model = "Headless";
    engine::RuntimePlatform RunningPlatform = engine::RuntimePlatform::Headless;

    std::vector<std::string> OpenedUrls;
    // A test's stand-in for a browser's file chooser: whether there is one, and how often it
    // was opened.
    bool PictureChooser = false;
    int PictureChooserOpened = 0;
    bool QuitCalled = false;
};

} // namespace headless
