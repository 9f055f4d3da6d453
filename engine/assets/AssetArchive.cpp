/*
 * Opens a zip archive with a manifest and turns its PNG files into textures, sprites and atlases.
 * Textures are decoded once, either as queued jobs through StartDecoding or on the spot when
 * sprites or atlases are first loaded. Both ways go through PrepareDecodes, Decode::Run and
 * Finish, which fills the texture cache that MakeSprite reads. A null cache entry records a
 * texture that failed, so its sprites load without one. Unload cancels pending jobs, then drops
 * the reader and the cache.
 */
#include "engine/assets/AssetArchive.h"

#include <algorithm>
#include <set>

#include "engine/assets/ImageData.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/ZipReader.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

std::unique_ptr<AssetArchive> AssetArchive::Open(std::vector<std::uint8_t> bytes, const AssetLimits& limits,
    const std::string& nameForMessages)
{
    std::unique_ptr<ZipReader> reader = ZipReader::Open(std::move(bytes), limits, nameForMessages);
    if (!reader) {
        Log::Warning("AssetArchive: could not open '" + nameForMessages + "'");
        return nullptr;
    }
    if (!reader->Find(ArchiveManifest::FILE_NAME)) {
        Log::Warning("AssetArchive: '" + nameForMessages + "' has no " + ArchiveManifest::FILE_NAME);
        return nullptr;
    }
    const auto manifestBytes = reader->Read(ArchiveManifest::FILE_NAME);
    if (!manifestBytes) {
        Log::Warning("AssetArchive: could not read the manifest of '" + nameForMessages + "'");
        return nullptr;
    }
    const std::string text(manifestBytes->begin(), manifestBytes->end());
    const auto document = JsonFile::Parse(text, nameForMessages + "/" + ArchiveManifest::FILE_NAME);
    if (!document) return nullptr;
    std::optional<ArchiveManifest> manifest = ArchiveManifest::Parse(*document, nameForMessages);
    if (!manifest) return nullptr;

    // Created only after the zip and its manifest have passed, so the caller gets either null or
    // an archive ready for loading.
    std::unique_ptr<AssetArchive> archive(new AssetArchive());
    archive->_name = nameForMessages;
    archive->_limits = limits;
    archive->_manifest = std::move(*manifest);
    archive->_reader = std::move(reader);
    return archive;
}

// One texture on its way from the archive to the cache; a decoding job fills Image or Error.
struct AssetArchive::Decode {
    std::string Texture;
    std::string File;
    std::vector<std::uint8_t> Bytes;
    AssetLimits Limits;
    std::optional<ImageData> Image;
    std::string Error;

    // Works on this struct's own members alone and leaves the error as text, so it can run on a
    // worker thread; Finish does the logging and touches the archive.
    void Run() { Image = DecodePngQuietly(Bytes, Limits, Error); }
};

// Queued hand-overs capture the archive's address, so they must be cancelled before it goes.
AssetArchive::~AssetArchive() { CancelDecoding(); }

std::vector<std::shared_ptr<AssetArchive::Decode>> AssetArchive::PrepareDecodes()
{
    std::vector<std::shared_ptr<Decode>> decodes;
    std::set<std::string> queued;
    // Walks the sprites and not the texture list, so a texture that no sprite uses is never read
    // or decoded.
    for (const ArchiveManifest::SpriteEntry& s : _manifest.Sprites) {
        // Skips textures already in the cache, failed ones included, and those queued by an
        // earlier sprite: ten sprites on one sheet give one decode.
        if (_textures.count(s.Texture) || !queued.insert(s.Texture).second) continue;
        const ArchiveManifest::TextureEntry* t = _manifest.FindTexture(s.Texture);
        if (!t) {
            Log::Warning("AssetArchive: '" + _name + "' lists no texture '" + s.Texture + "'");
            _textures[s.Texture] = nullptr;
            continue;
        }
        auto bytes = _reader->Find(t->File) ? _reader->Read(t->File) : std::nullopt;
        if (!bytes) {
            Log::Warning("AssetArchive: '" + _name + "' lacks texture file '" + t->File + "'");
            _textures[s.Texture] = nullptr;
            continue;
        }
        // Check the decoded size against the archive's budget before spending it.
        const auto header = ReadPngHeader(*bytes);
        // Four bytes per pixel, widened before multiplying: 65536 by 65536 needs 17179869184
        // bytes, which 32 bits cannot hold. When the header cannot be read the size counts as 0
        // and the decode itself decides.
        const std::uint64_t need = header ? std::uint64_t(header->Width) * std::uint64_t(header->Height) * 4 : 0;
        if (header && _decodedBytes + need > _limits.MaxDecodedBytes) {
            Log::Warning("AssetArchive: '" + _name + "/" + t->File + "' would exceed the decoded size limit of " +
                std::to_string(_limits.MaxDecodedBytes) + " bytes");
            _textures[s.Texture] = nullptr;
            continue;
        }
        // Added now because the decodes run later; otherwise each texture would be measured
        // against the same old total and together they could pass the limit.
        _decodedBytes += need;
        auto decode = std::make_shared<Decode>();
        decode->Texture = t->Name;
        decode->File = t->File;
        // The job owns its bytes, so it does not need the reader, which Unload may free in the
        // meantime.
        decode->Bytes = std::move(*bytes);
        decode->Limits = _limits;
        decodes.push_back(std::move(decode));
    }
    return decodes;
}

