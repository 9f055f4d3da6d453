// The device through SDL: screen, dpi, safe area, language, model and platform with their
// fallbacks and desktop overrides, and opening a web address without a shell.
#include "SdlTestSupport.h"

#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using engine::Rect;
using engine::RuntimePlatform;
using sdl::SdlDevice;

sdl::WindowOptions Hidden(int w, int h)
{
    sdl::WindowOptions o;
    o.WindowWidth = w;
    o.WindowHeight = h;
    o.Hidden = true;
    return o;
}

TEST(SdlDeviceTest, ScreenDpiAndSafeAreaFollowTheWindowUnlessOverridden)
{
    sdl::SdlWindow window(Hidden(640, 480));
    ASSERT_TRUE(window.Ok()) << window.Error();
    SdlDevice device(&window, {});
    EXPECT_EQ(device.ScreenWidth(), 640);
    EXPECT_EQ(device.ScreenHeight(), 480);
    // The offscreen display reports no dpi, as Xvfb does: 0, never a guess.
    float sdlDpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &sdlDpi, nullptr, nullptr) != 0) EXPECT_EQ(device.Dpi(), 0.0f);
    else EXPECT_FLOAT_EQ(device.Dpi(), sdlDpi);
    EXPECT_EQ(device.SafeArea(), (Rect{0, 0, 640, 480}));

    sdl::DeviceOverrides o;
    o.Dpi = 401.0f;
    o.SafeArea = Rect{80, 0, 480, 480};
    o.Model = "Pixel 7";
    SdlDevice phone(&window, o);
    EXPECT_FLOAT_EQ(phone.Dpi(), 401.0f);
    EXPECT_EQ(phone.SafeArea(), (Rect{80, 0, 480, 480}));
    EXPECT_EQ(phone.DeviceModel(), "Pixel 7");

    // A safe area reaching past the screen is cut to it; one wholly outside is the whole screen.
    o.SafeArea = Rect{600, 400, 200, 200};
    EXPECT_EQ(SdlDevice(&window, o).SafeArea(), (Rect{600, 400, 40, 80}));
    o.SafeArea = Rect{900, 900, 10, 10};
    EXPECT_EQ(SdlDevice(&window, o).SafeArea(), (Rect{0, 0, 640, 480}));

    // Without a window (the headless run) the screen is whatever was set.
    SdlDevice windowless(nullptr, {});
    windowless.SetFallbackScreen(1280, 800);
    EXPECT_EQ(windowless.ScreenWidth(), 1280);
    EXPECT_EQ(windowless.SafeArea(), (Rect{0, 0, 1280, 800}));
}

TEST(SdlDeviceTest, SystemLanguageComesFromTheLocaleOrIsEmpty)
{
    struct Case {
        const char* lang;
        const char* expected;
    };
    // SDL reads the POSIX locale variables; C and C.UTF-8 name no language at all.
    const Case cases[] = {{"de_DE.UTF-8", "de-DE"}, {"el_GR", "el-GR"}, {"pt", "pt"}, {"C", ""}, {"C.UTF-8", ""}};
    sdltest::ScopedEnv language("LANGUAGE", "");
    sdltest::ScopedEnv messages("LC_MESSAGES", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        sdltest::ScopedEnv all("LC_ALL", c.lang);
        sdltest::ScopedEnv lang("LANG", c.lang);
        SdlDevice device(nullptr, {});
        EXPECT_EQ(device.SystemLanguage(), c.expected);
    }
    sdl::DeviceOverrides o;
    o.Language = "ja_JP";
    EXPECT_EQ(SdlDevice(nullptr, o).SystemLanguage(), "ja_JP");
}

TEST(SdlDeviceTest, PlatformAndModelNames)
{
    struct Case {
        const char* name;
        RuntimePlatform platform;
    };
    const Case cases[] = {{"Android", RuntimePlatform::Android}, {"iOS", RuntimePlatform::IPhone},
        {"Windows", RuntimePlatform::Windows}, {"Mac OS X", RuntimePlatform::MacOS},
        {"Emscripten", RuntimePlatform::WebGL}, {"Linux", RuntimePlatform::Linux}, {"FreeBSD", RuntimePlatform::Linux}};
    for (const Case& c : cases) EXPECT_EQ(SdlDevice::PlatformFromName(c.name), c.platform) << c.name;
    SdlDevice device(nullptr, {});
    EXPECT_EQ(device.Platform(), RuntimePlatform::Linux);
    EXPECT_EQ(device.DeviceModel(), "Linux desktop");
}

TEST(SdlDeviceTest, OnlyWebAddressesGoToTheBrowserAndNeverThroughAShell)
{
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {{"https://www.lurvanetto.example/legal/privacy/x/privacy_en.html", true},
        {"HTTP://example.org", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"https://example.org/a b", false}, {"https://example.org/\nx", false}, {"", false},
        {"xdg-open https://example.org", false}};
    for (const Case& c : cases) EXPECT_EQ(SdlDevice::IsWebAddress(c.url), c.web) << c.url;

    // A stand-in browser opener first on the path writes down the argument it was given.
    sdltest::TempDir dir("url");
    const auto log = dir.Path() / "opened.txt";
    {
        std::ofstream script(dir.Path() / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    }
    std::filesystem::permissions(dir.Path() / "xdg-open", std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    sdltest::ScopedEnv path("PATH", dir.Path().string() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));

    engine::Log::Reset();
    SdlDevice device(nullptr, {});
    device.OpenURL("file:///etc/passwd");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "SdlDevice: not opening \"file:///etc/passwd\""));
    // Shell syntax in an address stays text: no shell ever sees it.
    const std::string tricky = "https://example.org/p?a=1&b=$(touch${IFS}" + (dir.Path() / "pwned").string() + ");c=`id`";
    device.OpenURL(tricky);
    std::string opened;
    for (int i = 0; i < 200 && opened.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(log);
        std::getline(in, opened);
    }
    EXPECT_EQ(opened, tricky);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "pwned"));
}

} // namespace
