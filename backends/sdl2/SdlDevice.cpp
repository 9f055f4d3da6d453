/*
 * Answers questions about the screen, display, language and platform, and hands web addresses to
 * the browser. Where an override is set it wins; otherwise the value comes from the window or SDL.
 * Sizes are read from the window at each call, so the safe area follows a resize. OpenURL passes
 * on only what IsWebAddress accepts.
 */
#include "backends/sdl2/SdlDevice.h"

#include "backends/sdl2/SdlWindow.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace sdl {

// The window is borrowed, not owned: it may be null, and otherwise must outlive this object.
SdlDevice::SdlDevice(const SdlWindow* window, DeviceOverrides overrides)
    : _window(window), _overrides(std::move(overrides))
{
}

void SdlDevice::SetFallbackScreen(int width, int height)
{
    _fallbackWidth = std::max(width, 0);
    _fallbackHeight = std::max(height, 0);
}

int SdlDevice::ScreenWidth() const { return _window ? _window->Width() : _fallbackWidth; }
int SdlDevice::ScreenHeight() const { return _window ? _window->Height() : _fallbackHeight; }

float SdlDevice::Dpi() const
{
    if (_overrides.Dpi) return *_overrides.Dpi;
    float diagonal = 0.0f;
    // Display 0 stands in when there is no window or SDL cannot tell which display it is on.
    const int display = _window && _window->Handle() ? std::max(SDL_GetWindowDisplayIndex(_window->Handle()), 0) : 0;
    // Written as a negated comparison so that a NaN also counts as unknown and gives 0.
    if (SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.0f)) return 0.0f;
    return diagonal;
}

engine::Rect SdlDevice::SafeArea() const
{
    const engine::Rect screen{0.0f, 0.0f, float(ScreenWidth()), float(ScreenHeight())};
    if (!_overrides.SafeArea) return screen;
    // Kept inside the screen, which may have changed size since the area was given.
    const engine::Rect& a = *_overrides.SafeArea;
    // Edges are clamped, not sizes: on a screen 1000 wide, an area from 100 to 1100 becomes 100 to
    // 1000, so its width is 900.
    const float x0 = std::clamp(a.x, 0.0f, screen.width);
    const float y0 = std::clamp(a.y, 0.0f, screen.height);
    const float x1 = std::clamp(a.XMax(), 0.0f, screen.width);
    const float y1 = std::clamp(a.YMax(), 0.0f, screen.height);
    // An area with nothing left on the screen would give an empty layout, so the whole screen is
    // used.
    if (x1 <= x0 || y1 <= y0) return screen;
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string SdlDevice::PreferredLocaleTag()
{
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string tag;
    // SDL ends the list with an entry whose language is null, so the first entry may already be
    // the end.
    if (locales[0].language) {
        tag = locales[0].language;
        if (locales[0].country && *locales[0].country) tag += std::string("-") + locales[0].country;
    }
    // The list is one allocation; the strings were copied into tag before it goes.
    SDL_free(locales);
    return tag;
}

std::string SdlDevice::SystemLanguage() const
{
    if (_overrides.Language) return *_overrides.Language;
    return PreferredLocaleTag();
}

std::string SdlDevice::DeviceModel() const
{
    if (_overrides.Model) return *_overrides.Model;
    return std::string(SDL_GetPlatform()) + " desktop";
}

// Compares with SDL's exact spelling, case included; a name not listed here counts as Linux.
engine::RuntimePlatform SdlDevice::PlatformFromName(const std::string& name)
{
    if (name == "Android") return engine::RuntimePlatform::Android;
    if (name == "iOS") return engine::RuntimePlatform::IPhone;
    if (name == "Windows") return engine::RuntimePlatform::Windows;
    if (name == "Mac OS X") return engine::RuntimePlatform::MacOS;
    if (name == "Emscripten") return engine::RuntimePlatform::WebGL;
    return engine::RuntimePlatform::Linux;
}

engine::RuntimePlatform SdlDevice::Platform() const { return PlatformFromName(SDL_GetPlatform()); }

bool SdlDevice::IsWebAddress(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const bool web = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!web || url.size() > 4096) return false;
    // Tested as unsigned bytes, so the bytes of UTF-8 letters, 0x80 and up, are let through.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

void SdlDevice::OpenURL(const std::string& url)
{
    if (!IsWebAddress(url)) {
        // Shown as text in the log: control characters would break its lines.
        std::string shown = url.substr(0, 200);
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be replaced as well.
        for (char& c : shown) c = (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
        engine::Log::Warning("SdlDevice: not opening \"" + shown + "\": not a web address");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning("SdlDevice: the browser could not be started for " + url + ": " + SDL_GetError());
    }
}

} // namespace sdl