void AssetArchive::Finish(Decode& decode)
{
    // The direct path in DecodeAllTextures never sets this count, so the test keeps it from going
    // below zero there.
    if (_decodesLeft > 0) --_decodesLeft;
    if (!decode.Image) {
        Log::Warning("AssetArchive: texture '" + _name + "/" + decode.File + "' " + decode.Error);
        _textures[decode.Texture] = nullptr;
        return;
    }
    // The archive's bytes go after loading; the texture keeps its PNG (a small share of the
    // decoded size) to decode again should the GPU lose the picture.
    auto png = std::make_shared<const std::vector<std::uint8_t>>(std::move(decode.Bytes));
    // The reload function captures copies and a shared pointer to the PNG, not the archive, so it
    // still works after the archive is gone.
    _textures[decode.Texture] = std::make_shared<Texture>(decode.Texture, std::move(*decode.Image),
        [png, limits = _limits, name = _name + "/" + decode.File] { return DecodePng(*png, limits, name); });
    decode.Image.reset();
}

void AssetArchive::StartDecoding(WorkQueue& queue)
{
    if (_started || IsUnloaded()) return;
    _started = true;
    _queue = &queue;
    std::vector<std::shared_ptr<Decode>> decodes = PrepareDecodes();
    // Set before the first job is submitted, so a hand-over always counts down from the full
    // number.
    _decodesLeft = decodes.size();
    // One job per texture, so a pool decodes several at once and the main-thread queue spreads
    // them over frames.
    for (std::shared_ptr<Decode>& decode : decodes) {
        // Both functions share the Decode, which keeps it alive until the queue has let go of the
        // two. The second also uses `this`, so the ids are kept for cancelling.
        _jobs.push_back(queue.Submit([decode] { decode->Run(); }, [this, decode] { Finish(*decode); }));
    }
}

void AssetArchive::DecodeAllTextures()
{
    // After a direct decode the job list is empty, so a later call passes through here without
    // touching the queue pointer, which may be null.
    if (_started) {
        // Each wait runs the job's hand-over to the cache; jobs handed over already pass.
        for (const WorkQueue::JobId id : _jobs) _queue->Wait(id);
        _jobs.clear();
        return;
    }
    _started = true;
    for (const std::shared_ptr<Decode>& decode : PrepareDecodes()) {
        decode->Run();
        Finish(*decode);
    }
}

void AssetArchive::CancelDecoding()
{
    // The queue is null when StartDecoding never ran its course, and then there are no jobs
    // either.
    if (_queue) {
        for (const WorkQueue::JobId id : _jobs) _queue->Cancel(id);
    }
    _jobs.clear();
    _decodesLeft = 0;
}

Sprite AssetArchive::MakeSprite(const ArchiveManifest::SpriteEntry& entry)
{
    std::shared_ptr<Texture> texture;
    const auto found = _textures.find(entry.Texture);
    // A texture missing from the cache and one stored as null end the same way, as a sprite
    // without a texture.
    if (found != _textures.end()) texture = found->second;
    if (texture) {
        const SpriteRect& r = entry.Rect;
        // On a texture 128 wide, x 96 with width 32 ends at 128 and fits; x 100 ends at 132 and
        // does not. Only this sprite loses the texture; the cached one still serves the others.
        if (r.X + r.Width > float(texture->Width()) || r.Y + r.Height > float(texture->Height())) {
            Log::Warning("AssetArchive: sprite '" + entry.Name + "' of '" + _name + "' reaches outside texture '" +
                entry.Texture + "'");
            texture = nullptr;
        }
    }
    return Sprite(entry.Name, std::move(texture), entry.Rect, entry.Pivot, entry.PixelsPerUnit);
}

std::vector<Sprite> AssetArchive::LoadAllSprites()
{
    std::vector<Sprite> result;
    if (IsUnloaded()) {
        Log::Warning("AssetArchive: '" + _name + "' is already unloaded");
        return result;
    }
    std::set<std::string> inAtlas;
    // Sprites named by an atlas are left out here and come from LoadAllAtlases: with a, b and c
    // listed and b in an atlas, this returns a and c in manifest order.
    for (const auto& atlas : _manifest.Atlases) inAtlas.insert(atlas.Sprites.begin(), atlas.Sprites.end());
    std::vector<const ArchiveManifest::SpriteEntry*> loose;
    for (const auto& s : _manifest.Sprites) {
        if (!inAtlas.count(s.Name)) loose.push_back(&s);
    }
    DecodeAllTextures();
    result.reserve(loose.size());
    for (const auto* s : loose) result.push_back(MakeSprite(*s));
    return result;
}

std::vector<SpriteAtlas> AssetArchive::LoadAllAtlases()
{
    std::vector<SpriteAtlas> result;
    if (IsUnloaded()) {
        Log::Warning("AssetArchive: '" + _name + "' is already unloaded");
        return result;
    }
    std::map<std::string, const ArchiveManifest::SpriteEntry*> byName;
    for (const auto& s : _manifest.Sprites) byName[s.Name] = &s;
    DecodeAllTextures();
    for (const auto& atlas : _manifest.Atlases) {
        std::vector<Sprite> sprites;
        sprites.reserve(atlas.Sprites.size());
        // The lookup cannot miss, because Parse refuses atlases with unknown sprites. A sprite in
        // two atlases is made twice, from the same cached texture.
        for (const std::string& name : atlas.Sprites) sprites.push_back(MakeSprite(*byName.at(name)));
        result.emplace_back(atlas.Name, std::move(sprites));
    }
    return result;
}

void AssetArchive::Unload()
{
    // Cancelled first, so that no late hand-over puts a texture back into the cleared cache.
    CancelDecoding();
    _reader.reset();
    // Gives up only the cache's share of each texture; one that is still held elsewhere stays
    // alive.
    _textures.clear();
}

} // namespace engine
