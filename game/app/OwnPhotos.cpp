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
#include <cmath>
#include <fstream>
#include <string_view>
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

// The stored file's bytes, or none with the reason in `problem`. Any thread: the store
// serialises its own calls.
std::optional<std::vector<std::uint8_t>> ReadFromStore(engine::IPrivateStore& store, const std::string& file,
    std::string& problem)
{
    std::vector<std::uint8_t> bytes;
    const auto result = store.Load(
        file,
        [&bytes](const std::string& text, std::string&) {
            bytes.assign(text.begin(), text.end());
            return true;
        },
        MAX_STORED_BYTES);
    if (result.Result != engine::IPrivateStore::Outcome::Loaded &&
        result.Result != engine::IPrivateStore::Outcome::LoadedBackup) {
        problem = "could not read " + store.Where(file) + (result.FileProblem.empty() ? "" : " (" + result.FileProblem + ")");
        return std::nullopt;
    }
    return bytes;
}

// A stored picture decoded, refused unless it has the size the photos are stored at.
std::optional<engine::ImageData> DecodeStored(const std::vector<std::uint8_t>& bytes, int width, int height,
    std::string& error)
{
    std::optional<engine::JpegPicture> picture = engine::DecodeJpeg(bytes, {}, 0, 0, error);
    if (!picture) return std::nullopt;
    if (picture->Image.Width != width || picture->Image.Height != height) {
        error = "has the wrong size (" + std::to_string(picture->Image.Width) + "x" +
                std::to_string(picture->Image.Height) + ")";
        return std::nullopt;
    }
    return std::move(picture->Image);
}

// A texture of decoded pixels that keeps the stored JPEG (a few hundred kilobytes), so the
// renderer can let the pixels go once the GPU holds them and decode them again if the GPU
// loses them.
std::shared_ptr<engine::Texture> MakeTexture(const std::string& id, engine::ImageData image,
    std::vector<std::uint8_t> bytes, std::string where)
{
    const int width = image.Width;
    const int height = image.Height;
    auto decode = [bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), where = std::move(where),
                      width, height]() -> std::optional<engine::ImageData> {
        std::string error;
        std::optional<engine::ImageData> image = DecodeStored(*bytes, width, height, error);
        if (!image) engine::Log::Warning("OwnPhotos: " + where + " " + error);
        return image;
    };
    return std::make_shared<engine::Texture>(id, std::move(image), std::move(decode));
}

// The chosen file's bytes, after its size is checked against the photo budget; none with a
// message naming the file.
std::optional<std::vector<std::uint8_t>> ReadChosenFile(const std::filesystem::path& file, std::string& message)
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
    return bytes;
}

} // namespace

OwnPhotos& OwnPhotos::Instance()
{
    (void)REGISTERED;
    static OwnPhotos instance;
    return instance;
}

void OwnPhotos::Reset()
{
    Instance().UseMemoryOnly();
    Instance().SetWorkQueue(nullptr);
}

bool OwnPhotos::IsPhoto(const std::string& motif) { return NumberOf(motif) > 0; }

// One adding step's work and outcome, filled by its job and read by its continuation.
struct OwnPhotos::Step {
    std::uint64_t Generation = 0;
    std::string FileName;
    std::string Message;
    // Reading: the chosen file (or its bytes), then the draft.
    std::filesystem::path File;
    std::vector<std::uint8_t> Bytes;
    std::shared_ptr<PhotoDraft> Draft;
    // Keeping: the draft and its crop, then the stored files.
    std::shared_ptr<const PhotoDraft> Source;
    engine::PhotoCrop Crop;
    std::string Id;
    std::shared_ptr<engine::IPrivateStore> Store;
    std::string PictureFile;
    std::string ThumbnailFile;
    Files Encoded;
    engine::ImageData ThumbnailImage;
};

