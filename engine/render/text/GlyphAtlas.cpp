#include "engine/render/text/GlyphAtlas.h"

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

// One page's packer state; pixels live in the page texture's image.
struct GlyphAtlas::Page {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
    std::vector<std::uint8_t> pixels; // RGBA, white with coverage in alpha
    bool full = false;
    bool dirty = false;
};

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const
{
    std::size_t h = std::hash<const void*>()(k.font);
    h ^= std::hash<int>()(k.glyph) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.size) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

GlyphAtlas::GlyphAtlas(int pageSize) : _pageSize(std::clamp(pageSize, 64, 4096)) {}

GlyphAtlas::~GlyphAtlas() { Clear(); }

void GlyphAtlas::Clear()
{
    for (auto& page : _pages) page->Release();
    _pages.clear();
    _packers.clear();
    _glyphs.clear();
}

bool GlyphAtlas::Place(int width, int height, int& pageIndex, int& x, int& y)
{
    // A one-pixel gutter on each side keeps filtering from bleeding into neighbours.
    const int w = width + 2;
    const int h = height + 2;
    if (w > _pageSize || h > _pageSize) return false;
    for (std::size_t i = 0; i <= _packers.size(); ++i) {
        if (i == _packers.size()) {
            auto page = std::make_unique<Page>();
            page->nodes.resize(std::size_t(_pageSize));
            stbrp_init_target(&page->context, _pageSize, _pageSize, page->nodes.data(), int(page->nodes.size()));
            // White everywhere; coverage goes into alpha, so filtering never darkens edges.
            page->pixels.assign(std::size_t(_pageSize) * std::size_t(_pageSize) * 4, 0);
            for (std::size_t p = 0; p < page->pixels.size(); p += 4) {
                page->pixels[p] = page->pixels[p + 1] = page->pixels[p + 2] = 255;
            }
            ImageData image;
            image.Width = _pageSize;
            image.Height = _pageSize;
            image.Pixels = page->pixels;
            _packers.push_back(std::move(page));
            _pages.push_back(std::make_shared<Texture>("GlyphAtlas_" + std::to_string(_pages.size()), std::move(image)));
        }
        Page& page = *_packers[i];
        if (page.full) continue;
        stbrp_rect rect{};
        rect.w = w;
        rect.h = h;
        stbrp_pack_rects(&page.context, &rect, 1);
        if (rect.was_packed) {
            pageIndex = int(i);
            x = rect.x + 1;
            y = rect.y + 1;
            return true;
        }
        // Small glyphs might still fit, but a page that refused one glyph is nearly full.
        if (h <= _pageSize / 16) page.full = true;
    }
    return false;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, int glyph, float pixelSize)
{
    const int size = std::clamp(int(std::lround(pixelSize)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    const Key key{&font, glyph, size};
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    AtlasGlyph out;
    GlyphBitmap bitmap = font.Rasterize(glyph, float(size));
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        int pageIndex = 0, x = 0, y = 0;
        if (Place(bitmap.Width, bitmap.Height, pageIndex, x, y)) {
            Texture& page = *_pages[std::size_t(pageIndex)];
            Page& packer = *_packers[std::size_t(pageIndex)];
            for (int row = 0; row < bitmap.Height; ++row) {
                for (int col = 0; col < bitmap.Width; ++col) {
                    const std::size_t dst = (std::size_t(y + row) * std::size_t(_pageSize) + std::size_t(x + col)) * 4;
                    packer.pixels[dst + 3] = bitmap.Coverage[std::size_t(row) * std::size_t(bitmap.Width) + std::size_t(col)];
                }
            }
            packer.dirty = true;
            const float inv = 1.0f / float(_pageSize);
            out.Page = &page;
            out.Uv = {float(x) * inv, float(y) * inv, float(x + bitmap.Width) * inv, float(y + bitmap.Height) * inv};
            out.Left = float(bitmap.Left);
            out.Top = float(bitmap.Top);
            out.Width = float(bitmap.Width);
            out.Height = float(bitmap.Height);
        } else {
            Log::Warning("GlyphAtlas: glyph " + std::to_string(glyph) + " of " + font.Name() + " at " +
                         std::to_string(size) + " px does not fit a page");
        }
    }
    return _glyphs.emplace(key, out).first->second;
}

} // namespace engine

namespace engine {

void GlyphAtlas::Flush()
{
    for (std::size_t i = 0; i < _packers.size(); ++i) {
        Page& page = *_packers[i];
        if (!page.dirty) continue;
        page.dirty = false;
        ImageData image;
        image.Width = _pageSize;
        image.Height = _pageSize;
        image.Pixels = page.pixels;
        _pages[i]->SetImage(std::move(image));
    }
}

} // namespace engine
