#include "RedrawFilter.h"

#include "backends/sdl2/SdlWindow.h"
#include "engine/render/DrawList.h"

#include <cstring>
#include <utility>

namespace {

bool SameBatches(const std::vector<gl::Batch>& a, const std::vector<gl::Batch>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const gl::Batch& x = a[i];
        const gl::Batch& y = b[i];
        if (x.program != y.program || x.textures != y.textures || x.textureCount != y.textureCount
            || x.motifTexture != y.motifTexture || x.clip != y.clip || x.firstQuad != y.firstQuad
            || x.quadCount != y.quadCount)
            return false;
    }
    return true;
}

bool SameColor(const engine::Color& a, const engine::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

RedrawFilter::RedrawFilter(engine::IRenderer& inner, sdl::SdlWindow* window, std::function<bool()> wantsFrames)
    : _inner(inner), _window(window), _wantsFrames(std::move(wantsFrames))
{
}

engine::TextureId RedrawFilter::CreateTexture(const engine::TextureDesc& desc)
{
    _texturesChanged = true;
    return _inner.CreateTexture(desc);
}

void RedrawFilter::DestroyTexture(engine::TextureId texture)
{
    _texturesChanged = true;
    _inner.DestroyTexture(texture);
}

void RedrawFilter::ForgetAllTextures()
{
    _texturesChanged = true;
    _inner.ForgetAllTextures();
}

void RedrawFilter::BeginFrame(int width, int height, const engine::Color& clearColor)
{
    _width = width;
    _height = height;
    _clear = clearColor;
    _began = true;
    _submitted = false;
}

bool RedrawFilter::SameAsLast() const
{
    if (_width != _lastWidth || _height != _lastHeight || !SameColor(_clear, _lastClear)) return false;
    const auto& vertices = _batcher.Vertices();
    // QuadVertex is floats and bytes without padding, so equal bytes are equal vertices.
    static_assert(sizeof(gl::QuadVertex) == 18 * sizeof(float));
    if (vertices.size() != _lastVertices.size()) return false;
    if (!vertices.empty()
        && std::memcmp(vertices.data(), _lastVertices.data(), vertices.size() * sizeof(gl::QuadVertex)) != 0)
        return false;
    return SameBatches(_batcher.Batches(), _lastBatches);
}

void RedrawFilter::Submit(const engine::DrawList& list)
{
    _batcher.Build(list);
    const bool redraw = _window && _window->TakeRedrawRequest();
    _drawn = !_enabled || redraw || _texturesChanged || !SameAsLast() || (_wantsFrames && _wantsFrames());
    _submitted = true;
    if (!_drawn) return;
    _texturesChanged = false;
    _lastWidth = _width;
    _lastHeight = _height;
    _lastClear = _clear;
    _lastVertices = _batcher.Vertices();
    _lastBatches = _batcher.Batches();
    _inner.BeginFrame(_width, _height, _clear);
    _inner.Submit(list);
}

void RedrawFilter::EndFrame()
{
    if (_began && !_submitted) {
        // A frame with no draw list: an empty one, compared like any other.
        engine::DrawList empty;
        empty.ScreenWidth = _width;
        empty.ScreenHeight = _height;
        empty.ClearColor = _clear;
        Submit(empty);
    }
    if (_drawn) {
        _inner.EndFrame();
        ++_framesDrawn;
    } else {
        ++_framesSkipped;
        _inner.StillFrame();
    }
    if (_window) _window->SetFrameDrawn(_drawn);
    _began = false;
}
