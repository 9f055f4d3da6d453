#pragma once

#include "engine/assets/ImageData.h"
#include "engine/core/WorkQueue.h"
#include "engine/photo/PhotoImport.h"
#include "engine/platform/IPrivateStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

// A photo a grown-up chose, read and turned upright, waiting to be cut where its frame is placed;
// with a copy no larger than PREVIEW_SIDE on either side for showing it meanwhile.
struct PhotoDraft {
    static constexpr int PREVIEW_SIDE = 1024;
    std::string FileName;
    engine::ImageData Upright;
    engine::ImageData Preview;
};

// A grown-up's own photos, each a motif of its own: cut to the motif's shape and size when it
// is added, and kept in the private store's "photos" folder beside the preferences as
// "photo-<n>.jpg" with its thumbnail "photo-<n>-thumb.jpg" (each written whole, crash-safely on
// disk). Its motif identifier is "photo-<n>", under which its stars and games in progress are
// kept like any motif's. Without a store the photos live in memory only, as the preferences
// then do.
class OwnPhotos {
public:
    static constexpr const char* FOLDER_NAME = "photos";
    static constexpr const char* ID_PREFIX = "photo-";
    // Enough for a family's favourites; a gallery with more would be a chore to scroll.
    static constexpr std::size_t MAX_PHOTOS = 24;
    static constexpr int PICTURE_WIDTH = 1600;
    static constexpr int PICTURE_HEIGHT = 1200;
    static constexpr int THUMBNAIL_WIDTH = 400;
    static constexpr int THUMBNAIL_HEIGHT = 300;

    OwnPhotos() = default;
    OwnPhotos(const OwnPhotos&) = delete;
    OwnPhotos& operator=(const OwnPhotos&) = delete;

    static OwnPhotos& Instance();
    // Forgets every photo and the work queue, and makes the store memory-only (between worlds).
    static void Reset();

    // True for the motif identifier of an own photo.
    static bool IsPhoto(const std::string& motif);

    // The work queue that reads, decodes and writes photos off the frame; none (the default)
    // does it all at once, in the call.
    void SetWorkQueue(engine::WorkQueue* queue) { _queue = queue; }

    // Binds the photos to `folder` of the private store and finds the photos in it. Each
    // thumbnail is read and checked on the work queue; a photo whose thumbnail cannot be read
    // is skipped with a warning naming the file, and Ids() lists the photos once every check
    // is done. False, with a warning, when the folder cannot be made; the photos then stay in
    // memory.
    bool Open(std::shared_ptr<engine::IPrivateStore> store, std::string folder = FOLDER_NAME);
    void UseMemoryOnly();
    // Until the thumbnails' checks are done (they run here when no worker has taken them).
    void WaitUntilOpen();

    // The photos' motif identifiers, oldest first.
    const std::vector<std::string>& Ids() const { return _ids; }
    bool IsFull() const { return _ids.size() >= MAX_PHOTOS; }

    // Adding runs in two steps on the work queue, one photo at a time; each step's outcome is
    // handed over on the main thread, at the start of a frame after its job. First the chosen
    // file is read (after its size is checked against the photo budget), decoded and turned
    // upright; then the draft is cut where `crop` says, scaled, and stored with its thumbnail.
    // Either step gives none with a message naming the file when it cannot be done. A start
    // while another step is under way is refused (false), and so is a file while the photos
    // are full.
    using DraftReady = std::function<void(std::shared_ptr<PhotoDraft> draft, const std::string& message)>;
    using Added = std::function<void(const std::optional<std::string>& id, const std::string& message)>;
    bool StartReading(std::filesystem::path file, DraftReady ready);
    bool StartReading(std::vector<std::uint8_t> bytes, std::string fileName, DraftReady ready);
    bool StartKeeping(std::shared_ptr<const PhotoDraft> draft, engine::PhotoCrop crop, Added added);
    bool IsBusy() const { return _job != 0; }
    // Until the step under way has handed over its outcome.
    void FinishStep();

    // Both steps at once (a scripted run, a test): the identifier, or none with the message.
    std::optional<std::string> Add(std::span<const std::uint8_t> bytes, const std::string& fileName,
        engine::PhotoCrop crop, std::string& message);
    std::optional<std::string> AddFile(const std::filesystem::path& file, engine::PhotoCrop crop, std::string& message);
    // Deletes the photo with its stars and games in progress.
    void Remove(const std::string& id);

    // The photo's picture or thumbnail as a texture named by its identifier; none, with a
    // warning naming the file, when it cannot be read. A thumbnail is read once: Open reads
    // each to check it, and later calls hand out that texture.
    std::shared_ptr<engine::Texture> LoadPicture(const std::string& id) const;
    std::shared_ptr<engine::Texture> LoadThumbnail(const std::string& id) const;

private:
    struct Files {
        std::vector<std::uint8_t> Picture;
        std::vector<std::uint8_t> Thumbnail;
    };
    // What a step's job hands to its continuation.
    struct Step;
    // A thumbnail's check at start-up.
    struct Check;

    std::string FileOf(const std::string& id, bool thumbnail) const;
    std::string WhereIs(const std::string& id, bool thumbnail) const;
    std::shared_ptr<engine::Texture> Load(const std::string& id, bool thumbnail) const;
    std::optional<std::vector<std::uint8_t>> ReadStored(const std::string& id, bool thumbnail) const;
    // Runs the job on the queue, or here when there is none; `then` runs on the main thread.
    void Run(std::function<void()> job, std::function<void()> then);
    // The reading step for the file or bytes the step holds.
    void Read(std::shared_ptr<Step> step, DraftReady ready);
    void Keep(Step& step);
    void CheckDone(Check& check);

    std::shared_ptr<engine::IPrivateStore> _store;
    std::string _folder;
    engine::WorkQueue* _queue = nullptr;
    std::vector<std::string> _ids;
    mutable std::map<std::string, std::shared_ptr<engine::Texture>> _thumbnails;
    // The files of a memory-only store.
    std::map<std::string, Files> _inMemory;
    int _lastNumber = 0;
    // The step under way (0: none), and the thumbnails' checks still running after Open.
    engine::WorkQueue::JobId _job = 0;
    std::vector<std::shared_ptr<Check>> _checks;
    // Counts the opens, so work started before one is not handed to the photos after it.
    std::uint64_t _generation = 0;
};
