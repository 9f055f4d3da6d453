/*
 * Tests opening punch archives and getting sprites, atlases and textures out of them. Small ZIPs
 * are built in memory from a JSON manifest and generated PNGs, opened with AssetArchive::Open, and
 * loaded either directly or after decoding jobs went through a WorkQueue. Failures are seen in two
 * places: in what the load returns and in the warnings of the shared Log, which is why the log is
 * cleared before each test and between the cases of a loop. The last two tests work on disk, one
 * with the archives of the build and one with a temporary folder read through AssetArchiveRequest.
 */
#include "engine/assets/AssetArchive.h"
#include "engine/assets/AssetArchiveRequest.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "ArchiveFixture.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using engine::AssetArchive;
using engine::Log;
using engine::LogLevel;
using engine::Sprite;
using fixture::Bytes;
using fixture::MakePng;
using fixture::MakeZip;
using fixture::ToBytes;
using nlohmann::json;

namespace {

// Clears the log before each test, so a warning count of zero speaks for that test alone. Echo is
// a process-wide switch: it is off while warnings are provoked on purpose and goes back on in
// TearDown, which gtest also runs after a failed assertion.
class AssetArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
    }
    void TearDown() override { Log::SetEcho(true); }
};

// Two loose sprites (one texture each) listed in the order b, a.
Bytes LooseArchive()
{
    // The order b, a is the reverse of the alphabet, so a loader that sorted by name would fail
    // the order test. The sizes differ too (6x4 and 4x4), which shows up a sprite paired with the
    // wrong texture.
    const json manifest = {
        {"version", 1},
        {"textures", {{{"name", "tex_b"}, {"file", "tex_b.png"}}, {{"name", "tex_a"}, {"file", "tex_a.png"}}}},
        {"sprites",
            {{{"name", "p_1x0"}, {"texture", "tex_b"}, {"rect", {0, 0, 6, 4}}, {"pivot", {0.5, 0.5}},
                 {"pixelsPerUnit", 2}},
                {{"name", "p_0x0"}, {"texture", "tex_a"}, {"rect", {0, 0, 4, 4}}, {"pivot", {0.25, 1}},
                    {"pixelsPerUnit", 2}}}},
    };
    // tex_b is stored and the other entries are deflated, so one archive covers reading both
    // methods.
    return MakeZip({{"manifest.json", ToBytes(manifest.dump())}, {"tex_b.png", MakePng(6, 4), ZIP_CM_STORE},
        {"tex_a.png", MakePng(4, 4)}});
}

// One texture holding three sprites: two in an atlas, one loose.
Bytes AtlasArchive(const std::string& textureFile = "atlas_0.png", int textureWidth = 12)
{
    // The atlas lists p_1x0 before p_0x0, the opposite of the sprite list, so a test can tell
    // which order was followed. p_snap_preview belongs to no atlas and stays loose.
    const json manifest = {
        {"version", 1},
        {"textures", {{{"name", "atlas_0"}, {"file", textureFile}}}},
        {"sprites",
            {{{"name", "p_0x0"}, {"texture", "atlas_0"}, {"rect", {0, 0, 4, 4}}},
                {{"name", "p_1x0"}, {"texture", "atlas_0"}, {"rect", {4, 0, 4, 4}}},
                {{"name", "p_snap_preview"}, {"texture", "atlas_0"}, {"rect", {8, 0, 4, 4}}}}},
        {"atlases", {{{"name", "p"}, {"sprites", {"p_1x0", "p_0x0"}}}}},
    };
    // The entry is named atlas_0.png whatever textureFile says: another name there makes a
    // manifest pointing at a file the archive lacks. A textureWidth below 12 leaves the preview's
    // rect (x from 8 to 12) partly outside the image.
    return MakeZip({{"manifest.json", ToBytes(manifest.dump())}, {"atlas_0.png", MakePng(textureWidth, 4)}});
}

