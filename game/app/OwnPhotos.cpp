#include "game/app/OwnPhotos.h"

#include "game/app/PersistenceManager.h"
#include "game/app/SavedGames.h"
#include "game/menus/ThumbnailView.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/photo/JpegImage.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&OwnPhotos::Reset);
    return true;
}();

constexpr int JPEG_QUALITY = 90;
constexpr const char* THUMBNAIL_SUFFIX = "-thumb";
constexpr const char* EXTENSION = ".jpg";
// A stored picture of 1600x1200 at quality 90 is well under a megabyte.
constexpr std::uintmax_t MAX_STORED_BYTES = 16u * 1024 * 1024;

// The number of "photo-<n>", or 0 when the text is no photo identifier.
int NumberOf(const std::string& id)
{
    const std::string prefix = OwnPhotos::ID_PREFIX;
    if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return 0;
    int number = 0;
    const char* first = id.data() + prefix.size();
    const char* last = id.data() + id.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number <= 0 || *first == '0') return 0;
    return number;
}

std::string IdOf(int number) { return OwnPhotos::ID_PREFIX + std::to_string(number); }

} // namespace

OwnPhotos& OwnPhotos::Instance()
{
    (void)REGISTERED;
    static OwnPhotos instance;
    return instance;
}

void OwnPhotos::Reset() { Instance().UseMemoryOnly(); }

bool OwnPhotos::IsPhoto(const std::string& motif) { return NumberOf(motif) > 0; }

void OwnPhotos::UseMemoryOnly()
{
    _store.reset();
    _folder.clear();
    _ids.clear();
    _thumbnails.clear();
    _inMemory.clear();
    _lastNumber = 0;
}

std::string OwnPhotos::FileOf(const std::string& id, bool thumbnail) const
{
    return _folder + "/" + id + (thumbnail ? THUMBNAIL_SUFFIX : "") + EXTENSION;
}

