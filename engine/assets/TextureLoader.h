#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorkQueue.h"
#include "engine/render/Sprite.h"

namespace engine {

class Texture;

// Loads PNG resources (paths as for Resources) with their pixels decoded in the background. A
// texture comes back at once with its size from the file's header and no pixels yet (drawn as
// nothing); its decoding job goes to the work queue when the frame that asked for it has been
// shown, so a frame that builds a screen is not slowed by decoding the pictures of others; the
// pixels join the texture at the start of the frame after the job has ended, or at once when a
// screen about to show it waits for it. The queue must outlive the loader.
//
// At most DECODED_BYTES_IN_FLIGHT of decoded pixels wait for their hand-over at once (beyond a
// single larger picture): the pictures of a whole scene decode a few at a time instead of all
// in one go, and each goes to the GPU as it is handed over, so their pixels are never all held.
class TextureLoader {
public:
    static constexpr std::size_t DECODED_BYTES_IN_FLIGHT = std::size_t(16) << 20;

    explicit TextureLoader(WorkQueue& queue);
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // None when the file is missing (no message, as Resources) or fails the checks made before
    // decoding (no PNG, too large, chunks past its end: a warning naming it); a picture that
    // fails to decode later keeps no pixels, with a warning naming it.
    std::shared_ptr<Texture> Load(std::string_view path);
    // A sprite over the whole texture, pivot in the centre.
    std::optional<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 100.0f);
    // As Load, but decoded only when this texture is needed itself (waited for, queued by
    // Queue, or about to be drawn), whatever else is decoded: the pictures of a dialog that
    // may never open take neither time nor memory until it does.
    std::shared_ptr<Texture> LoadOnDemand(std::string_view path);
    std::optional<Sprite> LoadSpriteOnDemand(std::string_view path, float pixelsPerUnit = 100.0f);
    // Queues the decode of a texture loaded on demand now (several then decode at once before
    // they are waited for); nothing for any other texture.
    void Queue(const Texture& texture);
    // Starts decoding now; the next Load of the path takes this texture (once).
    void Prefetch(std::string_view path);
    // A texture of the path made elsewhere (a picture the screen before showed too): the next
    // Load of the path takes it (once) instead of decoding the file again.
    void Keep(std::string_view path, std::shared_ptr<Texture> texture);
    // Makes again, in the background, the pixels of a texture whose copies have gone
    // (Texture::PixelsGone: its screen was not shown for a while), from its pixel source; Wait
    // waits for them. Nothing for any other texture.
    void Refill(const std::shared_ptr<Texture>& texture);

    // Queues the decodes asked for since the last call; the engine calls it after each frame.
    // Nothing while requests are held back.
    void SubmitRequested();
    // From now on requests are held back rather than queued after their frame, until one of
    // them is needed (waited for, or about to be drawn): then every one held goes to the queue at
    // once. A start that builds every screen but shows only the title (whose pictures were
    // prefetched) so decodes nothing else until another screen opens.
    void HoldBackUntilNeeded();
    bool HoldingBack() const { return _holdingBack; }
    // The texture is about to be drawn: if it is held back, the held requests go to the queue.
    void Need(const Texture& texture);
    // True while the texture waits for its pixels from this loader.
    bool IsLoading(const Texture& texture) const;
    // True for a texture loaded on demand that nothing has needed yet (no decode queued).
    bool WaitsForNeed(const Texture& texture) const;
    // Until the texture has its pixels (or has failed); a decode not yet run runs now, here.
    void Wait(const Texture& texture);
    // Until every texture asked for has its pixels, but those loaded on demand and not needed.
    void WaitAll();
    // Textures still waiting for their pixels.
    std::size_t Loading() const { return _loads.size(); }
    // The most decoded bytes that have waited for their hand-over at once so far.
    std::size_t MostBytesInFlight() const { return _mostInFlight; }

private:
    struct Decode;

    std::shared_ptr<Decode> Start(std::string_view path);
    std::optional<Sprite> WholeSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit) const;
    void Submit(const std::shared_ptr<Decode>& decode);
    void Deliver(Decode& decode);
    void StopHoldingBack();

    WorkQueue& _queue;
    // Every texture waiting for its pixels, by texture; the ones not yet handed to the queue
    // in the order they were asked for.
    std::map<const Texture*, std::shared_ptr<Decode>> _loads;
    std::vector<std::shared_ptr<Decode>> _requested;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _prefetched;
    bool _holdingBack = false;
    // Decoded bytes of the jobs handed to the queue and not yet handed over.
    std::size_t _inFlight = 0;
    std::size_t _mostInFlight = 0;
};

} // namespace engine
