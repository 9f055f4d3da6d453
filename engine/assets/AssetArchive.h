#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ArchiveManifest.h"
#include "engine/assets/AssetLimits.h"
#include "engine/core/WorkQueue.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

class Texture;
class ZipReader;

// A packaged asset archive read from memory: a ZIP holding "manifest.json" and the PNG
// textures it names, never extracted to disk. Sprites and atlases come out with their
// textures decoded once and shared; Unload() drops the archive's bytes while everything
// already handed out stays alive. The textures decode either as jobs of a work queue
// (StartDecoding, then poll IsDecoded() once a frame) or on the caller at the first load.
class AssetArchive {
public:
    // None and a warning naming `nameForMessages` when the bytes are no safe archive or
    // carry no valid manifest.
    static std::unique_ptr<AssetArchive> Open(std::vector<std::uint8_t> bytes, const AssetLimits& limits = {},
        const std::string& nameForMessages = "archive");
    ~AssetArchive();
    AssetArchive(const AssetArchive&) = delete;
    AssetArchive& operator=(const AssetArchive&) = delete;

    const std::string& Name() const { return _name; }
    const ArchiveManifest& Manifest() const { return _manifest; }

    // Queues one decoding job per texture (once); the files are inflated here, since the
    // archive's reader is not shared between threads. The queue must outlive the archive or
    // its Unload().
    void StartDecoding(WorkQueue& queue);
    // True once every texture has been decoded or has failed (at the start of the frame after
    // the last job ended); false before StartDecoding.
    bool IsDecoded() const { return _started && _decodesLeft == 0; }

    // Every sprite that belongs to no atlas, in manifest order (atlas members come out
    // through their atlas only, so a packed archive gives each sprite once). A sprite
    // whose texture is missing, unreadable or too small for its rect comes out without a
    // texture, after a warning naming the file.
    std::vector<Sprite> LoadAllSprites();
    // Every atlas in manifest order, holding its sprites in the atlas's order.
    std::vector<SpriteAtlas> LoadAllAtlases();

    // Drops the archive's bytes, the texture cache and the decoding jobs still queued;
    // loading afterwards gives nothing.
    void Unload();
    bool IsUnloaded() const { return _reader == nullptr; }

private:
    struct Decode;

    AssetArchive() = default;
    // The texture files still to decode, read and checked against the decoded-size budget;
    // textures that cannot be read are marked failed (warned once).
    std::vector<std::shared_ptr<Decode>> PrepareDecodes();
    // Hands a finished decode's texture to the cache (or warns); on the archive's thread.
    void Finish(Decode& decode);
    // Every texture decoded: waits for the queued jobs, or decodes here when none were queued.
    void DecodeAllTextures();
    void CancelDecoding();
    Sprite MakeSprite(const ArchiveManifest::SpriteEntry& entry);

    std::string _name;
    AssetLimits _limits;
    ArchiveManifest _manifest;
    std::unique_ptr<ZipReader> _reader;
    // Texture name -> decoded texture; a null entry marks one that failed (warned once).
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::uint64_t _decodedBytes = 0;
    bool _started = false;
    std::size_t _decodesLeft = 0;
    WorkQueue* _queue = nullptr;
    std::vector<WorkQueue::JobId> _jobs;
};

} // namespace engine
