#include "engine/assets/TextureLoader.h"

#include "engine/assets/ImageData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <utility>

namespace engine {

// One texture on its way to its pixels; the job fills Image or Error, the frame loop hands
// them over.
struct TextureLoader::Decode {
    std::shared_ptr<Texture> Target;
    std::string File;
    std::vector<std::uint8_t> Bytes;
    AssetLimits Limits;
    // Set for a refill: the texture's own way to make its pixels, instead of File's bytes.
    Texture::PixelSource Source;
    std::optional<ImageData> Image;
    std::string Error;
    WorkQueue::JobId Job = 0;
    // Queued only when this texture is needed (LoadOnDemand).
    bool OnDemand = false;

    std::size_t PixelBytes() const { return std::size_t(Target->Width()) * std::size_t(Target->Height()) * 4; }

    void Run()
    {
        if (Source) {
            Image = Source(); // warns itself, naming the file, when it fails
            return;
        }
        Image = DecodePngQuietly(Bytes, Limits, Error);
        std::vector<std::uint8_t>().swap(Bytes);
    }
};

TextureLoader::TextureLoader(WorkQueue& queue) : _queue(queue) {}

TextureLoader::~TextureLoader()
{
    for (auto& [texture, decode] : _loads) {
        if (decode->Job != 0) _queue.Cancel(decode->Job);
    }
}

std::shared_ptr<TextureLoader::Decode> TextureLoader::Start(std::string_view path)
{
    const std::optional<std::string> file = Resources::FullPath(path, Resources::TextureExtensions());
    if (!file) return nullptr;
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(*file, Resources::Limits().MaxFileBytes, &error);
    if (!bytes) {
        Log::Warning("TextureLoader: could not read '" + *file + "': " + error);
        return nullptr;
    }
    // The size is known from the header at once, so layout and sprites need not wait; a file
    // the checks before decoding refuse is refused here, as a decode at once would be.
    const std::optional<PngHeader> header = CheckPng(*bytes, Resources::Limits(), error);
    if (!header) {
        Log::Warning("TextureLoader: '" + *file + "' " + error);
        return nullptr;
    }
    const std::size_t slash = path.rfind('/');
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto decode = std::make_shared<Decode>();
    decode->Target = std::make_shared<Texture>(name, header->Width, header->Height);
    decode->File = *file;
    decode->Bytes = std::move(*bytes);
    decode->Limits = Resources::Limits();
    _loads[decode->Target.get()] = decode;
    return decode;
}

std::shared_ptr<Texture> TextureLoader::Load(std::string_view path)
{
    if (const auto found = _prefetched.find(path); found != _prefetched.end()) {
        std::shared_ptr<Texture> texture = std::move(found->second);
        _prefetched.erase(found);
        return texture;
    }
    std::shared_ptr<Decode> decode = Start(path);
    if (!decode) return nullptr;
    _requested.push_back(decode);
    return decode->Target;
}

std::shared_ptr<Texture> TextureLoader::LoadOnDemand(std::string_view path)
{
    std::shared_ptr<Decode> decode = Start(path);
    if (!decode) return nullptr;
    decode->OnDemand = true;
    return decode->Target;
}

std::optional<Sprite> TextureLoader::WholeSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit) const
{
    if (!texture) return std::nullopt;
    const std::string name = texture->Name();
    return Sprite::WholeTexture(name, std::move(texture), pixelsPerUnit);
}

std::optional<Sprite> TextureLoader::LoadSprite(std::string_view path, float pixelsPerUnit)
{
    return WholeSprite(Load(path), pixelsPerUnit);
}

std::optional<Sprite> TextureLoader::LoadSpriteOnDemand(std::string_view path, float pixelsPerUnit)
{
    return WholeSprite(LoadOnDemand(path), pixelsPerUnit);
}

void TextureLoader::Queue(const Texture& texture)
{
    const auto found = _loads.find(&texture);
    if (found != _loads.end() && found->second->OnDemand && found->second->Job == 0) Submit(found->second);
}

void TextureLoader::Prefetch(std::string_view path)
{
    if (_prefetched.count(path)) return;
    std::shared_ptr<Decode> decode = Start(path);
    if (!decode) return;
    _prefetched.emplace(std::string(path), decode->Target);
    Submit(decode);
}