TEST_F(AssetArchiveTest, LooseSpritesComeInManifestOrderWithTheirGeometry)
{
    auto archive = AssetArchive::Open(LooseArchive(), {}, "loose");
    ASSERT_NE(archive, nullptr);
    const std::vector<Sprite> sprites = archive->LoadAllSprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Name(), "p_1x0");
    EXPECT_EQ(sprites[1].Name(), "p_0x0");
    ASSERT_TRUE(sprites[0].HasTexture());
    EXPECT_EQ(sprites[0].GetTexture()->Name(), "tex_b");
    EXPECT_EQ(sprites[0].GetTexture()->Width(), 6);
    // Exact comparison is fine here: 0.25, 1 and 2 have exact float values.
    EXPECT_EQ(sprites[1].Pivot().X, 0.25f);
    EXPECT_EQ(sprites[1].Pivot().Y, 1.0f);
    EXPECT_EQ(sprites[1].PixelsPerUnit(), 2.0f);
    EXPECT_TRUE(archive->LoadAllAtlases().empty());
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(AssetArchiveTest, AtlasMembersComeOnlyThroughTheirAtlasAndShareOneTexture)
{
    auto archive = AssetArchive::Open(AtlasArchive(), {}, "packed");
    ASSERT_NE(archive, nullptr);
    // The manifest has three sprites, but the two atlas members are held back from this list,
    // leaving one.
    const std::vector<Sprite> loose = archive->LoadAllSprites();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0].Name(), "p_snap_preview");

    const auto atlases = archive->LoadAllAtlases();
    ASSERT_EQ(atlases.size(), 1u);
    EXPECT_EQ(atlases[0].Name(), "p");
    // GetSprites hands out copies with "(Clone)" added to their names, in the atlas's own order;
    // Sprites() below gives the members under their plain names.
    const std::vector<Sprite> copies = atlases[0].GetSprites();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Name(), "p_1x0(Clone)");
    EXPECT_EQ(copies[1].Name(), "p_0x0(Clone)");
    EXPECT_EQ(atlases[0].Sprites()[0].Name(), "p_1x0");
    // Decoded once: the loose sprite and both atlas sprites hold the same texture.
    EXPECT_EQ(copies[0].GetTexture(), loose[0].GetTexture());
    EXPECT_EQ(copies[1].GetTexture(), loose[0].GetTexture());
    // p_1x0 starts at x = 4 and is 4 wide in a texture 12 wide, so U runs from 4/12 to 8/12.
    const auto uv = copies[0].Uv();
    EXPECT_FLOAT_EQ(uv.U0, 4.0f / 12.0f);
    EXPECT_FLOAT_EQ(uv.U1, 8.0f / 12.0f);
}

TEST_F(AssetArchiveTest, TexturesDecodeAsJobsOfTheQueueInBothModes)
{
    for (const engine::WorkQueue::Mode mode : {engine::WorkQueue::Mode::WorkerThread, engine::WorkQueue::Mode::MainThread}) {
        engine::WorkQueue queue(mode);
        auto archive = AssetArchive::Open(LooseArchive(), {}, "loose");
        ASSERT_NE(archive, nullptr);
        EXPECT_FALSE(archive->IsDecoded());
        // The count checked next is an upper bound because a worker thread may already have taken
        // a job from the queue.
        archive->StartDecoding(queue);
        // One job per texture; the cache fills at the frame's start, not from the workers.
        EXPECT_LE(queue.Pending(), 2u);
        // Idle workers are not enough: the archive counts as decoded only once RunQueued has
        // delivered the results on this thread. The checks on either side of that call pin this
        // down for both modes.
        queue.WaitIdle();
        EXPECT_FALSE(archive->IsDecoded());
        queue.RunQueued();
        EXPECT_TRUE(archive->IsDecoded());
        const std::vector<Sprite> sprites = archive->LoadAllSprites();
        ASSERT_EQ(sprites.size(), 2u);
        ASSERT_TRUE(sprites[0].HasTexture() && sprites[1].HasTexture());
        // 6 x 4 pixels at 4 bytes each, 96 bytes in all.
        EXPECT_EQ(sprites[0].GetTexture()->Image().Pixels.size(), 6u * 4u * 4u);
        EXPECT_EQ(sprites[1].GetTexture()->Width(), 4);
    }

    // Loading before the jobs have run waits for them (running the queued ones on the caller);
    // an archive dropped with jobs queued takes them along.
    engine::WorkQueue queue(engine::WorkQueue::Mode::MainThread);
    // Declared after the queue, so it is destroyed before the queue that its jobs were put on.
    auto archive = AssetArchive::Open(AtlasArchive(), {}, "packed");
    ASSERT_NE(archive, nullptr);
    archive->StartDecoding(queue);
    EXPECT_EQ(queue.Pending(), 1u);
    ASSERT_EQ(archive->LoadAllAtlases().size(), 1u);
    EXPECT_TRUE(archive->LoadAllAtlases()[0].GetSprites()[0].HasTexture());
    EXPECT_EQ(queue.Pending(), 0u);
    auto dropped = AssetArchive::Open(LooseArchive(), {}, "loose");
    dropped->StartDecoding(queue);
    EXPECT_EQ(queue.Pending(), 2u);
    dropped.reset();
    EXPECT_EQ(queue.Pending(), 0u);
    // Running the queue after the drop shows that nothing left behind still works for the archive
    // that is gone.
    queue.RunQueued();
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

TEST_F(AssetArchiveTest, UnloadKeepsHandedOutSpritesAndTexturesAlive)
{
    auto archive = AssetArchive::Open(LooseArchive(), {}, "loose");
    ASSERT_NE(archive, nullptr);
    const std::vector<Sprite> sprites = archive->LoadAllSprites();
    archive->Unload();
    EXPECT_TRUE(archive->IsUnloaded());
    // Unloading and then destroying the archive leaves the sprites as the remaining holders here;
    // the pixels must still be there and the texture not released.
    archive.reset();
    ASSERT_TRUE(sprites[0].HasTexture());
    EXPECT_EQ(sprites[0].GetTexture()->Image().Pixels.size(), 6u * 4u * 4u);
    EXPECT_FALSE(sprites[0].GetTexture()->IsReleased());
}

TEST_F(AssetArchiveTest, LoadingAfterUnloadGivesNothingWithAWarning)
{
    auto archive = AssetArchive::Open(LooseArchive(), {}, "loose");
    ASSERT_NE(archive, nullptr);
    archive->Unload();
    EXPECT_TRUE(archive->LoadAllSprites().empty());
    EXPECT_TRUE(archive->LoadAllAtlases().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "AssetArchive: 'loose' is already unloaded"));
}

