#include "engine/render/text/GlyphAtlas.h"

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

// One page: glyphs sit left to right on shelves stacked top to bottom. Glyphs of one size
// are nearly of one height, so a shelf fits its neighbours with little waste.
struct GlyphAtlas::Page {
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
    };
    std::vector<Shelf> shelves;
    int usedHeight = 0;
    bool full = false;
    bool dirty = false;

    // The top-left corner of a free w x h rectangle, taken now; false when none is left.
    bool Take(int w, int h, int pageSize, int& x, int& y)
    {
        // The lowest shelf tall enough that wastes at most half the glyph's height.
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves) {
            if (shelf.height < h || shelf.height > h + h / 2 || shelf.usedWidth + w > pageSize) continue;
            if (!best || shelf.height < best->height) best = &shelf;
        }
        if (!best) {
            if (usedHeight + h > pageSize) return false;
            shelves.push_back({usedHeight, h, 0});
            usedHeight += h;
            best = &shelves.back();
        }
        x = best->usedWidth;
        y = best->y;
        best->usedWidth += w;
        return true;
    }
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
            // White everywhere; coverage goes into alpha, so filtering never darkens edges. The
            // page's texture holds the only copy of its pixels; glyphs are drawn straight into it.
            ImageData image;
            image.Width = _pageSize;
            image.Height = _pageSize;
            image.Pixels.assign(std::size_t(_pageSize) * std::size_t(_pageSize) * 4, 0);
            for (std::size_t p = 0; p < image.Pixels.size(); p += 4) {
                image.Pixels[p] = image.Pixels[p + 1] = image.Pixels[p + 2] = 255;
            }
            _packers.push_back(std::make_unique<Page>());
            _pages.push_back(std::make_shared<Texture>("GlyphAtlas_" + std::to_string(_pages.size()), std::move(image)));
        }
        Page& page = *_packers[i];
        if (page.full) continue;
        int left = 0, top = 0;
        if (page.Take(w, h, _pageSize, left, top)) {
            pageIndex = int(i);
            x = left + 1;
            y = top + 1;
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
            std::vector<std::uint8_t>& pixels = page.EditImage().Pixels;
            for (int row = 0; row < bitmap.Height; ++row) {
                for (int col = 0; col < bitmap.Width; ++col) {
                    const std::size_t dst = (std::size_t(y + row) * std::size_t(_pageSize) + std::size_t(x + col)) * 4;
                    pixels[dst + 3] = bitmap.Coverage[std::size_t(row) * std::size_t(bitmap.Width) + std::size_t(col)];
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
        _pages[i]->PixelsChanged();
    }
}

} // namespace engine