struct OwnPhotos::Check {
    std::uint64_t Generation = 0;
    std::string Id;
    std::shared_ptr<engine::IPrivateStore> Store;
    std::string File;
    std::vector<std::uint8_t> Bytes;
    std::optional<engine::ImageData> Image;
    std::string Problem;
    engine::WorkQueue::JobId Job = 0;
    bool Done = false;
};

void OwnPhotos::UseMemoryOnly()
{
    ++_generation;
    _store.reset();
    _folder.clear();
    _ids.clear();
    _thumbnails.clear();
    _inMemory.clear();
    _lastNumber = 0;
    // Work under way finishes unheard: its outcome belongs to the photos before.
    _job = 0;
    _checks.clear();
}

std::string OwnPhotos::FileOf(const std::string& id, bool thumbnail) const
{
    return _folder + "/" + id + (thumbnail ? THUMBNAIL_SUFFIX : "") + EXTENSION;
}

std::string OwnPhotos::WhereIs(const std::string& id, bool thumbnail) const
{
    const std::string file = FileOf(id, thumbnail);
    return _store ? _store->Where(file) : file;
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
    // A photo is shown by its thumbnail: each is read and decoded off the frame, and the ones
    // that cannot be read are left out, their files kept for a grown-up to rescue.
    for (int number : numbers) {
        auto check = std::make_shared<Check>();
        check->Generation = _generation;
        check->Id = IdOf(number);
        check->Store = _store;
        check->File = FileOf(check->Id, true);
        _checks.push_back(check);
    }
    const std::vector<std::shared_ptr<Check>> checks = _checks;
    for (const std::shared_ptr<Check>& check : checks) {
        auto job = [check] {
            std::optional<std::vector<std::uint8_t>> bytes = ReadFromStore(*check->Store, check->File, check->Problem);
            if (!bytes) return;
            std::string error;
            check->Image = DecodeStored(*bytes, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, error);
            if (!check->Image) check->Problem = check->Store->Where(check->File) + " " + error;
            check->Bytes = std::move(*bytes);
        };
        auto then = [this, check] { CheckDone(*check); };
        if (_queue) {
            check->Job = _queue->Submit(std::move(job), std::move(then));
        } else {
            job();
            then();
        }
    }
    return true;
}

void OwnPhotos::CheckDone(Check& check)
{
    if (check.Generation != _generation || check.Done) return;
    check.Done = true;
    if (check.Image) {
        _thumbnails[check.Id] = MakeTexture(check.Id, std::move(*check.Image), std::move(check.Bytes), _store->Where(check.File));
    } else {
        engine::Log::Warning("OwnPhotos: " + check.Problem);
    }
    check.Image.reset();
    if (!std::all_of(_checks.begin(), _checks.end(), [](const auto& c) { return c->Done; })) return;
    // Every check is in: the photos are listed in their order, whichever check ended first.
    const std::vector<std::shared_ptr<Check>> checks = std::move(_checks);
    _checks.clear();
    for (const std::shared_ptr<Check>& c : checks) {
        if (!_thumbnails.count(c->Id)) continue;
        if (_ids.size() == MAX_PHOTOS) {
            _thumbnails.erase(c->Id);
            engine::Log::Warning("OwnPhotos: more than " + std::to_string(MAX_PHOTOS) + " photos; " +
                                 WhereIs(c->Id, false) + " is not shown");
            continue;
        }
        _ids.push_back(c->Id);
    }
}

void OwnPhotos::WaitUntilOpen()
{
    while (!_checks.empty()) {
        const auto waiting = std::find_if(_checks.begin(), _checks.end(), [](const auto& c) { return !c->Done; });
        if (waiting == _checks.end() || !_queue) return;
        const std::shared_ptr<Check> check = *waiting;
        _queue->Wait(check->Job);
        // Should the queue have dropped it, its outcome is that it could not be read.
        if (!check->Done) CheckDone(*check);
    }
}