bool OwnPhotos::Open(std::shared_ptr<engine::IPrivateStore> store, std::string folder)
{
    UseMemoryOnly();
    std::string problem;
    if (!store || !store->MakeFolder(folder, problem)) {
        engine::Log::Warning("OwnPhotos: " + (store ? problem : std::string("no private store")) +
                             "; photos are kept until the game closes only");
        return false;
    }
    _store = std::move(store);
    _folder = std::move(folder);
    std::vector<int> numbers;
    for (const std::string& name : _store->List(_folder)) {
        const std::filesystem::path file(name);
        if (file.extension() != EXTENSION) continue;
        // Thumbnails share the number; the picture's own name counts each photo once.
        const int number = NumberOf(file.stem().string());
        if (number > 0) numbers.push_back(number);
        _lastNumber = std::max(_lastNumber, number);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int number : numbers) {
        const std::string id = IdOf(number);
        // A photo is shown by its thumbnail first: one that cannot be read is left out, its
        // files kept for a grown-up to rescue.
        if (!LoadThumbnail(id)) continue;
        if (_ids.size() == MAX_PHOTOS) {
            _thumbnails.erase(id);
            engine::Log::Warning("OwnPhotos: more than " + std::to_string(MAX_PHOTOS) + " photos; " +
                                 _store->Where(FileOf(id, false)) + " is not shown");
            continue;
        }
        _ids.push_back(id);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> OwnPhotos::ReadStored(const std::string& id, bool thumbnail) const
{
    if (!_store) {
        const auto it = _inMemory.find(id);
        if (it == _inMemory.end()) return std::nullopt;
        return thumbnail ? it->second.Thumbnail : it->second.Picture;
    }
    std::vector<std::uint8_t> bytes;
    const std::string file = FileOf(id, thumbnail);
    const auto result = _store->Load(
        file,
        [&bytes](const std::string& text, std::string&) {
            bytes.assign(text.begin(), text.end());
            return true;
        },
        MAX_STORED_BYTES);
    if (result.Result != engine::IPrivateStore::Outcome::Loaded &&
        result.Result != engine::IPrivateStore::Outcome::LoadedBackup) {
        engine::Log::Warning("OwnPhotos: could not read " + _store->Where(file) +
                             (result.FileProblem.empty() ? "" : " (" + result.FileProblem + ")"));
        return std::nullopt;
    }
    return bytes;
}

bool OwnPhotos::WriteStored(const std::string& id, bool thumbnail, const std::vector<std::uint8_t>& bytes,
    std::string& problem)
{
    if (!_store) {
        Files& files = _inMemory[id];
        (thumbnail ? files.Thumbnail : files.Picture) = bytes;
        return true;
    }
    return _store->Write(FileOf(id, thumbnail),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem);
}

std::shared_ptr<engine::Texture> OwnPhotos::Load(const std::string& id, bool thumbnail) const
{
    const std::optional<std::vector<std::uint8_t>> bytes = ReadStored(id, thumbnail);
    if (!bytes) return nullptr;
    const std::string file = FileOf(id, thumbnail);
    const std::string where = _store ? _store->Where(file) : file;
    const int width = thumbnail ? THUMBNAIL_WIDTH : PICTURE_WIDTH;
    const int height = thumbnail ? THUMBNAIL_HEIGHT : PICTURE_HEIGHT;
    // The stored JPEG is kept (a few hundred kilobytes) so the renderer can let the decoded
    // pixels go once the GPU holds them and decode them again if the GPU loses them.
    auto decode = [bytes = std::make_shared<const std::vector<std::uint8_t>>(*bytes), where, width,
                      height]() -> std::optional<engine::ImageData> {
        std::string error;
        std::optional<engine::JpegPicture> picture = engine::DecodeJpeg(*bytes, {}, 0, 0, error);
        if (picture && (picture->Image.Width != width || picture->Image.Height != height))
            error = "has the wrong size (" + std::to_string(picture->Image.Width) + "x" +
                    std::to_string(picture->Image.Height) + ")";
        if (!error.empty()) {
            engine::Log::Warning("OwnPhotos: " + where + " " + error);
            return std::nullopt;
        }
        return std::move(picture->Image);
    };
    std::optional<engine::ImageData> image = decode();
    if (!image) return nullptr;
    return std::make_shared<engine::Texture>(id, std::move(*image), std::move(decode));
}

std::shared_ptr<engine::Texture> OwnPhotos::LoadPicture(const std::string& id) const { return Load(id, false); }
std::shared_ptr<engine::Texture> OwnPhotos::LoadThumbnail(const std::string& id) const
{
    const auto it = _thumbnails.find(id);
    if (it != _thumbnails.end()) return it->second;
    std::shared_ptr<engine::Texture> thumbnail = Load(id, true);
    if (thumbnail) _thumbnails.emplace(id, thumbnail);
    return thumbnail;
}

std::optional<std::string> OwnPhotos::Add(std::span<const std::uint8_t> bytes, const std::string& fileName,
    engine::PhotoCrop crop, std::string& message)
{
    if (IsFull()) {
        message = "There are " + std::to_string(MAX_PHOTOS) + " photos already; remove one before adding " + fileName;
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::ImageData> picture =
        engine::ImportPhoto(bytes, PICTURE_WIDTH, PICTURE_HEIGHT, crop, {}, error);
    if (!picture) {
        message = fileName + " " + error;
        return std::nullopt;
    }
    const engine::ImageData thumbnail = engine::Resample(*picture, {0, 0, picture->Width, picture->Height},
        THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
    const std::string id = IdOf(_lastNumber + 1);
    std::string problem;
    // The picture first: a thumbnail is what makes a photo show, so a kill between the two
    // writes leaves an unlisted picture, never a listed photo without one.
    if (!WriteStored(id, false, engine::EncodeJpeg(*picture, JPEG_QUALITY), problem) ||
        !WriteStored(id, true, engine::EncodeJpeg(thumbnail, JPEG_QUALITY), problem)) {
        message = "Could not keep " + fileName + " (" + problem + ")";
        return std::nullopt;
    }
    ++_lastNumber;
    _ids.push_back(id);
    return id;
}

std::optional<std::string> OwnPhotos::AddFile(const std::filesystem::path& file, engine::PhotoCrop crop,
    std::string& message)
{
    const std::string name = file.filename().string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || !std::filesystem::is_regular_file(file, error)) {
        message = file.string() + " cannot be read" + (error ? " (" + error.message() + ")" : "");
        return std::nullopt;
    }
    const engine::PhotoLimits limits;
    if (size > limits.MaxFileBytes) {
        message = name + " is too large (" + std::to_string(size / (1024 * 1024)) + " MiB, at most " +
                  std::to_string(limits.MaxFileBytes / (1024 * 1024)) + ")";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        message = file.string() + " cannot be read";
        return std::nullopt;
    }
    return Add(bytes, name, crop, message);
}

void OwnPhotos::Remove(const std::string& id)
{
    const auto it = std::find(_ids.begin(), _ids.end(), id);
    if (it == _ids.end()) return;
    _ids.erase(it);
    _thumbnails.erase(id);
    _inMemory.erase(id);
    if (_store) {
        // The thumbnail first, so a kill in between leaves the photo unlisted.
        _store->Remove(FileOf(id, true));
        _store->Remove(FileOf(id, false));
    }
    for (const char* punch : ThumbnailView::PUNCHES) {
        PersistenceManager::Instance().DeleteStar(id, punch);
        SavedGames::Instance().Remove(id, punch);
    }
}
