/*
 * Answers platform questions from compile-time constants and screen questions from the running
 * engine's device. The layout choice builds on the screen measures: an override wins, then an
 * unknown dpi, then the shorter side in inches. The override is the one piece of state kept here,
 * and an engine static reset clears it.
 */
#include "core/HardwareUtils.h"

#include "core/BuildTarget.h"
#include "engine/Engine.h"
#include "engine/platform/IDevice.h"

#include <algorithm>

namespace Kestrune {

std::optional<bool> HardwareUtils::_usePhoneLayout;

namespace {

engine::IDevice& Device() { return engine::Engine::Current().Device(); }

// Initialised for its side effect: it registers the reset during static initialisation, before any
// override can matter.
const bool RESET_REGISTERED = [] {
    engine::Engine::RegisterStaticReset([] { HardwareUtils::ResetUsePhoneLayoutOverride(); });
    return true;
}();

} // namespace

bool HardwareUtils::IsEditor() { return false; }
bool HardwareUtils::IsWindowsEditor() { return false; }
bool HardwareUtils::IsMacEditor() { return false; }
bool HardwareUtils::IsDesktop() { return BuildTarget::DESKTOP; }
bool HardwareUtils::IsWebGL() { return BuildTarget::WEBGL; }
bool HardwareUtils::IsWebGLBuild() { return BuildTarget::WEBGL; }
bool HardwareUtils::IsWebGLandSafari() { return IsWebGLandBrowser("Safari"); }
bool HardwareUtils::IsWebGLandFirefox() { return IsWebGLandBrowser("Firefox"); }
bool HardwareUtils::IsWebGLandChrome() { return IsWebGLandBrowser("Chrome"); }
bool HardwareUtils::IsWebGLandEdge() { return IsWebGLandBrowser("Edge"); }
bool HardwareUtils::IsiOS() { return BuildTarget::IOS; }
bool HardwareUtils::IsAndroid() { return BuildTarget::ANDROID; }

bool HardwareUtils::IsWebGLandBrowser(const std::string& browser)
{
    (void)browser;
    return false;
}

// Asks the running device, whereas IsAndroid reports what the program was compiled for.
bool HardwareUtils::IsAndroidDevice() { return Device().Platform() == engine::RuntimePlatform::Android; }

bool HardwareUtils::IsDeviceModel(const std::string& name)
{
    const std::string model = Device().DeviceModel();
    const char* space = " \t\n\r\f\v";
    const std::size_t first = model.find_first_not_of(space);
    // A model that is empty or all white space matches only an empty name.
    if (first == std::string::npos) return name.empty();
    const std::size_t last = model.find_last_not_of(space);
    // For the model " Tab 5 ", first is 1 and last is 5, so five characters are compared with the
    // name.
    return model.compare(first, last - first + 1, name) == 0 && name.size() == last - first + 1;
}

int HardwareUtils::ScreenWidth() { return Device().ScreenWidth(); }
int HardwareUtils::ScreenHeight() { return Device().ScreenHeight(); }

float HardwareUtils::SmallestScreenDimension()
{
    return static_cast<float>(std::min(ScreenWidth(), ScreenHeight()));
}

float HardwareUtils::BiggestScreenDimension()
{
    return static_cast<float>(std::max(ScreenWidth(), ScreenHeight()));
}

float HardwareUtils::AspectRatioInLandscape()
{
    const int w = ScreenWidth();
    const int h = ScreenHeight();
    // Rules out division by zero when the device reports no usable size.
    if (w <= 0 || h <= 0) return DEFAULT_ASPECT_RATIO;
    return BiggestScreenDimension() / SmallestScreenDimension();
}

float HardwareUtils::DisplayHeightInInch()
{
    const float dpi = Device().Dpi();
    return SmallestScreenDimension() / (dpi == 0.0f ? FALLBACK_DPI : dpi);
}

void HardwareUtils::SetUsePhoneLayoutOverride(std::optional<bool> usePhoneLayout) { _usePhoneLayout = usePhoneLayout; }

void HardwareUtils::ResetUsePhoneLayoutOverride() { _usePhoneLayout.reset(); }

bool HardwareUtils::ShouldUsePhoneLayout()
{
    if (_usePhoneLayout) return *_usePhoneLayout;
    // This test must precede the inch test: with the fallback of 72, a 1080-pixel side would count
    // as 15 inches and select the tablet layout.
    if (Device().Dpi() == 0.0f) return true;
    // A shorter side of 1080 pixels at 400 dpi is 2.7 inches, so phone; 1536 at 256 dpi is 6
    // inches, so tablet. Exactly 3.5 is tablet.
    return DisplayHeightInInch() < PHONE_LAYOUT_MAX_INCHES;
}

bool HardwareUtils::ShouldUseTabletLayout() { return !ShouldUsePhoneLayout(); }

} // namespace Kestrune