std::optional<std::vector<std::uint8_t>> OwnPhotos::ReadStored(const std::string& id, bool thumbnail) const
{
    if (!_store) {
        const auto it = _inMemory.find(id);
        if (it == _inMemory.end()) return std::nullopt;
        return thumbnail ? it->second.Thumbnail : it->second.Picture;
    }
    std::string problem;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFromStore(*_store, FileOf(id, thumbnail), problem);
    if (!bytes) engine::Log::Warning("OwnPhotos: " + problem);
    return bytes;
}

std::shared_ptr<engine::Texture> OwnPhotos::Load(const std::string& id, bool thumbnail) const
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadStored(id, thumbnail);
    if (!bytes) return nullptr;
    std::string error;
    std::optional<engine::ImageData> image = DecodeStored(*bytes, thumbnail ? THUMBNAIL_WIDTH : PICTURE_WIDTH,
        thumbnail ? THUMBNAIL_HEIGHT : PICTURE_HEIGHT, error);
    if (!image) {
        engine::Log::Warning("OwnPhotos: " + WhereIs(id, thumbnail) + " " + error);
        return nullptr;
    }
    return MakeTexture(id, std::move(*image), std::move(*bytes), WhereIs(id, thumbnail));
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

void OwnPhotos::Run(std::function<void()> job, std::function<void()> then)
{
    if (!_queue) {
        job();
        then();
        return;
    }
    // The identifier is known before the continuation can run: it runs on this thread.
    _job = _queue->Submit(std::move(job), std::move(then));
}

bool OwnPhotos::StartReading(std::filesystem::path file, DraftReady ready)
{
    if (IsBusy()) return false;
    auto step = std::make_shared<Step>();
    step->FileName = file.filename().string();
    step->File = std::move(file);
    Read(std::move(step), std::move(ready));
    return true;
}

bool OwnPhotos::StartReading(std::vector<std::uint8_t> bytes, std::string fileName, DraftReady ready)
{
    if (IsBusy()) return false;
    // The bytes stand in for the file.
    auto step = std::make_shared<Step>();
    step->FileName = std::move(fileName);
    step->Bytes = std::move(bytes);
    Read(std::move(step), std::move(ready));
    return true;
}

void OwnPhotos::Read(std::shared_ptr<Step> step, DraftReady ready)
{
    step->Generation = _generation;
    Run(
        [step] {
            if (!step->File.empty()) {
                std::optional<std::vector<std::uint8_t>> bytes = ReadChosenFile(step->File, step->Message);
                if (!bytes) return;
                step->Bytes = std::move(*bytes);
            }
            std::string error;
            std::optional<engine::ImageData> upright =
                engine::DecodePhoto(step->Bytes, PICTURE_WIDTH, PICTURE_HEIGHT, {}, error);
            std::vector<std::uint8_t>().swap(step->Bytes);
            if (!upright) {
                step->Message = step->FileName + " " + error;
                return;
            }
            const float shrink = std::min(1.0f, float(PhotoDraft::PREVIEW_SIDE) / float(std::max(upright->Width, upright->Height)));
            const int previewWidth = std::max(1, int(std::lround(float(upright->Width) * shrink)));
            const int previewHeight = std::max(1, int(std::lround(float(upright->Height) * shrink)));
            engine::ImageData preview = shrink < 1.0f
                ? engine::Resample(*upright, {0, 0, upright->Width, upright->Height}, previewWidth, previewHeight)
                : *upright;
            step->Draft = std::make_shared<PhotoDraft>(PhotoDraft{step->FileName, std::move(*upright), std::move(preview)});
        },
        [this, step, ready = std::move(ready)] {
            if (step->Generation != _generation) return;
            _job = 0;
            if (ready) ready(std::move(step->Draft), step->Message);
        });
}

