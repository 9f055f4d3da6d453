// Which font file the game loads: its own copy where the build made one, else the system
// package's file, else an error naming the package to install.
#include "engine/render/text/FontLocator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::FontFile;
using engine::FontLocator;

// Gives each test an empty tree on disk. A test creates files with Touch and spells expected
// results with Path, so both sides of a comparison are built from the same _root.
class FontLocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files left by a run that ended before TearDown would change what Find returns.
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }
    std::string Touch(const std::string& relative)
    {
        const fs::path p = _root / relative;
        fs::create_directories(p.parent_path());
        // The text is not a real font; the lookups here depend on the path being a regular file.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the path is returned.
        std::ofstream(p) << "font";
        return p.string();
    }
    std::string Path(const std::string& relative) const { return (_root / relative).string(); }

    // The process id keeps test programs running at the same time out of each other's tree.
    fs::path _root = fs::temp_directory_path() / ("lurv_font_locator_" + std::to_string(::getpid()));
};

TEST_F(FontLocatorTest, TheBundledCopyComesFirstThenThePackagesFile)
{
    const std::string bundledRegular = Touch("data/Fonts/NotoSans-Regular.ttf");
    Touch("system/truetype/noto/NotoSans-Regular.ttf");
    const std::string systemBold = Touch("system/truetype/noto/NotoSans-Bold.ttf");
    const std::string systemCjk = Touch("system/opentype/noto/NotoSansCJK-Regular.ttc");
    const std::string bundledCjkBold = Touch("data/Fonts/NotoSansCJK-Bold.ttc");
    Touch("system/opentype/noto/NotoSansCJK-Bold.ttc");
    // A folder of that name is not a font.
    fs::create_directories(Path("data/Fonts/NotoSans-Bold.ttf"));

    // Regular and CjkBold exist in both places, so the bundled path must win. Cjk exists only
    // under system, and Bold is a mere folder in data/Fonts, so both must come from the system
    // tree.
    const FontLocator both(Path("data/Fonts"), Path("system"));
    EXPECT_EQ(both.Find(FontFile::Regular), bundledRegular);
    EXPECT_EQ(both.Find(FontFile::Bold), systemBold);
    EXPECT_EQ(both.Find(FontFile::Cjk), systemCjk);
    EXPECT_EQ(both.Find(FontFile::CjkBold), bundledCjkBold);

    // An empty string leaves that place out of the search: bundledOnly gives "" for Cjk although
    // the system tree holds one.
    const FontLocator systemOnly("", Path("system"));
    EXPECT_EQ(systemOnly.Find(FontFile::Regular), Path("system/truetype/noto/NotoSans-Regular.ttf"));
    const FontLocator bundledOnly(Path("data/Fonts"), "");
    EXPECT_EQ(bundledOnly.Find(FontFile::Regular), bundledRegular);
    EXPECT_EQ(bundledOnly.Find(FontFile::Cjk), "");
    EXPECT_EQ(systemOnly.Find(FontFile::CjkBold), Path("system/opentype/noto/NotoSansCJK-Bold.ttc"));
}

TEST_F(FontLocatorTest, AMissingFileNamesWhereItWasLookedForAndThePackage)
{
    // Nothing has been created under either folder, so both lookups fail. The message shows the
    // subfolder searched, truetype/noto for the Latin file and opentype/noto for the CJK one.
    const FontLocator locator(Path("data/Fonts"), Path("system"));
    struct Case {
        FontFile file;
        std::string expected;
    } cases[] = {
        {FontFile::Regular, "FontLocator: NotoSans-Regular.ttf not found in " + Path("data/Fonts") + " or "
                                + Path("system/truetype/noto") + "; install the package fonts-noto-core"},
        {FontFile::Cjk, "FontLocator: NotoSansCJK-Regular.ttc not found in " + Path("data/Fonts") + " or "
                            + Path("system/opentype/noto") + "; install the package fonts-noto-cjk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(locator.Find(c.file), "");
        EXPECT_EQ(locator.MissingMessage(c.file), c.expected);
    }
}

} // namespace