TEST_F(AssetArchiveTest, SpritesWithABadTextureComeOutWithoutOne)
{
    struct Case {
        const char* what;
        Bytes archive;
        const char* warning;
    };
    // A valid manifest and an entry under the right name, whose bytes are text: the failure comes
    // at decoding, not at lookup.
    const Bytes notPng = MakeZip({{"manifest.json", ToBytes(json{{"version", 1},
                                                          {"textures", {{{"name", "atlas_0"}, {"file", "atlas_0.png"}}}},
                                                          {"sprites", {{{"name", "s"}, {"texture", "atlas_0"},
                                                                          {"rect", {0, 0, 1, 1}}}}}}
                                                              .dump())},
        {"atlas_0.png", ToBytes("this is no image")}});
    const Case cases[] = {
        {"file missing", AtlasArchive("gone.png"), "lacks texture file 'gone.png'"},
        {"rect outside", AtlasArchive("atlas_0.png", 10), "reaches outside texture 'atlas_0'"},
        {"not a png", notPng, "texture 'bad/atlas_0.png' is not a readable PNG"},
    };
    // Each archive still opens and gives its one loose sprite; only the texture is missing.
    // Clearing the log per case keeps an earlier warning from satisfying a later check.
    for (const Case& c : cases) {
        Log::Reset();
        auto archive = AssetArchive::Open(c.archive, {}, "bad");
        ASSERT_NE(archive, nullptr) << c.what;
        const auto sprites = archive->LoadAllSprites();
        ASSERT_EQ(sprites.size(), 1u) << c.what;
        EXPECT_FALSE(sprites[0].HasTexture()) << c.what;
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, c.warning)) << c.what;
    }
}

TEST_F(AssetArchiveTest, DecodedBytesAreCappedPerArchive)
{
    engine::AssetLimits limits;
    // The limit is 96 bytes, which tex_b fills exactly, so reaching the limit is allowed. tex_a
    // needs 4 x 4 x 4 = 64 and would fit alone, but the total would be 160: the cap is on the sum,
    // not on one image.
    limits.MaxDecodedBytes = 6 * 4 * 4; // room for tex_b only
    auto archive = AssetArchive::Open(LooseArchive(), limits, "capped");
    ASSERT_NE(archive, nullptr);
    const auto sprites = archive->LoadAllSprites();
    EXPECT_TRUE(sprites[0].HasTexture());
    EXPECT_FALSE(sprites[1].HasTexture());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "exceed the decoded size limit"));
}

TEST_F(AssetArchiveTest, ArchivesThatCannotOpenWarnWithTheirName)
{
    // One archive for each stage of opening: not a ZIP, no manifest, a manifest that is not JSON,
    // and a version that is not accepted.
    const std::vector<Bytes> broken = {
        ToBytes("garbage"),
        MakeZip({{"tex.png", MakePng(2, 2)}}),
        MakeZip({{"manifest.json", ToBytes("{ not json")}}),
        MakeZip({{"manifest.json", ToBytes(R"({"version": 7, "textures": [], "sprites": []})")}}),
    };
    for (const Bytes& b : broken) {
        Log::Reset();
        EXPECT_EQ(AssetArchive::Open(b, {}, "/data/punch_3x2"), nullptr);
        EXPECT_GE(Log::Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "/data/punch_3x2"));
    }
}

