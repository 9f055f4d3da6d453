// A grown-up's own photos: kept across starts, removed with their stars and games, capped, and
// a damaged or unusable file costs a message, never the other photos.
#include "game/app/OwnPhotos.h"
#include "game/app/PersistenceManager.h"
#include "game/app/SavedGames.h"

#include "engine/Engine.h"
#include "engine/core/WorkQueue.h"
#include "engine/prefs/DiskPrivateStore.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Texture.h"
#include "tests/engine/photo/JpegFixture.h"
#include "tests/engine/prefs/PrefsTestFolder.h"
#include "tests/game/localisation/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The JPEG is made in memory, so the tests need no picture file. Its 640 by 480 pixels come back
// as the draft's upright width and preview height in the work queue test.
std::vector<std::uint8_t> Photo(test::Rgb colour = {40, 160, 90})
{
    return test::WriteJpeg(640, 480, [colour](int, int) { return colour; });
}

// OwnPhotos shares the PersistenceManager and SavedGames singletons with the rest of the game, so
// both are kept off the real disk here. Photos do go to disk, into a temporary folder, and opening
// a second OwnPhotos over that folder stands for the next start.
class OwnPhotosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Preferences::Instance().UseMemoryOnly();
        SavedGames::Instance().UseMemoryOnly();
    }
    void TearDown() override
    {
        engine::Engine::ResetStatics();
        engine::Preferences::Instance().UseMemoryOnly();
    }
    // Where photos land when Open is given no folder name. The tests look here, past the store, to
    // damage files or to see that they are gone.
    std::filesystem::path Folder() const { return _temp.Path() / OwnPhotos::FOLDER_NAME; }
    // Each call makes a new store object over the same folder, so a second OwnPhotos can learn of
    // earlier photos from the files alone.
    std::shared_ptr<engine::IPrivateStore> Store() const { return std::make_shared<engine::DiskPrivateStore>(_temp.Path()); }

    prefs_test::TempFolder _temp;
    LogCapture _log;
};

TEST_F(OwnPhotosTest, APhotoIsKeptAcrossStartsAtMotifSizeAndRemovedWithItsStarsAndGames)
{
    OwnPhotos store;
    ASSERT_TRUE(store.Open(Store()));
    std::string message;
    const auto first = store.Add(Photo(), "pet.jpg", {}, message);
    const auto second = store.Add(Photo({200, 60, 60}), "car.jpg", {}, message);
    ASSERT_TRUE(first && second) << message;
    EXPECT_EQ(*first, "photo-1");
    EXPECT_EQ(*second, "photo-2");
    EXPECT_TRUE(OwnPhotos::IsPhoto(*first));
    // An identifier is the prefix and a positive number with no leading zero and nothing after it,
    // so each photo has one spelling. The list holds a near miss for each part of that rule.
    for (const char* motif : {"00001_KittenGarden", "photo-", "photo-0", "photo-01", "photo-1x", "photos-1"})
        EXPECT_FALSE(OwnPhotos::IsPhoto(motif)) << motif;

    // A star and a saved game are put under the photo's identifier, so that Remove has something
    // to take away with it.
    PersistenceManager::Instance().SaveStar(*first, "3x2");
    SavedGame game;
    game.Motif = *first;
    game.Punch = "4x3";
    ASSERT_TRUE(SavedGames::Instance().Store(game));

    OwnPhotos again;
    ASSERT_TRUE(again.Open(Store()));
    ASSERT_EQ(again.Ids(), (std::vector<std::string>{"photo-1", "photo-2"}));
    const auto picture = again.LoadPicture("photo-1");
    const auto thumbnail = again.LoadThumbnail("photo-2");
    ASSERT_TRUE(picture && thumbnail);
    // The source was 640 by 480, yet the stored picture has the fixed motif size.
    EXPECT_EQ(picture->Width(), OwnPhotos::PICTURE_WIDTH);
    EXPECT_EQ(picture->Height(), OwnPhotos::PICTURE_HEIGHT);
    EXPECT_EQ(thumbnail->Width(), OwnPhotos::THUMBNAIL_WIDTH);
    // Open read each thumbnail to check it; the gallery gets that texture, not a second decode.
    EXPECT_EQ(again.LoadThumbnail("photo-2"), thumbnail);
    EXPECT_EQ(picture->Name(), "photo-1");
    // Its pixels can be let go once uploaded and made again from the stored file.
    picture->DropPixels();
    const auto remade = picture->ReadImage();
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->Width, OwnPhotos::PICTURE_WIDTH);

    // One call has to clear the star, the saved game and the picture file. Whatever stayed behind
    // would be left under an identifier with no photo.
    again.Remove("photo-1");
    EXPECT_EQ(again.Ids(), (std::vector<std::string>{"photo-2"}));
    EXPECT_FALSE(PersistenceManager::Instance().HasStar("photo-1", "3x2"));
    EXPECT_FALSE(SavedGames::Instance().Has("photo-1", "4x3"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "photo-1.jpg"));
    // A new photo never takes a removed one's identifier, so nothing stale can attach to it.
    EXPECT_EQ(again.Add(Photo(), "pet.jpg", {}, message), "photo-3");
}

