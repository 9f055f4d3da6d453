#pragma once

// The platform this program was compiled for, fixed at build time. This is the one place that
// reads the compiler's platform macros; everything else asks these constants.
namespace Kestrune::BuildTarget {

#if defined(__ANDROID__)
inline constexpr bool ANDROID = true;
#else
inline constexpr bool ANDROID = false;
#endif

#if defined(__EMSCRIPTEN__)
inline constexpr bool WEBGL = true;
#else
inline constexpr bool WEBGL = false;
#endif

#if defined(__APPLE__) && (defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
inline constexpr bool IOS = true;
#else
inline constexpr bool IOS = false;
#endif

inline constexpr bool DESKTOP = !ANDROID && !WEBGL && !IOS;

} // namespace Kestrune::BuildTarget
