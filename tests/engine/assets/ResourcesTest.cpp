/*
 * Checks how resource names and packaged data paths become file contents, both on disk and through
 * a replaceable file system. Most tests write files under a temporary root, load them by name
 * without extension through Resources, and compare the result and the logged warnings. DataRequest
 * tests read through a WorkQueue, where a finished read becomes visible only once the queue is run
 * on the polling thread or the caller waits. The roots, the file system and the log are shared
 * static state, so each test sets them up and puts them back.
 */
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "engine/assets/GameFiles.h"
#include "engine/assets/JsonFile.h"
#include "support/MemoryFileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using engine::DataRequest;
using engine::Log;
using engine::LogLevel;
using engine::PackagedData;
using engine::Resources;
namespace fs = std::filesystem;

namespace {

// A throw-away resource root under the system's temporary folder.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
        // The test's name is part of the folder, so tests do not share files. Removing the folder
        // first clears what an interrupted run may have left behind.
        _root = fs::temp_directory_path() /
            ("lurv_resources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
        Resources::SetRoot(_root.string());
        PackagedData::SetRoot(_root.string());
    }
    void TearDown() override
    {
        // Both roots are dropped before the folder is deleted, so neither still points to a tree
        // that is gone.
        Resources::Reset();
        PackagedData::Reset();
        fs::remove_all(_root);
        Log::SetEcho(true);
    }
    void Write(const std::string& relative, const fixture::Bytes& bytes)
    {
        const fs::path p = _root / relative;
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the caller loads it. Binary mode keeps line ends and byte-order marks exactly as
        // given.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& relative, const std::string& text) { Write(relative, fixture::ToBytes(text)); }

    fs::path _root;
};

TEST_F(ResourcesTest, TextTriesEachExtensionInOrder)
{
    Write("Configs/a.txt", "from txt");
    Write("Configs/a.tsv", "from tsv");
    Write("Configs/b.bytes", "from bytes");
    Write("Configs/a.json", "{\"from\": \"json\"}");
    Write("Localization/table.tsv", "\xEF\xBB\xBFkey\ten");
    // Three files share the name Configs/a, and the .json one wins over .txt and .tsv although it
    // was written last.
    EXPECT_EQ(Resources::LoadText("Configs/a"), "{\"from\": \"json\"}");
    EXPECT_EQ(Resources::LoadText("Configs/b"), "from bytes");
    EXPECT_EQ(Resources::LoadText("Localization/table"), "key\ten") << "the byte-order mark is dropped";
    const auto json = Resources::LoadJson("Configs/a");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["from"], "json");
}

TEST_F(ResourcesTest, MissingResourcesGiveNoneSilently)
{
    Write("Configs/a.json", "{}");
    Write("Textures/pic.txt", "not a texture extension");
    EXPECT_EQ(Resources::LoadText("Configs/missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Configs/a.json"), std::nullopt) << "paths name resources without extension";
    EXPECT_EQ(Resources::LoadTexture("Textures/pic"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("Textures/none"), std::nullopt);
    EXPECT_TRUE(Resources::List("NoSuchFolder", Resources::AudioExtensions()).empty());
    // A missing resource is a normal answer, so none of the lookups above may log a warning. The
    // count is taken before the root is dropped below.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
    Resources::Reset();
    EXPECT_EQ(Resources::LoadText("Configs/a"), std::nullopt) << "no root, no resources";
}

TEST_F(ResourcesTest, BrokenResourcesWarnNamingTheFile)
{
    Write("Configs/broken.json", "{ \"Width\": ");
    Write("Textures/bad.png", "PNG? no");
    EXPECT_EQ(Resources::LoadJson("Configs/broken"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Configs/broken.json"));
    EXPECT_EQ(Resources::LoadTexture("Textures/bad"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "DecodePng: '" + (_root / "Textures/bad.png").string()));
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused)
{
    Write("inside.txt", "ok");
    // The folder has to exist so that sub/../inside would lead to a real file. It must be refused
    // for its form, even though it would end up inside the root again.
    fs::create_directories(_root / "sub");
    for (const char* path : {"../inside", "sub/../inside", "/etc/passwd", "sub\\inside", "./inside", "sub//inside",
             "C:/inside", ""}) {
        Log::Reset();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Resources: refused resource path")) << path;
    }
    // The length 11 keeps the zero byte and the text after it in the view. Cut at that zero, as a
    // C string would be, the name would read "inside" and match the file.
    EXPECT_EQ(Resources::LoadText(std::string_view("inside\0.txt", 11)), std::nullopt);
    EXPECT_EQ(Resources::LoadText("inside"), "ok");
}

TEST_F(ResourcesTest, TexturesAndSpritesAreNamedAfterTheAsset)
{
    Write("Textures/Motifs_Animals/00000_Mices.png", fixture::MakePng(8, 6));
    const auto texture = Resources::LoadTexture("Textures/Motifs_Animals/00000_Mices");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Name(), "00000_Mices");
    EXPECT_EQ(texture->Width(), 8);
    EXPECT_EQ(texture->Height(), 6);
    // Every load decodes afresh, so a released texture can be loaded again.
    texture->Release();
    const auto again = Resources::LoadTexture("Textures/Motifs_Animals/00000_Mices");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsReleased());

    const auto sprite = Resources::LoadSprite("Textures/Motifs_Animals/00000_Mices");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Name(), "00000_Mices");
    EXPECT_EQ(sprite->Rect().Width, 8.0f);
    EXPECT_EQ(sprite->Pivot().X, 0.5f);
    // 8 pixels at the default 100 pixels per unit are 0.08 units.
    EXPECT_FLOAT_EQ(sprite->Size().X, 0.08f);
}

