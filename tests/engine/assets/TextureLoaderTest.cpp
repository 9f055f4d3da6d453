#include "engine/assets/TextureLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ArchiveFixture.h"
#include "engine/assets/GameFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "support/MemoryFileSystem.h"

using engine::Log;
using engine::LogLevel;
using engine::TextureLoader;
using engine::WorkQueue;

namespace {

constexpr WorkQueue::Mode MODES[] = {WorkQueue::Mode::WorkerThread, WorkQueue::Mode::MainThread};

// Pictures under an in-memory root: two good ones, a file that is no PNG, one too large and one
// whose header and chunks are fine but whose compressed data is not.
class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        Log::Reset();
        auto files = std::make_shared<test::MemoryFileSystem>();
        files->Add("root/UI/wide.png", fixture::MakePng(6, 4));
        files->Add("root/UI/small.png", fixture::MakePng(2, 2));
        files->Add("root/UI/text.png", std::string("no picture at all"));
        files->Add("root/UI/huge.png", fixture::MakePng(9000, 2));
        // Garbled compressed data under an intact chunk layout: only decoding finds it.
        fixture::Bytes garbled = fixture::MakePng(16, 16);
        const std::string_view tag("IDAT");
        const auto at = std::search(garbled.begin(), garbled.end(), tag.begin(), tag.end());
        for (auto p = at + 4; p != garbled.end() && p < at + 12; ++p) *p = 0xFF;
        files->Add("root/UI/garbled.png", garbled);
        engine::GameFiles::Set(files);
        engine::Resources::SetRoot("root");
    }
    void TearDown() override
    {
        engine::Resources::Reset();
        engine::GameFiles::Set(nullptr);
        Log::SetEcho(true);
    }
};

TEST_F(TextureLoaderTest, ATextureComesAtOnceWithItsSizeAndItsPixelsAFrameAfterItsDecode)
{
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode);
        TextureLoader loader(queue);
        const std::optional<engine::Sprite> sprite = loader.LoadSprite("UI/wide", 2.0f);
        ASSERT_TRUE(sprite && sprite->HasTexture());
        const engine::Texture& texture = *sprite->GetTexture();
        EXPECT_EQ(sprite->Name(), "wide");
        EXPECT_EQ(texture.Width(), 6);
        EXPECT_EQ(texture.Height(), 4);
        EXPECT_EQ(sprite->Size().X, 3.0f);
        EXPECT_TRUE(texture.Image().Pixels.empty());
        EXPECT_TRUE(loader.IsLoading(texture));
        // Nothing is queued while the frame that asked is still being made.
        EXPECT_EQ(queue.Pending(), 0u);
        loader.SubmitRequested();
        queue.WaitIdle();
        EXPECT_TRUE(texture.Image().Pixels.empty()) << "pixels arrive on the main thread, at the frame's start";
        queue.RunQueued();
        EXPECT_EQ(texture.Image().Pixels.size(), 6u * 4u * 4u);
        // It can make its pixels again, so they need not stay on the CPU side after an upload.
        EXPECT_TRUE(texture.HasPixelSource());
        EXPECT_EQ(texture.ReadImage()->Pixels, texture.Image().Pixels);
        EXPECT_FALSE(loader.IsLoading(texture));
        EXPECT_EQ(loader.Loading(), 0u);
    }
}

TEST_F(TextureLoaderTest, WaitingDecodesAtOnceAndAPrefetchedPictureIsTakenOnce)
{
    WorkQueue queue(WorkQueue::Mode::MainThread);
    TextureLoader loader(queue);
    const std::shared_ptr<engine::Texture> asked = loader.Load("UI/wide");
    const std::shared_ptr<engine::Texture> other = loader.Load("UI/small");
    ASSERT_TRUE(asked && other);
    loader.Wait(*asked);
    EXPECT_FALSE(asked->Image().Pixels.empty());
    EXPECT_TRUE(other->Image().Pixels.empty()) << "only what was waited for";
    loader.WaitAll();
    EXPECT_FALSE(other->Image().Pixels.empty());

    loader.Prefetch("UI/small");
    EXPECT_EQ(queue.Pending(), 1u) << "a prefetch starts at once";
    queue.WaitIdle();
    queue.RunQueued();
    const std::shared_ptr<engine::Texture> taken = loader.Load("UI/small");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->Image().Pixels.empty());
    const std::shared_ptr<engine::Texture> fresh = loader.Load("UI/small");
    EXPECT_NE(fresh, taken);
    EXPECT_TRUE(fresh->Image().Pixels.empty());

    // A picture kept from elsewhere is taken as it is, once; a prefetch then leaves it alone.
    loader.Keep("UI/wide", asked);
    loader.Prefetch("UI/wide");
    EXPECT_EQ(queue.Pending(), 0u) << "nothing decoded for a kept picture";
    EXPECT_EQ(loader.Load("UI/wide"), asked);
    EXPECT_NE(loader.Load("UI/wide"), asked);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
}