bool OwnPhotos::StartKeeping(std::shared_ptr<const PhotoDraft> draft, engine::PhotoCrop crop, Added added)
{
    if (IsBusy() || !draft) return false;
    // A photo found at start-up takes its place first, so the new one's number follows it.
    WaitUntilOpen();
    auto step = std::make_shared<Step>();
    step->Generation = _generation;
    step->FileName = draft->FileName;
    step->Source = std::move(draft);
    step->Crop = crop;
    step->Id = IdOf(_lastNumber + 1);
    step->Store = _store;
    step->PictureFile = FileOf(step->Id, false);
    step->ThumbnailFile = FileOf(step->Id, true);
    if (IsFull()) step->Message = "There are " + std::to_string(MAX_PHOTOS) + " photos already; remove one before adding " + step->FileName;
    Run(
        [step] {
            if (!step->Message.empty()) return;
            const engine::ImageData picture = engine::CutPhoto(step->Source->Upright, PICTURE_WIDTH, PICTURE_HEIGHT, step->Crop);
            step->Source.reset();
            step->ThumbnailImage =
                engine::Resample(picture, {0, 0, picture.Width, picture.Height}, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT);
            step->Encoded.Picture = engine::EncodeJpeg(picture, JPEG_QUALITY);
            step->Encoded.Thumbnail = engine::EncodeJpeg(step->ThumbnailImage, JPEG_QUALITY);
            if (!step->Store) return;
            // The picture first: a thumbnail is what makes a photo show, so a kill between the
            // two writes leaves an unlisted picture, never a listed photo without one.
            std::string problem;
            const auto text = [](const std::vector<std::uint8_t>& bytes) {
                return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            };
            if (!step->Store->Write(step->PictureFile, text(step->Encoded.Picture), problem) ||
                !step->Store->Write(step->ThumbnailFile, text(step->Encoded.Thumbnail), problem))
                step->Message = "Could not keep " + step->FileName + " (" + problem + ")";
        },
        [this, step, added = std::move(added)] {
            if (step->Generation != _generation) return;
            _job = 0;
            if (step->Message.empty()) Keep(*step);
            if (added) added(step->Message.empty() ? std::optional<std::string>(step->Id) : std::nullopt, step->Message);
        });
    return true;
}

void OwnPhotos::Keep(Step& step)
{
    if (!_store) _inMemory[step.Id] = step.Encoded;
    _lastNumber = std::max(_lastNumber, NumberOf(step.Id));
    _ids.push_back(step.Id);
    // The gallery gets the thumbnail from its pixels at hand, with no decode in its frame.
    _thumbnails[step.Id] = MakeTexture(step.Id, std::move(step.ThumbnailImage), std::move(step.Encoded.Thumbnail),
        WhereIs(step.Id, true));
}

void OwnPhotos::FinishStep()
{
    while (_queue && _job != 0) {
        const engine::WorkQueue::JobId job = _job;
        _queue->Wait(job);
        // A queue that dropped the job never hands its outcome over.
        if (_job == job) _job = 0;
    }
}

std::optional<std::string> OwnPhotos::Add(std::span<const std::uint8_t> bytes, const std::string& fileName,
    engine::PhotoCrop crop, std::string& message)
{
    FinishStep();
    std::optional<std::string> added;
    message.clear();
    StartReading(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), fileName,
        [this, crop, &added, &message](std::shared_ptr<PhotoDraft> draft, const std::string& problem) {
            message = problem;
            if (!draft) return;
            StartKeeping(std::move(draft), crop, [&added, &message](const std::optional<std::string>& id, const std::string& problem) {
                added = id;
                message = problem;
            });
        });
    // The reading step, then the keeping step it started.
    FinishStep();
    FinishStep();
    return added;
}

std::optional<std::string> OwnPhotos::AddFile(const std::filesystem::path& file, engine::PhotoCrop crop,
    std::string& message)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadChosenFile(file, message);
    if (!bytes) return std::nullopt;
    return Add(*bytes, file.filename().string(), crop, message);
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
