#include "engine/assets/AssetArchive.h"

#include <algorithm>
#include <set>
#include <thread>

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

    std::unique_ptr<AssetArchive> archive(new AssetArchive());
    archive->_name = nameForMessages;
    archive->_limits = limits;
    archive->_manifest = std::move(*manifest);
    archive->_reader = std::move(reader);
    return archive;
}

AssetArchive::~AssetArchive() = default;

void AssetArchive::DecodeTexturesFor(const std::vector<const ArchiveManifest::SpriteEntry*>& sprites)
{
    struct Job {
        std::string Texture;
        std::string File;
        std::vector<std::uint8_t> Bytes;
        std::optional<ImageData> Image;
        std::string Error;
    };
    std::vector<Job> jobs;
    std::set<std::string> queued;
    for (const ArchiveManifest::SpriteEntry* s : sprites) {
        if (_textures.count(s->Texture) || !queued.insert(s->Texture).second) continue;
        const ArchiveManifest::TextureEntry* t = _manifest.FindTexture(s->Texture);
        if (!t) {
            Log::Warning("AssetArchive: '" + _name + "' lists no texture '" + s->Texture + "'");
            _textures[s->Texture] = nullptr;
            continue;
        }
        // libzip handles are not shared between threads: inflate here, decode in parallel.
        auto bytes = _reader->Find(t->File) ? _reader->Read(t->File) : std::nullopt;
        if (!bytes) {
            Log::Warning("AssetArchive: '" + _name + "' lacks texture file '" + t->File + "'");
            _textures[s->Texture] = nullptr;
            continue;
        }
        // Check the decoded size against the archive's budget before spending it.
        const auto header = ReadPngHeader(*bytes);
        const std::uint64_t need = header ? std::uint64_t(header->Width) * std::uint64_t(header->Height) * 4 : 0;
        if (header && _decodedBytes + need > _limits.MaxDecodedBytes) {
            Log::Warning("AssetArchive: '" + _name + "/" + t->File + "' would exceed the decoded size limit of " +
                std::to_string(_limits.MaxDecodedBytes) + " bytes");
            _textures[s->Texture] = nullptr;
            continue;
        }
        _decodedBytes += need;
        jobs.push_back(Job{t->Name, t->File, std::move(*bytes), std::nullopt, {}});
    }

    auto decode = [this](Job& job) { job.Image = DecodePngQuietly(job.Bytes, _limits, job.Error); };
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>(jobs.size(), std::min(hardware, 8u));
    if (workers <= 1) {
        for (Job& job : jobs) decode(job);
    } else {
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < workers; ++w) {
            threads.emplace_back([&jobs, &decode, w, workers] {
                for (std::size_t i = w; i < jobs.size(); i += workers) decode(jobs[i]);
            });
        }
        for (std::thread& t : threads) t.join();
    }

    for (Job& job : jobs) {
        if (!job.Image) {
            Log::Warning("AssetArchive: texture '" + _name + "/" + job.File + "' " + job.Error);
            _textures[job.Texture] = nullptr;
            continue;
        }
        // The archive's bytes go after loading; the texture keeps its PNG (a small share of the
        // decoded size) to decode again should the GPU lose the picture.
        auto png = std::make_shared<const std::vector<std::uint8_t>>(std::move(job.Bytes));
        _textures[job.Texture] = std::make_shared<Texture>(job.Texture, std::move(*job.Image),
            [png, limits = _limits, name = _name + "/" + job.File] { return DecodePng(*png, limits, name); });
    }
}

Sprite AssetArchive::MakeSprite(const ArchiveManifest::SpriteEntry& entry)
{
    std::shared_ptr<Texture> texture;
    const auto found = _textures.find(entry.Texture);
    if (found != _textures.end()) texture = found->second;
    if (texture) {
        const SpriteRect& r = entry.Rect;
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
    std::vector<const ArchiveManifest::SpriteEntry*> members;
    for (const auto& atlas : _manifest.Atlases) {
        for (const std::string& name : atlas.Sprites) members.push_back(byName.at(name));
    }
    DecodeAllTextures();
    for (const auto& atlas : _manifest.Atlases) {
        std::vector<Sprite> sprites;
        sprites.reserve(atlas.Sprites.size());
        for (const std::string& name : atlas.Sprites) sprites.push_back(MakeSprite(*byName.at(name)));
        result.emplace_back(atlas.Name, std::move(sprites));
    }
    return result;
}

void AssetArchive::DecodeAllTextures()
{
    // The loader takes the loose sprites and then the atlases; decoding every texture in
    // one parallel pass at the first call keeps the big atlas from waiting for the rest.
    std::vector<const ArchiveManifest::SpriteEntry*> all;
    all.reserve(_manifest.Sprites.size());
    for (const auto& s : _manifest.Sprites) all.push_back(&s);
    DecodeTexturesFor(all);
}

void AssetArchive::Unload()
{
    _reader.reset();
    _textures.clear();
}

} // namespace engine