// A screen of large pictures decodes a few at a time, so their pixels are never all held at
// once waiting for the hand-over; waiting for all of them keeps to the same bound.
TEST_F(TextureLoaderTest, ManyLargePicturesDecodeAFewAtATime)
{
    const int count = 6;
    auto files = std::make_shared<test::MemoryFileSystem>();
    for (int i = 0; i < count; ++i) files->Add("root/UI/big" + std::to_string(i) + ".png", fixture::MakePng(2048, 1024));
    engine::GameFiles::Set(files);
    const std::size_t pictureBytes = std::size_t(2048) * 1024 * 4;
    static_assert(TextureLoader::DECODED_BYTES_IN_FLIGHT < std::size_t(6) * 2048 * 1024 * 4, "more than one go");
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode);
        TextureLoader loader(queue);
        std::vector<std::shared_ptr<engine::Texture>> textures;
        for (int i = 0; i < count; ++i) textures.push_back(loader.Load("UI/big" + std::to_string(i)));
        loader.SubmitRequested();
        if (mode == WorkQueue::Mode::MainThread) {
            EXPECT_EQ(queue.Pending(), TextureLoader::DECODED_BYTES_IN_FLIGHT / pictureBytes);
        }
        // Frame by frame: the hand-over, then the next ones.
        int frames = 0;
        while (loader.Loading() > 0 && frames < 10) {
            queue.WaitIdle();
            queue.RunQueued();
            loader.SubmitRequested();
            ++frames;
        }
        EXPECT_EQ(loader.Loading(), 0u);
        EXPECT_GT(frames, 1);
        for (const auto& texture : textures) EXPECT_EQ(texture->Image().Pixels.size(), pictureBytes);
        EXPECT_LE(loader.MostBytesInFlight(), TextureLoader::DECODED_BYTES_IN_FLIGHT);

        TextureLoader waiting(queue);
        for (int i = 0; i < count; ++i) textures[std::size_t(i)] = waiting.Load("UI/big" + std::to_string(i));
        waiting.WaitAll();
        for (const auto& texture : textures) EXPECT_EQ(texture->Image().Pixels.size(), pictureBytes);
        EXPECT_LE(waiting.MostBytesInFlight(), TextureLoader::DECODED_BYTES_IN_FLIGHT);
    }
}

// A picture whose copies went (its screen was not shown for a while) is made again in the
// background from its source, and waited for like a first load; one holding its pixels is left.
TEST_F(TextureLoaderTest, APictureWhoseCopiesWentIsRefilledInTheBackground)
{
    for (const WorkQueue::Mode mode : MODES) {
        WorkQueue queue(mode);
        TextureLoader loader(queue);
        const std::shared_ptr<engine::Texture> texture = loader.Load("UI/wide");
        ASSERT_TRUE(texture);
        loader.Wait(*texture);
        const std::vector<std::uint8_t> pixels = texture->Image().Pixels;
        loader.Refill(texture);
        EXPECT_FALSE(loader.IsLoading(*texture)) << "it holds its pixels";

        texture->DropPixels();
        ASSERT_TRUE(texture->PixelsGone());
        const std::uint64_t revision = texture->Revision();
        loader.Refill(texture);
        EXPECT_TRUE(loader.IsLoading(*texture));
        if (mode == WorkQueue::Mode::MainThread) {
            EXPECT_EQ(queue.Pending(), 1u) << "decoded off the frame";
        }
        EXPECT_TRUE(texture->Image().Pixels.empty()) << "handed over on the main thread";
        loader.Wait(*texture);
        EXPECT_EQ(texture->Image().Pixels, pixels);
        EXPECT_GT(texture->Revision(), revision) << "uploaded again";
        EXPECT_FALSE(texture->PixelsGone());
        EXPECT_EQ(Log::Count(LogLevel::Warning), 0u);
    }
}

TEST_F(TextureLoaderTest, MissingAndBrokenPicturesWarnNamingTheFileAndNothingIsLeftRunning)
{
    for (const WorkQueue::Mode mode : MODES) {
        Log::Reset();
        WorkQueue queue(mode);
        {
            TextureLoader loader(queue);
            EXPECT_EQ(loader.Load("UI/absent"), nullptr);
            EXPECT_EQ(Log::Count(LogLevel::Warning), 0u) << "a missing resource is the caller's to report";
            EXPECT_EQ(loader.Load("UI/text"), nullptr);
            EXPECT_TRUE(Log::Contains(LogLevel::Warning, "TextureLoader: 'root/UI/text.png' is not a readable PNG"));
            // What the checks before decoding refuse is refused at once, not after a frame.
            EXPECT_EQ(loader.Load("UI/huge"), nullptr);
            EXPECT_TRUE(Log::Contains(LogLevel::Warning, "TextureLoader: 'root/UI/huge.png' is too large (9000x2"));

            // The header promises a picture; the data does not hold it: no pixels, a warning.
            const std::shared_ptr<engine::Texture> garbled = loader.Load("UI/garbled");
            ASSERT_TRUE(garbled);
            EXPECT_EQ(garbled->Width(), 16);
            loader.WaitAll();
            EXPECT_TRUE(garbled->Image().Pixels.empty());
            EXPECT_TRUE(Log::Contains(LogLevel::Warning, "TextureLoader: 'root/UI/garbled.png' could not be decoded"));
            EXPECT_EQ(loader.Loading(), 0u);

            // A loader that goes with decodes queued takes them along.
            loader.Load("UI/wide");
            loader.Prefetch("UI/small");
            loader.SubmitRequested();
        }
        queue.WaitIdle();
        queue.RunQueued();
        EXPECT_EQ(queue.Pending(), 0u);
    }
}