TEST_F(ResourcesTest, ListingAFolderIsSortedRecursiveAndPrefersTheFirstExtension)
{
    Write("Audio/kids_snap.wav", "w");
    Write("Audio/kids_snap.ogg", "o");
    Write("Audio/kids_ok.ogg", "o");
    Write("Audio/Music/title.ogg", "o");
    Write("Audio/readme.txt", "not audio");
    const auto files = Resources::List("Audio", Resources::AudioExtensions());
    ASSERT_EQ(files.size(), 3u);
    // Capital M sorts before lower-case k by character code, so the file in the subfolder comes
    // first.
    EXPECT_EQ(files[0].Path, "Audio/Music/title");
    EXPECT_EQ(files[0].Name, "title");
    EXPECT_EQ(files[1].Name, "kids_ok");
    // kids_snap exists as .wav and .ogg but is listed once, as .ogg. The byte "o" checked below
    // shows that LoadAll reads that same file.
    EXPECT_EQ(files[2].Name, "kids_snap");
    EXPECT_EQ(fs::path(files[2].FullPath).extension(), ".ogg");
    const auto loaded = Resources::LoadAll("Audio", Resources::AudioExtensions());
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2].Bytes, fixture::ToBytes("o"));
    EXPECT_EQ(Resources::List("", Resources::AudioExtensions()).size(), 3u) << "the empty folder is the root";
}

TEST_F(ResourcesTest, OversizedFilesAreRefused)
{
    engine::AssetLimits small;
    small.MaxFileBytes = 4;
    Resources::SetLimits(small);
    // The text is 7 bytes long, over the limit of 4, so it is refused although it is valid JSON.
    Write("Configs/big.json", "[1,2,3]");
    EXPECT_EQ(Resources::LoadText("Configs/big"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "larger than 4 bytes"));
}

// Polls as the frame loop does: the request is done at the start of a frame after its read.
bool WaitDone(engine::WorkQueue& queue, const DataRequest& request)
{
    // Gives up after 500 rounds of at least 2 ms, about a second, so a read that never finishes
    // fails the test instead of hanging it. RunQueued has to be called here because sleeping alone
    // would never mark the request as done.
    for (int i = 0; i < 500 && !request.IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        queue.RunQueued();
    }
    return request.IsDone();
}