// The archives the build makes: every sprite has its texture, the rects lie inside,
// each grid cell appears once, and packed and loose archives give the same names.
TEST_F(AssetArchiveTest, RealPunchArchivesLoadCompletely)
{
    const std::filesystem::path folder = std::filesystem::path(LURV_DATA_DIR) / "StreamingAssets" / "Lurvanetto";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no built punch archives in " << folder;
    int seen = 0;
    for (const char* id : {"3x2", "4x3", "5x4", "7x5"}) {
        const std::string path = (folder / (std::string("punch_") + id)).string();
        auto bytes = engine::ReadWholeFile(path, engine::AssetLimits{}.MaxFileBytes);
        // A grid size that could not be read is passed over; the test is skipped at the end only
        // if none was found.
        if (!bytes) continue;
        ++seen;
        auto archive = AssetArchive::Open(std::move(*bytes), {}, path);
        ASSERT_NE(archive, nullptr) << path;
        std::vector<Sprite> sprites = archive->LoadAllSprites();
        const auto atlases = archive->LoadAllAtlases();
        // A packed archive keeps its grid cells in the atlas, so they are added to the loose
        // sprites; after this both kinds are checked alike.
        if (!atlases.empty()) {
            for (Sprite s : atlases[0].GetSprites()) sprites.push_back(std::move(s));
        }
        const int columns = id[0] - '0';
        const int rows = id[2] - '0';
        // One sprite per cell plus the snap preview: 7x5 gives 7 * 5 + 1 = 36.
        EXPECT_EQ(int(sprites.size()), columns * rows + 1) << path;
        std::set<std::string> names;
        for (const Sprite& s : sprites) {
            ASSERT_TRUE(s.HasTexture()) << s.Name();
            EXPECT_LE(s.Rect().X + s.Rect().Width, float(s.GetTexture()->Width())) << s.Name();
            std::string name = s.Name();
            // Atlas copies lose their "(Clone)" ending so that packed and loose names compare
            // equal. The insert then fails on a name seen before, which catches a doubled cell.
            if (const auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
            EXPECT_TRUE(names.insert(name).second) << name;
        }
        EXPECT_TRUE(names.count(std::string("punch_") + id + "_snap_preview")) << path;
        EXPECT_TRUE(names.count(std::string("punch_") + id + "_0x0")) << path;
        // The last cell counts from zero, column first: for 7x5 it is punch_7x5_6x4.
        EXPECT_TRUE(names.count(std::string("punch_") + id + "_" + std::to_string(columns - 1) + "x" +
            std::to_string(rows - 1)))
            << path;
    }
    if (seen == 0) GTEST_SKIP() << "no built punch archives in " << folder;
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

} // namespace

namespace {

TEST_F(AssetArchiveTest, RequestReadsInTheBackgroundAndOpensOnce)
{
    const auto folder = std::filesystem::temp_directory_path() / "lurv_archive_request";
    std::filesystem::create_directories(folder / "Lurvanetto");
    {
        const Bytes zip = AtlasArchive();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the request reads it.
        std::ofstream(folder / "Lurvanetto" / "punch_2x1", std::ios::binary)
            .write(reinterpret_cast<const char*>(zip.data()), std::streamsize(zip.size()));
    }
    // Set before any request is made, since the paths given below are relative to this root. It is
    // shared state, hence the Reset at the end.
    engine::PackagedData::SetRoot(folder.string());

    engine::WorkQueue queue;
    engine::AssetArchiveRequest good(queue, "Lurvanetto/punch_2x1");
    good.Wait();
    ASSERT_TRUE(good.IsDone());
    // Taking the archive hands over ownership, so a second take gives null.
    auto archive = good.TakeArchive();
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->LoadAllAtlases().size(), 1u);
    EXPECT_EQ(good.TakeArchive(), nullptr) << "an archive is handed out once";

    engine::AssetArchiveRequest missing(queue, "Lurvanetto/punch_9x9");
    missing.Wait();
    EXPECT_EQ(missing.TakeArchive(), nullptr);
    // The warning names the full path below the root, not the relative one the request was given.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "AssetArchiveRequest: DataRequest: could not read '" +
        (folder / "Lurvanetto" / "punch_9x9").string() + "'"));

    engine::PackagedData::Reset();
    std::filesystem::remove_all(folder);
}

} // namespace
