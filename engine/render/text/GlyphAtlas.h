#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture;

// Where one rasterised glyph lies: the atlas page and its uv, and the quad to draw relative
// to the pen on the baseline (pixels, y up: Left/Top is the top-left corner).
struct AtlasGlyph {
    const Texture* Page = nullptr; // null for blank glyphs (nothing to draw)
    SpriteUv Uv;
    float Left = 0.0f;
    float Top = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

// Glyphs rasterised on demand into atlas textures (white RGBA with the coverage in alpha,
// packed on shelves). A full page starts another one. New glyphs are drawn into the
// page texture's pixels (its only copy); Flush() bumps the revision of each changed page so
// the renderer uploads it again. Sizes
// are rounded to whole pixels so one glyph at near-equal sizes is stored once.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of a face at a size, rasterised now if it is new.
    const AtlasGlyph& Get(const Font& font, int glyph, float pixelSize);

    int PageSize() const { return _pageSize; }
    const std::vector<std::shared_ptr<Texture>>& Pages() const { return _pages; }
    std::size_t GlyphCount() const { return _glyphs.size(); }
    // Marks the pages that gained glyphs as changed, so the renderer uploads each changed page
    // once. Layout calls it when it has placed a text.
    void Flush();
    // Drops every glyph and page (the textures are released).
    void Clear();

    // Sizes are stored in whole pixels between these bounds.
    static constexpr int MIN_PIXEL_SIZE = 4;
    static constexpr int MAX_PIXEL_SIZE = 256;

private:
    struct Key {
        const Font* font;
        int glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Page;
    bool Place(int width, int height, int& pageIndex, int& x, int& y);

    int _pageSize;
    std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
    std::vector<std::shared_ptr<Texture>> _pages;
    std::vector<std::unique_ptr<Page>> _packers;
};

} // namespace engine