TEST_F(ResourcesTest, DataRequestReadsRelativeAndFullPathsInTheBackground)
{
    Write("Lurvanetto/punch_3x2", fixture::Bytes{1, 2, 3});
    EXPECT_EQ(PackagedData::Resolve("Lurvanetto/punch_3x2"), (_root / "Lurvanetto/punch_3x2").string());
    engine::WorkQueue queue;
    for (const std::string& path : {std::string("Lurvanetto/punch_3x2"), (_root / "Lurvanetto/punch_3x2").string()}) {
        DataRequest request(queue, path);
        // Waits until the background work is over, which makes the next check reliable: the bytes
        // may have been read, but the request must not report done before RunQueued.
        queue.WaitIdle();
        EXPECT_FALSE(request.IsDone()) << "done only at a frame's start, not in the middle of one";
        ASSERT_TRUE(WaitDone(queue, request)) << path;
        EXPECT_TRUE(request.Succeeded());
        EXPECT_EQ(request.Error(), "");
        EXPECT_EQ(request.Bytes(), (fixture::Bytes{1, 2, 3}));
        request.Dispose();
        EXPECT_TRUE(request.Bytes().empty());
        // A second Dispose must be harmless.
        request.Dispose();
    }
}

// Runs without the ResourcesTest fixture, so it silences the log, sets both roots and undoes all
// of it itself. The "mem" tree is held in memory only, so each successful load shows that the
// caller went through GameFiles and not straight to the disk.
TEST(GameFilesTest, ResourcesRecordsAndBackgroundReadsAllReadThroughTheGameFileSystem)
{
    Log::SetEcho(false);
    auto memory = std::make_shared<test::MemoryFileSystem>();
    memory->Add("mem/Configs/a.json", R"({"x": 1})");
    memory->Add("mem/Configs/deeper/b.txt", "bee");
    memory->Add("mem/UI/dot.png", fixture::MakePng(3, 2));
    memory->Add("mem/Lurvanetto/punch_3x2", fixture::Bytes{4, 5, 6});
    engine::GameFiles::Set(memory);
    Resources::SetRoot("mem");
    PackagedData::SetRoot("mem");

    const auto json = Resources::LoadJson("Configs/a");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["x"], 1);
    const auto listed = Resources::List("Configs", Resources::TextExtensions());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].Path, "Configs/deeper/b");
    EXPECT_EQ(listed[1].FullPath, "mem/Configs/deeper/b.txt");
    const auto texture = Resources::LoadTexture("UI/dot");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_TRUE(engine::JsonFile::Read("mem/Configs/a.json"));
    engine::WorkQueue queue;
    DataRequest request(queue, "Lurvanetto/punch_3x2");
    // Wait finishes the request on its own; no RunQueued call is needed.
    request.Wait();
    EXPECT_EQ(request.Bytes(), (fixture::Bytes{4, 5, 6}));
    EXPECT_FALSE(Resources::LoadText("Configs/missing"));

    // Setting null puts the default file system back, which later tests in this process rely on.
    engine::GameFiles::Set(nullptr);
    Resources::Reset();
    PackagedData::Reset();
    EXPECT_FALSE(Resources::LoadText("Configs/a")) << "the disk again, where there is no such tree";
    Log::SetEcho(true);
}

TEST_F(ResourcesTest, DataRequestReportsMissingAndOversizedFiles)
{
    Write("big", fixture::Bytes(100, 7));
    engine::AssetLimits small;
    small.MaxFileBytes = 10;
    struct Case {
        const char* path;
        engine::AssetLimits limits;
        // Only the end of the error differs between the cases; both must start with the resolved
        // path, so a log reader can tell which file was tried.
        const char* error;
    } cases[] = {{"Lurvanetto/punch_9x9", {}, "no such file"}, {"big", small, "larger than 10 bytes"}};
    engine::WorkQueue queue;
    for (const Case& c : cases) {
        DataRequest request(queue, c.path, c.limits);
        request.Wait();
        EXPECT_TRUE(request.IsDone());
        EXPECT_FALSE(request.Succeeded());
        EXPECT_TRUE(request.Bytes().empty());
        EXPECT_NE(request.Error().find("DataRequest: could not read '" + PackagedData::Resolve(c.path) + "'"),
            std::string::npos)
            << request.Error();
        EXPECT_NE(request.Error().find(c.error), std::string::npos) << request.Error();
    }
}

TEST_F(ResourcesTest, DataRequestMayBeDestroyedWhileReading)
{
    Write("file", fixture::Bytes(1 << 20, 1));
    engine::WorkQueue queue;
    // Each request lives for a single pass of the loop and is destroyed right after it starts,
    // likely while its 1 MiB read is still queued or running. The queue is declared outside so
    // that it outlives them. The test passes if nothing crashes.
    for (int i = 0; i < 20; ++i) DataRequest request(queue, "file");
    SUCCEED();
}

} // namespace
