#pragma once

#include "engine/core/Math.h"
#include "engine/platform/IDevice.h"

#include <functional>
#include <optional>
#include <string>

namespace sdl {

class SdlWindow;

// What the device reports where the desktop run emulates a phone or tablet; unset values come
// from SDL.
struct DeviceOverrides {
    std::optional<float> Dpi;
    // Pixels from the bottom-left corner of the screen.
    std::optional<engine::Rect> SafeArea;
    std::optional<std::string> Language;
    std::optional<std::string> Model;
};

// The device through SDL: the screen is the window's (or the emulated one), dots per inch from
// SDL_GetDisplayDPI (0 when the display does not say, as under Xvfb), the system language from
// SDL_GetPreferredLocales as "de-DE" or "de" (empty when there is none, as for the C locale),
// the platform from SDL_GetPlatform. OpenURL hands web addresses to the system browser through
// SDL_OpenURL, which starts no shell; Quit asks the frame loop to end.
class SdlDevice final : public engine::IDevice {
public:
    SdlDevice(const SdlWindow* window, DeviceOverrides overrides);

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    float Dpi() const override;
    engine::Rect SafeArea() const override;
    std::string SystemLanguage() const override;
    std::string DeviceModel() const override;
    engine::RuntimePlatform Platform() const override;
    void OpenURL(const std::string& url) override;
    bool HasPictureChooser() const override { return bool(_pictureChooser); }
    void OpenPictureChooser() override
    {
        if (_pictureChooser) _pictureChooser();
    }
    // The platform's picture chooser, where it has one the app can reach (the browser's page).
    void SetPictureChooser(std::function<void()> open) { _pictureChooser = std::move(open); }
    void Quit() override { _quit = true; }
    bool QuitRequested() const override { return _quit; }

    // The locale SDL reports, as a tag; empty when it reports none.
    static std::string PreferredLocaleTag();
    // The platform of an SDL platform name ("Linux", "Android", "Mac OS X", ...).
    static engine::RuntimePlatform PlatformFromName(const std::string& name);
    // True for an http or https address without spaces or control characters: the only kind a
    // child's game hands to a browser.
    static bool IsWebAddress(const std::string& url);

    // Screen size when there is no window (the headless run of the same executable).
    void SetFallbackScreen(int width, int height);
    // Replaces the safe area given at start (none: the whole screen), as a turned device would.
    void SetSafeAreaOverride(std::optional<engine::Rect> safeArea) { _overrides.SafeArea = safeArea; }

private:
    const SdlWindow* _window;
    DeviceOverrides _overrides;
    std::function<void()> _pictureChooser;
    int _fallbackWidth = 0;
    int _fallbackHeight = 0;
    bool _quit = false;
};

} // namespace sdl
