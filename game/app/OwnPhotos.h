#pragma once

#include "engine/assets/ImageData.h"
#include "engine/photo/PhotoImport.h"
#include "engine/platform/IPrivateStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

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
    // Forgets every photo and makes the store memory-only (between worlds).
    static void Reset();

    // True for the motif identifier of an own photo.
    static bool IsPhoto(const std::string& motif);

    // Binds the photos to `folder` of the private store and finds the photos in it; a photo
    // whose thumbnail cannot be read is skipped with a warning naming the file. False, with a
    // warning, when the folder cannot be made; the photos then stay in memory.
    bool Open(std::shared_ptr<engine::IPrivateStore> store, std::string folder = FOLDER_NAME);
    void UseMemoryOnly();

    // The photos' motif identifiers, oldest first.
    const std::vector<std::string>& Ids() const { return _ids; }
    bool IsFull() const { return _ids.size() >= MAX_PHOTOS; }

    // Adds a photo from a file's bytes: turned upright, cut (where `crop` says) and scaled,
    // then stored. Returns its identifier, or none with a message naming the file.
    std::optional<std::string> Add(std::span<const std::uint8_t> bytes, const std::string& fileName,
        engine::PhotoCrop crop, std::string& message);
    // The same from a file a grown-up chose or dropped on the window (read whole, after its
    // size is checked against the photo budget).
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
    std::string FileOf(const std::string& id, bool thumbnail) const;
    std::shared_ptr<engine::Texture> Load(const std::string& id, bool thumbnail) const;
    std::optional<std::vector<std::uint8_t>> ReadStored(const std::string& id, bool thumbnail) const;
    bool WriteStored(const std::string& id, bool thumbnail, const std::vector<std::uint8_t>& bytes,
        std::string& problem);

    std::shared_ptr<engine::IPrivateStore> _store;
    std::string _folder;
    std::vector<std::string> _ids;
    mutable std::map<std::string, std::shared_ptr<engine::Texture>> _thumbnails;
    // The files of a memory-only store.
    std::map<std::string, Files> _inMemory;
    int _lastNumber = 0;
};
