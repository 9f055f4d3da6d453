#pragma once

#include <optional>
#include <string>

namespace Kestrune {

// Questions about the platform and the screen: the build target, the screen in pixels, its
// landscape aspect, the shorter side in inches, and whether a phone or tablet layout suits.
// Screen measures are read fresh from the engine's device at every call.
class HardwareUtils {
public:
    // Fixed when the program is built.
    static bool IsEditor();
    static bool IsWindowsEditor();
    static bool IsMacEditor();
    static bool IsDesktop();
    static bool IsWebGL();
    static bool IsWebGLBuild();
    static bool IsWebGLandSafari();
    static bool IsWebGLandFirefox();
    static bool IsWebGLandChrome();
    static bool IsWebGLandEdge();
    static bool IsiOS();
    static bool IsAndroid();

    // Asked of the running system.
    static bool IsAndroidDevice();
    // Exact, case-sensitive match against the reported model with its outer white space removed.
    static bool IsDeviceModel(const std::string& name);

    static int ScreenWidth();
    static int ScreenHeight();
    static float SmallestScreenDimension();
    static float BiggestScreenDimension();
    // Longer side over shorter side; 16/9 when either side is not positive.
    static float AspectRatioInLandscape();
    // The shorter side over the reported dpi, or over 72 when the device reports 0.
    static float DisplayHeightInInch();

    // An empty value clears the override.
    static void SetUsePhoneLayoutOverride(std::optional<bool> usePhoneLayout);
    static void ResetUsePhoneLayoutOverride();
    static bool ShouldUsePhoneLayout();
    static bool ShouldUseTabletLayout();

    static constexpr float PHONE_LAYOUT_MAX_INCHES = 3.5f;
    static constexpr float FALLBACK_DPI = 72.0f;
    static constexpr float DEFAULT_ASPECT_RATIO = 16.0f / 9.0f;

private:
    // Which browser runs a web build; the engine offers no way to ask, so it reads false.
    static bool IsWebGLandBrowser(const std::string& browser);

    static std::optional<bool> _usePhoneLayout;
};

} // namespace Kestrune