TEST_F(TextureLoaderTest, HeldBackRequestsWaitUntilOneIsNeededThenAllGoAtOnce)
{
    // Needed by a wait, by a draw, or by a wait for everything.
    enum class Need { Wait, Draw, WaitAll };
    for (const Need need : {Need::Wait, Need::Draw, Need::WaitAll}) {
        WorkQueue queue(WorkQueue::Mode::MainThread);
        TextureLoader loader(queue);
        loader.Prefetch("UI/wide");
        loader.HoldBackUntilNeeded();
        const std::shared_ptr<engine::Texture> first = loader.Load("UI/small");
        const std::shared_ptr<engine::Texture> second = loader.Load("UI/garbled");
        const std::shared_ptr<engine::Texture> prefetched = loader.Load("UI/wide");
        ASSERT_TRUE(first && second && prefetched);
        // Frames go by; only the prefetch decodes, and waiting for it lets nothing else go.
        for (int frame = 0; frame < 3; ++frame) {
            loader.SubmitRequested();
            queue.WaitIdle();
            queue.RunQueued();
        }
        loader.Wait(*prefetched);
        loader.Need(*prefetched);
        EXPECT_FALSE(prefetched->Image().Pixels.empty());
        EXPECT_TRUE(loader.HoldingBack());
        EXPECT_TRUE(loader.IsLoading(*first) && loader.IsLoading(*second));
        EXPECT_EQ(queue.Pending(), 0u);

        switch (need) {
        case Need::Wait: loader.Wait(*second); break;
        case Need::Draw: loader.Need(*second); break;
        case Need::WaitAll: loader.WaitAll(); break;
        }
        EXPECT_FALSE(loader.HoldingBack());
        queue.WaitIdle();
        queue.RunQueued();
        EXPECT_EQ(loader.Loading(), 0u) << "every held request went to the queue";
        EXPECT_FALSE(first->Image().Pixels.empty());
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "'root/UI/garbled.png' could not be decoded"));

        // Afterwards requests go to the queue after their frame again.
        const std::shared_ptr<engine::Texture> later = loader.Load("UI/small");
        loader.SubmitRequested();
        EXPECT_EQ(queue.Pending(), 1u);
        loader.WaitAll();
        Log::Reset();
    }
}

TEST_F(TextureLoaderTest, APictureLoadedOnDemandDecodesOnlyWhenItIsNeededItselfAndAlone)
{
    // Needed by a wait, by a draw, or queued before a wait.
    enum class Need { Wait, Draw, Queue };
    for (const Need need : {Need::Wait, Need::Draw, Need::Queue}) {
        WorkQueue queue(WorkQueue::Mode::MainThread);
        TextureLoader loader(queue);
        loader.HoldBackUntilNeeded();
        const std::shared_ptr<engine::Texture> held = loader.Load("UI/small");
        const std::shared_ptr<engine::Texture> dialog = loader.LoadOnDemand("UI/wide");
        const std::optional<engine::Sprite> other = loader.LoadSpriteOnDemand("UI/small");
        ASSERT_TRUE(held && dialog && other);
        EXPECT_EQ(dialog->Width(), 6) << "the size is known at once";
        // Neither frames going by, nor the held requests going, nor waiting for all decode it.
        loader.Wait(*held);
        for (int frame = 0; frame < 3; ++frame) {
            loader.SubmitRequested();
            queue.WaitIdle();
            queue.RunQueued();
        }
        loader.WaitAll();
        EXPECT_FALSE(held->Image().Pixels.empty());
        EXPECT_TRUE(loader.IsLoading(*dialog) && loader.IsLoading(*other->GetTexture()));
        EXPECT_TRUE(dialog->Image().Pixels.empty());
        EXPECT_EQ(queue.Pending(), 0u);

        // Needed, it goes alone, and holding back goes on for requests made later.
        const std::shared_ptr<engine::Texture> later = loader.Load("UI/small");
        loader.HoldBackUntilNeeded();
        switch (need) {
        case Need::Wait: loader.Wait(*dialog); break;
        case Need::Draw: loader.Need(*dialog); break;
        case Need::Queue: loader.Queue(*dialog); break;
        }
        EXPECT_TRUE(loader.HoldingBack());
        queue.WaitIdle();
        queue.RunQueued();
        EXPECT_FALSE(dialog->Image().Pixels.empty());
        EXPECT_TRUE(loader.IsLoading(*later) && loader.IsLoading(*other->GetTexture()));
        loader.Queue(*later); // queues only pictures loaded on demand
        EXPECT_EQ(queue.Pending(), 0u);
        loader.WaitAll();
    }
}

} // namespace
