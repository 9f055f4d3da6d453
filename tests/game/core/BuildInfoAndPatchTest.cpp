/*
 * Checks reading the build description from a JSON resource and replacing text between two markers
 * in a file. The fixture points the resource root at a temporary folder, so a test writes its own
 * JSON there and then asks BuildInfo for it. One plain test instead reads the resource that the
 * build itself wrote. The patch test writes a small file for each case, patches it and compares
 * the bytes and the log.
 */
#include "core/BuildInfo.h"
#include "core/FilePatchUtils.h"
#include "engine/assets/Resources.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using Kestrune::ProjectBuilder::BuildInfo;

namespace {

namespace fs = std::filesystem;

struct TempFolder {
    TempFolder()
    {
        // The running test's name is part of the path, so a TempFolder can be made only while a
        // test runs; outside one, current_test_info() is null. Seed and name can repeat between
        // runs, hence the removal before the folder is created.
        path = fs::temp_directory_path() / ("lurv_core_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // code under test opens the file. Binary mode keeps line ends unchanged.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name, std::ios::binary) << text; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path path;
};

struct BuildInfoFixture : ::testing::Test {
    // The body runs after the members are built, so folder.path is already set. In the destructor
    // the root is reset before the folder member deletes its files.
    BuildInfoFixture() { engine::Resources::SetRoot(folder.path.string()); }
    ~BuildInfoFixture() override { engine::Resources::Reset(); }
    test::World world;
    TempFolder folder;
};

TEST_F(BuildInfoFixture, ReadsTheResourceAndLeavesAbsentMembersWithoutAValue)
{
    folder.Write("generated_BuildInfo.json",
                 R"({"ProductName":"Lurvanetto","ProductVersion":"1.0.0","Platform":"Linux","BuildNumber":"12",)"
                 R"("CreationTime":"2026-12-23T00:00:00Z","EngineVersion":"GNU 12"})");
    std::optional<BuildInfo> info;
    ASSERT_TRUE(BuildInfo::TryGetBuildInfo(info));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->Commit);
    EXPECT_EQ(info->ProductName, "Lurvanetto");
    EXPECT_EQ(info->BuildNumber, "12");
    EXPECT_EQ(info->EngineVersion, "GNU 12");
    // Comparing the two strings covers the whole round trip, including that the absent Commit
    // stays absent.
    EXPECT_EQ(BuildInfo::FromJson(info->ToString())->ToString(), info->ToString());
    EXPECT_EQ(info->ToString().find("Commit"), std::string::npos);
}

TEST_F(BuildInfoFixture, MissingOrBrokenResourceWarnsAndGivesNone)
{
    // It starts with a value so that the failed read is seen to clear it.
    std::optional<BuildInfo> info = BuildInfo{};
    EXPECT_FALSE(BuildInfo::TryGetBuildInfo(info));
    EXPECT_FALSE(info);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning,
                                  "BuildInfo: Serialized BuildInfo resource file not found at generated_BuildInfo."));
    // Bad syntax, a root that is not an object, and a member of the wrong type. The warning quotes
    // the text, so a message from an earlier pass cannot satisfy a later check.
    for (const char* broken : {"{not json", "[1,2]", R"({"Commit": 5})"}) {
        folder.Write("generated_BuildInfo.json", broken);
        EXPECT_FALSE(BuildInfo::TryGetBuildInfo(info));
        EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning,
                                      std::string("BuildInfo: Failed to deserialize BuildInfo from '") + broken + "'."));
    }
}

TEST(BuildInfo, TheBuildWritesTheResourceWithEveryBuildField)
{
    std::ifstream in(std::string(LURV_DATA_DIR) + "/Resources/generated_BuildInfo.json");
    ASSERT_TRUE(in) << "configure writes it";
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto info = BuildInfo::FromJson(text);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ProductName, "Lurvanetto");
    for (const auto* field : {&info->ProductVersion, &info->Platform, &info->BuildNumber, &info->Commit,
                              &info->CreationTime, &info->EngineVersion}) {
        ASSERT_TRUE(*field);
        EXPECT_FALSE((*field)->empty());
    }
}

TEST(FilePatchUtils, ReplacesBetweenMarkersAndReportsWhatIsMissing)
{
    TempFolder folder;
    const std::string file = (folder.path / "a.txt").string();
    struct Case {
        const char* before;
        bool patched;
        const char* after;
        const char* error;
    };
    // Only the text between the markers changes; the markers stay. The end marker counts only
    // after the start marker, so the third case reports the end as missing although the file
    // contains one. Failed cases leave the file as it was.
    const Case cases[] = {
        {"a<S>old<E>b", true, "a<S>new<E>b", nullptr},
        {"<S>old<E>b<S>x<E>", true, "<S>new<E>b<S>x<E>", nullptr}, // a marker at the very start, first pair only
        {"a<E>b<S>c", false, "a<E>b<S>c", "FilePatchUtils: could not find: <E>"}, // end only before start
        {"abc", false, "abc", "FilePatchUtils: could not find: <S>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // Clears errors of earlier cases, which could otherwise satisfy this case's check.
        engine::Log::Reset();
        folder.Write("a.txt", c.before);
        EXPECT_EQ(Kestrune::FilePatchUtils::InjectTextIntoFile(file, "<S>", "<E>", "new"), c.patched);
        EXPECT_EQ(folder.Read("a.txt"), c.after);
        if (c.error) {
            EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, c.error));
        }
    }
    // Neither the successful nor the failed patches may leave this side file behind.
    EXPECT_FALSE(fs::exists(folder.path / "a.txt.patching"));
    const std::string missing = (folder.path / "none.txt").string();
    EXPECT_FALSE(Kestrune::FilePatchUtils::InjectTextIntoFile(missing, "<S>", "<E>", "x"));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "FilePatchUtils: could not find file at filePath=" + missing));
    EXPECT_FALSE(fs::exists(missing));
}

} // namespace
