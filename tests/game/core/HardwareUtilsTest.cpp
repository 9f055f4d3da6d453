/*
 * Checks the screen measures, the choice between phone and tablet layout, and the device queries.
 * Each test sets size, dpi, model or platform on a simulated world and then asks the static
 * HardwareUtils, which reads them at the time of the call. The layout follows the shorter side in
 * inches unless an override is set.
 */
#include "core/HardwareUtils.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

using Kestrune::HardwareUtils;

namespace {

TEST(HardwareUtils, ScreenMeasuresAndThePhoneDecisionFollowTheScreen)
{
    struct Case {
        int width, height;
        float dpi;
        float inches;
        bool phone;
    };
    // The shorter side over the dpi decides: 1080 / 440 is about 2.45 inches and a phone, 1536 /
    // 264 about 5.8 and a tablet. A dpi of 0 is measured as 72, giving 21.3 inches, yet still
    // counts as a phone.
    const Case cases[] = {
        {1920, 1080, 440.0f, 1080.0f / 440.0f, true},
        {1080, 1920, 440.0f, 1080.0f / 440.0f, true}, // portrait gives the same answer
        {2048, 1536, 264.0f, 1536.0f / 264.0f, false},
        {2048, 1536, 0.0f, 1536.0f / 72.0f, true},    // an unreported dpi is a phone whatever the size
        {700, 1400, 200.0f, 3.5f, false},             // exactly 3.5 inches is a tablet
    };
    test::World world;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.dpi);
        world.SetScreenSize(c.width, c.height);
        world.SetDpi(c.dpi);
        EXPECT_NEAR(HardwareUtils::DisplayHeightInInch(), c.inches, 1e-4f);
        EXPECT_EQ(HardwareUtils::ShouldUsePhoneLayout(), c.phone);
        EXPECT_EQ(HardwareUtils::ShouldUseTabletLayout(), !c.phone);
        EXPECT_EQ(HardwareUtils::SmallestScreenDimension(), static_cast<float>(std::min(c.width, c.height)));
        EXPECT_EQ(HardwareUtils::BiggestScreenDimension(), static_cast<float>(std::max(c.width, c.height)));
    }
}

TEST(HardwareUtils, AspectRatioInLandscapeIsAtLeastOneAndFallsBackForAnEmptyScreen)
{
    test::World world;
    world.SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(HardwareUtils::AspectRatioInLandscape(), 1920.0f / 1080.0f);
    // A zero or negative side on either axis gives the 16:9 ratio instead of a division by zero or
    // a negative ratio.
    for (auto [w, h] : {std::pair{0, 1920}, std::pair{1080, 0}, std::pair{-5, 100}}) {
        world.SetScreenSize(w, h);
        EXPECT_FLOAT_EQ(HardwareUtils::AspectRatioInLandscape(), 1.7777778f);
    }
}

TEST(HardwareUtils, AnOverrideDecidesUntilReset)
{
    test::World world;
    world.SetScreenSize(1920, 1080);
    world.SetDpi(440.0f);
    // This screen alone would be a phone, so the tablet answer can only come from the override.
    HardwareUtils::SetUsePhoneLayoutOverride(false);
    EXPECT_FALSE(HardwareUtils::ShouldUsePhoneLayout());
    EXPECT_TRUE(HardwareUtils::ShouldUseTabletLayout());
    HardwareUtils::ResetUsePhoneLayoutOverride();
    EXPECT_TRUE(HardwareUtils::ShouldUsePhoneLayout());
    HardwareUtils::SetUsePhoneLayoutOverride(true);
    HardwareUtils::SetUsePhoneLayoutOverride(std::nullopt); // an empty value clears it too
    // A tablet-sized screen is needed here: on the phone screen a leftover override of true would
    // give the same answer as none.
    world.SetScreenSize(2048, 1536);
    world.SetDpi(264.0f);
    EXPECT_FALSE(HardwareUtils::ShouldUsePhoneLayout());
}

TEST(HardwareUtils, DeviceModelIsTrimmedAndComparedExactly)
{
    test::World world;
    world.SetDeviceModel("  Pixel 7\t");
    EXPECT_TRUE(HardwareUtils::IsDeviceModel("Pixel 7"));
    EXPECT_FALSE(HardwareUtils::IsDeviceModel("pixel 7"));
    EXPECT_FALSE(HardwareUtils::IsDeviceModel("Pixel"));
    // Only the device's own string is trimmed, not the argument, so a leading space in the
    // argument prevents the match.
    EXPECT_FALSE(HardwareUtils::IsDeviceModel(" Pixel 7"));
    world.SetDeviceModel("   ");
    EXPECT_TRUE(HardwareUtils::IsDeviceModel(""));
    EXPECT_FALSE(HardwareUtils::IsAndroidDevice());
    // Changing the simulated platform switches IsAndroidDevice, while IsAndroid stays false
    // because it depends on the build.
    world.SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_TRUE(HardwareUtils::IsAndroidDevice());
    // This desktop build: the mouse path is taken, the Android build constants are off.
    EXPECT_TRUE(HardwareUtils::IsDesktop());
    EXPECT_FALSE(HardwareUtils::IsAndroid());
    EXPECT_FALSE(HardwareUtils::IsEditor());
    EXPECT_FALSE(HardwareUtils::IsWebGLandChrome());
}

} // namespace
