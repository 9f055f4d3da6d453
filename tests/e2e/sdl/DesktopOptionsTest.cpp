// The desktop app's command line and where it finds its folders.
#include "SdlTestSupport.h"

#include "AppPaths.h"
#include "DataLocation.h"
#include "DesktopOptions.h"

#include <gtest/gtest.h>

namespace {

// Mixes the two spellings of a value, as the next argument and after an equals sign, with bare
// switches in one list, so a value taken from the wrong argument would shift the fields after it.
TEST(DesktopOptionsTest, EmulationOptionsAreReadWithTheirValues)
{
    DesktopOptions o;
    std::string error;
    // Parsing must stop the test when it fails, because the checks below dereference optionals
    // that would then be empty.
    ASSERT_TRUE(ParseDesktopOptions({"--screen", "2400x1080", "--dpi=401", "--safe-area", "80,0,2240,1080",
        "--language", "de_DE", "--model", "Pixel 7", "--touch", "--prefs-dir", "/tmp/p", "--data=/tmp/d",
        "--fullscreen", "--headless", "--script", "-"}, o, error)) << error;
    EXPECT_EQ(o.ScreenWidth, 2400);
    EXPECT_EQ(o.ScreenHeight, 1080);
    EXPECT_FLOAT_EQ(*o.Dpi, 401.0f);
    // The numbers are left, top, width and height, so this area ends at 80 + 2240 = 2320, inside
    // the 2400 wide screen.
    EXPECT_EQ(*o.SafeArea, (engine::Rect{80, 0, 2240, 1080}));
    EXPECT_EQ(*o.Language, "de_DE");
    EXPECT_EQ(*o.Model, "Pixel 7");
    EXPECT_TRUE(o.Touch);
    EXPECT_TRUE(o.Fullscreen);
    EXPECT_EQ(o.PrefsDir, "/tmp/p");
    EXPECT_EQ(o.DataDir, "/tmp/d");
    // Options of other run modes are kept in order for them.
    EXPECT_EQ(o.Unparsed, (std::vector<std::string>{"--headless", "--script", "-"}));
}

// A switch beats the environment variable, and an empty variable counts as unset. A name that is
// not a level falls back to Warning and is the one case that also produces a warning text.
TEST(DesktopOptionsTest, TheLogLevelComesFromTheOptionsThenTheEnvironment)
{
    using engine::LogLevel;
    struct Case {
        std::vector<std::string> args;
        const char* variable;
        LogLevel expected;
        bool warns;
    } cases[] = {
        {{}, nullptr, LogLevel::Warning, false},
        {{}, "", LogLevel::Warning, false},
        {{}, "info", LogLevel::Info, false},
        {{}, "ERROR", LogLevel::Error, false},
        {{}, "loud", LogLevel::Warning, true},
        {{"--quiet"}, "info", LogLevel::Error, false},
        {{"--verbose"}, "error", LogLevel::Info, false},
        {{"--quiet", "--verbose"}, nullptr, LogLevel::Info, false},
    };
    for (const Case& c : cases) {
        DesktopOptions o;
        std::string error;
        ASSERT_TRUE(ParseDesktopOptions(c.args, o, error)) << error;
        std::string warning;
        // Streaming a null char pointer is undefined, so an unset variable is shown as a dash.
        EXPECT_EQ(ChooseLogLevel(o.ShownLogLevel, c.variable, warning), c.expected) << (c.variable ? c.variable : "-");
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
    }
    DesktopOptions o;
    std::string error;
    // A switch given a value is not taken as that switch: parsing still succeeds, the level stays
    // unset and the argument is handed on unparsed, while the option after it is read as usual.
    ASSERT_TRUE(ParseDesktopOptions({"--quiet=yes", "--version"}, o, error));
    EXPECT_TRUE(o.Version);
    EXPECT_EQ(o.ShownLogLevel, std::nullopt);
    EXPECT_EQ(o.Unparsed, std::vector<std::string>{"--quiet=yes"});
}

TEST(DesktopOptionsTest, MalformedValuesAreRefusedWithAReason)
{
    // The text 0x800 means a width of 0 and a height of 800, not a hexadecimal number. The words
    // nan and inf are here because standard number conversions accept them, so a successful
    // conversion alone does not make a usable dpi.
    const std::vector<std::vector<std::string>> cases = {
        {"--screen"}, {"--screen", "1280"}, {"--screen", "0x800"}, {"--screen", "1280x-1"}, {"--screen", "99999x10"},
        {"--screen", "12a0x800"}, {"--dpi", "0"}, {"--dpi", "abc"}, {"--dpi", "nan"}, {"--dpi", "inf"},
        {"--safe-area", "1,2,3"}, {"--safe-area", "1,2,3,4,5"}, {"--safe-area", "0,0,0,10"},
        {"--safe-area", "-1,0,10,10"}, {"--language", ""}, {"--language", "de DE"}, {"--language", "../../x"},
        {"--language", "x$(id)"}, {"--prefs-dir", ""}, {"--data"}, {"--model", std::string(101, 'm')}};
    for (const auto& args : cases) {
        DesktopOptions o;
        std::string error;
        // Some lists hold the option alone, so the second element is printed only if it exists.
        EXPECT_FALSE(ParseDesktopOptions(args, o, error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

// A safe area is measured on the emulated screen: one that reaches outside it, leaves a
// sliver of it, or comes without a screen is refused with what is wrong.
TEST(DesktopOptionsTest, DegenerateOrOffScreenSafeAreasAreRefused)
{
    // Each side is measured by itself, not the area: 1200x540 on 2400x1080 is exactly half both
    // ways and passes, while 1280x399 on 1280x800 fails on its height alone. An offset counts too,
    // as 1 + 1280 = 1281 reaches past 1280.
    const struct {
        std::vector<std::string> args;
        const char* message; // null: accepted
    } cases[] = {
        {{"--screen", "2400x1080", "--safe-area", "0,0,2400,1080"}, nullptr},
        {{"--screen", "2400x1080", "--safe-area", "90,0,2220,1080"}, nullptr},
        {{"--screen", "2400x1080", "--safe-area", "0,0,1200,540"}, nullptr},
        {{"--screen", "1280x800", "--safe-area", "0,0,1,1"}, "less than half the 1280x800 screen"},
        {{"--screen", "1280x800", "--safe-area", "0,0,1280,399"}, "less than half"},
        {{"--screen", "1280x800", "--safe-area", "1,0,1280,800"}, "outside the 1280x800 screen"},
        {{"--screen", "1280x800", "--safe-area", "5000,5000,1000,700"}, "outside"},
        {{"--safe-area", "0,0,1280,800"}, "give --screen"},
    };
    for (const auto& c : cases) {
        DesktopOptions o;
        std::string error;
        const bool ok = ParseDesktopOptions(c.args, o, error);
        EXPECT_EQ(ok, c.message == nullptr) << c.args.back() << ": " << error;
        if (c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

// The executable's folder and the working folder are passed in as arguments, so the process's own
// working folder plays no part.
TEST(DesktopOptionsTest, TheDataFolderIsFoundFromTheExecutableNotTheWorkingFolder)
{
    sdltest::TempDir dir("data");
    const std::filesystem::path root = dir.Path();
    const std::filesystem::path elsewhere = root / "elsewhere";
    // An explicit option is returned even though no such folder was made. Expected paths are
    // compared element by element, so the upward case also needs the dots resolved:
    // elsewhere/../build/./data must come back as build/data.
    struct Case {
        const char* what;
        std::vector<const char*> dataFolders; // made with a Resources/ inside
        const char* executableDir;
        std::string option;
        std::filesystem::path expected;
    } cases[] = {
        {"installed", {"usr/share/lurvanetto"}, "usr/bin", "", root / "usr/share/lurvanetto"},
        {"build tree", {"build/data"}, "build/apps/desktop", "", root / "build/data"},
        {"installed before build", {"p/share/lurvanetto", "p/data"}, "p/bin", "", root / "p/share/lurvanetto"},
        {"none", {}, "usr/bin", "", {}},
        {"working folder is not searched", {"elsewhere/data"}, "usr/bin", "", {}},
        {"absolute --data", {}, "usr/bin", "/somewhere/data", "/somewhere/data"},
        {"relative --data", {}, "usr/bin", "data", elsewhere / "data"},
        {"relative --data upwards", {}, "usr/bin", "../build/./data", root / "build/data"},
    };
    for (const Case& c : cases) {
        // Folders left by an earlier case would be found by a later one: the installed case's data
        // would satisfy the case that expects none, as both start from usr/bin.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(elsewhere);
        for (const char* folder : c.dataFolders) std::filesystem::create_directories(root / folder / "Resources");
        EXPECT_EQ(DataLocation::Find(c.option, root / c.executableDir, elsewhere), c.expected) << c.what;
    }
}

} // namespace