TEST_F(OwnPhotosTest, ADamagedStoredPhotoIsSkippedWithAWarningNamingItsFile)
{
    OwnPhotos store;
    ASSERT_TRUE(store.Open(Store()));
    std::string message;
    ASSERT_TRUE(store.Add(Photo(), "a.jpg", {}, message));
    ASSERT_TRUE(store.Add(Photo(), "b.jpg", {}, message));
    const std::filesystem::path broken = Folder() / "photo-1-thumb.jpg";
    // The backup is deleted as well, so that no intact copy is left to fall back on.
    std::filesystem::remove(Folder() / "photo-1-thumb.jpg.bak");
    // The text starts with the bytes that open a JPEG, so looking at the first bytes is not enough
    // to find the damage; the thumbnail has to be decoded.
    std::ofstream(broken, std::ios::binary | std::ios::trunc) << "\xFF\xD8\xFF not really";

    OwnPhotos again;
    ASSERT_TRUE(again.Open(Store()));
    EXPECT_EQ(again.Ids(), (std::vector<std::string>{"photo-2"}));
    bool named = false;
    // The whole path must stand in a warning, and other warnings may be there too.
    for (const std::string& line : LogCapture::Warnings()) named |= line.find(broken.string()) != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(OwnPhotosTest, FilesItCannotUseAndAFullStoreEachGiveTheirMessage)
{
    OwnPhotos store; // memory-only: the same rules without a folder
    const std::filesystem::path folder = _temp.Path();
    const std::string text = "a shopping list";
    std::ofstream(folder / "list.jpg", std::ios::binary) << text;
    const auto good = Photo();
    // The first third keeps the start of the JPEG but not all of its data, so the file is
    // recognised as a picture and reported as damaged, not as the wrong kind of file.
    std::ofstream(folder / "cut.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size() / 3));
    struct Case {
        std::filesystem::path file;
        std::string messageStart;
    };
    // A file that was read but is no use is named by its file name alone, one that cannot be read
    // by its full path. The last case passes a folder where a file is expected.
    const Case cases[] = {
        {folder / "list.jpg", "list.jpg is not a JPEG or PNG picture"},
        {folder / "cut.jpg", "cut.jpg is damaged"},
        {folder / "missing.jpg", (folder / "missing.jpg").string() + " cannot be read"},
        {folder, folder.string() + " cannot be read"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(store.AddFile(c.file, {}, message));
        // Searching backwards from position 0 can match only at the start, so this checks how the
        // message begins and leaves the rest of its wording free.
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
    }
    EXPECT_TRUE(store.Ids().empty());

    std::string message;
    // The same bytes under the same name are accepted again and again: duplicates are not merged,
    // and each takes a place of its own.
    for (std::size_t i = 0; i < OwnPhotos::MAX_PHOTOS; ++i) ASSERT_TRUE(store.Add(good, "p.jpg", {}, message));
    EXPECT_TRUE(store.IsFull());
    // A refusal at the limit leaves the list as it was and names the file that found no room.
    EXPECT_FALSE(store.Add(good, "one-more.jpg", {}, message));
    EXPECT_NE(message.find("one-more.jpg"), std::string::npos);
    EXPECT_EQ(store.Ids().size(), OwnPhotos::MAX_PHOTOS);
}

TEST_F(OwnPhotosTest, ReadingKeepingAndTheStartUpChecksRunOnTheWorkQueueInBothModes)
{
    const auto bytes = Photo();
    for (const auto mode : {engine::WorkQueue::Mode::WorkerThread, engine::WorkQueue::Mode::MainThread}) {
        SCOPED_TRACE(mode == engine::WorkQueue::Mode::MainThread ? "main thread" : "worker thread");
        // Both rounds share one temporary folder. Without a subfolder for each mode the second
        // round would find the first one's photo, and its new photo would not be photo-1.
        const std::string folder = mode == engine::WorkQueue::Mode::MainThread ? "main" : "worker";
        engine::WorkQueue queue(mode);
        OwnPhotos store;
        // The queue is set before Open, because Open puts its thumbnail checks on it.
        store.SetWorkQueue(&queue);
        ASSERT_TRUE(store.Open(Store(), folder));

        std::shared_ptr<PhotoDraft> draft;
        std::string message;
        ASSERT_TRUE(store.StartReading(bytes, "pet.jpg", [&](std::shared_ptr<PhotoDraft> d, const std::string& m) {
            draft = std::move(d);
            message = m;
        }));
        EXPECT_TRUE(store.IsBusy());
        // A second choice while the first is read is refused.
        EXPECT_FALSE(store.StartReading(bytes, "car.jpg", nullptr));
        // The outcome is handed over at the start of the frame after the job, in both modes.
        queue.WaitIdle();
        EXPECT_FALSE(draft);
        queue.RunQueued();
        ASSERT_TRUE(draft) << message;
        EXPECT_FALSE(store.IsBusy());
        EXPECT_EQ(draft->Upright.Width, 640);
        EXPECT_EQ(draft->Preview.Height, 480);

        std::optional<std::string> id;
        ASSERT_TRUE(store.StartKeeping(draft, {0.0f, 0.5f}, [&](const std::optional<std::string>& i, const std::string& m) {
            id = i;
            message = m;
        }));
        queue.WaitIdle();
        EXPECT_FALSE(id);
        // The job is done by now, but the list changes only when RunQueued hands the outcome over,
        // together with the callback.
        EXPECT_TRUE(store.Ids().empty());
        queue.RunQueued();
        ASSERT_EQ(id, "photo-1") << message;
        EXPECT_EQ(store.Ids(), std::vector<std::string>{"photo-1"});
        ASSERT_TRUE(store.LoadThumbnail("photo-1"));
        EXPECT_EQ(store.LoadThumbnail("photo-1")->Width(), OwnPhotos::THUMBNAIL_WIDTH);

        // Work under way when the photos are opened anew is not handed to them.
        bool heard = false;
        // The draft is still usable after the first keeping, so the same one starts a second job,
        // which the next Open overtakes.
        ASSERT_TRUE(store.StartKeeping(draft, {}, [&](const std::optional<std::string>&, const std::string&) { heard = true; }));
        ASSERT_TRUE(store.Open(Store(), folder));
        queue.WaitIdle();
        queue.RunQueued();
        EXPECT_FALSE(heard);

        // At start-up each thumbnail is checked on the queue; the photos are listed once all are in.
        OwnPhotos again;
        again.SetWorkQueue(&queue);
        ASSERT_TRUE(again.Open(Store(), folder));
        EXPECT_TRUE(again.Ids().empty());
        // This waits for the checks and lists the photos without a RunQueued from the test. Only
        // the first identifier is compared, so the test does not settle whether the overtaken
        // keeping left a photo in the folder.
        again.WaitUntilOpen();
        EXPECT_EQ(again.Ids().front(), "photo-1");
    }
}

} // namespace