void TextureLoader::Keep(std::string_view path, std::shared_ptr<Texture> texture)
{
    if (!texture || _prefetched.count(path)) return;
    _prefetched.emplace(std::string(path), std::move(texture));
}

void TextureLoader::Refill(const std::shared_ptr<Texture>& texture)
{
    if (!texture || !texture->PixelsGone() || IsLoading(*texture)) return;
    auto decode = std::make_shared<Decode>();
    decode->Target = texture;
    decode->Source = texture->Source();
    _loads[texture.get()] = decode;
    Submit(decode);
}

void TextureLoader::Submit(const std::shared_ptr<Decode>& decode)
{
    _inFlight += decode->PixelBytes();
    _mostInFlight = std::max(_mostInFlight, _inFlight);
    decode->Job = _queue.Submit([decode] { decode->Run(); }, [this, decode] { Deliver(*decode); });
}

void TextureLoader::SubmitRequested()
{
    if (_holdingBack) return;
    // In the order asked for, while the bytes in flight allow; the rest after a later frame.
    std::size_t submitted = 0;
    for (; submitted < _requested.size(); ++submitted) {
        const std::size_t bytes = _requested[submitted]->PixelBytes();
        if (_inFlight > 0 && _inFlight + bytes > DECODED_BYTES_IN_FLIGHT) break;
        Submit(_requested[submitted]);
    }
    _requested.erase(_requested.begin(), _requested.begin() + std::ptrdiff_t(submitted));
}

void TextureLoader::HoldBackUntilNeeded() { _holdingBack = true; }

void TextureLoader::StopHoldingBack()
{
    _holdingBack = false;
    SubmitRequested();
}

void TextureLoader::Need(const Texture& texture)
{
    const auto found = _loads.find(&texture);
    if (found == _loads.end() || found->second->Job != 0) return;
    if (found->second->OnDemand) Submit(found->second);
    else if (_holdingBack) StopHoldingBack();
}

void TextureLoader::Deliver(Decode& decode)
{
    _inFlight -= std::min(_inFlight, decode.PixelBytes());
    if (decode.Image && !decode.Target->IsReleased()) {
        // The file is read again should the GPU lose the picture once its CPU copy is gone.
        Texture::PixelSource source = decode.Source ? std::move(decode.Source)
                                                    : Texture::PixelSource([file = decode.File, limits = decode.Limits] {
                                                          return ReadPngFile(file, limits);
                                                      });
        decode.Target->SetImage(std::move(*decode.Image), std::move(source));
        // Up to the GPU now, so the decoded pixels go at once, also those of a screen not shown yet.
        Texture::Announce(*decode.Target);
    } else if (!decode.Source && !decode.Image) {
        Log::Warning("TextureLoader: '" + decode.File + "' " + decode.Error);
    }
    decode.Image.reset();
    // Last: the entry may hold the only reference to the decode.
    _loads.erase(decode.Target.get());
}

bool TextureLoader::IsLoading(const Texture& texture) const { return _loads.count(&texture) > 0; }

bool TextureLoader::WaitsForNeed(const Texture& texture) const
{
    const auto found = _loads.find(&texture);
    return found != _loads.end() && found->second->OnDemand && found->second->Job == 0;
}

void TextureLoader::Wait(const Texture& texture)
{
    const auto found = _loads.find(&texture);
    if (found == _loads.end()) return;
    const std::shared_ptr<Decode> decode = found->second;
    if (decode->Job == 0) {
        // The one needed first, then the others held back behind it (one loaded on demand
        // goes alone).
        std::erase(_requested, decode);
        Submit(decode);
        if (_holdingBack && !decode->OnDemand) StopHoldingBack();
    }
    // Runs the decode here when no worker has taken it yet, then hands the pixels over.
    _queue.Wait(decode->Job);
}

void TextureLoader::WaitAll()
{
    StopHoldingBack();
    // A few at a time, as after frames, so waiting holds no more decoded pixels than loading.
    while (!_loads.empty()) {
        SubmitRequested();
        std::vector<WorkQueue::JobId> jobs;
        for (const auto& [texture, decode] : _loads) {
            if (decode->Job != 0) jobs.push_back(decode->Job);
        }
        if (jobs.empty()) break;
        for (const WorkQueue::JobId job : jobs) _queue.Wait(job);
    }
}

} // namespace engine
