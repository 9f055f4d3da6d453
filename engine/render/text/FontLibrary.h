#pragma once

#include "engine/render/text/GlyphAtlas.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class Material;

// A glyph found for a code point: the face that has it (or the first face of the chain with its
// "missing" glyph when none has it) and the glyph index in that face.
struct ResolvedGlyph {
    const Font* FontFace = nullptr;
    int Glyph = 0;
};

// The game's fonts and which faces to try, in order, for a language: a glyph missing from the
// first face comes from the next one, so a Japanese title with Latin digits or a German text
// with a Chinese name all render. The Latin/Greek/Cyrillic face comes first everywhere except
// Chinese, Japanese and Korean, which start with their own face of the CJK collection (its
// Han forms differ by language). It also owns the glyph atlas and the text material.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Loads NotoSans-Regular.ttf, NotoSans-Bold.ttf and the four faces of
    // NotoSansCJK-Regular.ttc from a folder; each missing file gives a warning. True when at
    // least one face loaded.
    bool LoadFolder(const std::string& folder);
    // Adds faces by role (used by LoadFolder and by tests with their own fonts).
    void SetLatin(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold = nullptr);
    // Face index of the CJK collection by language: 0 Japanese, 1 Korean, 2 Simplified and
    // 3 Traditional Chinese.
    void SetCjk(int faceIndex, std::shared_ptr<Font> face);
    bool HasFonts() const;

    // The faces to try for a language code ("en", "ja", "ko", "zh-Hans", "zh-Hant", "zh-TW",
    // ...; case and '_' versus '-' do not matter) and weight. Bold falls back to the regular
    // faces where no bold face exists.
    std::vector<const Font*> Chain(std::string_view language, bool bold) const;
    ResolvedGlyph Resolve(char32_t codePoint, std::string_view language, bool bold) const;

    GlyphAtlas& Atlas() { return _atlas; }
    // The material of every text quad (shader TEXT, white main colour).
    const std::shared_ptr<Material>& TextMaterial() const { return _material; }

    // The process-wide library, loading the fonts from the "Fonts" folder beside the
    // Resources root on first use (or from SetSharedFolder). Fonts are large and never change,
    // so every engine of a process shares them. Pointing it at another folder makes a new
    // library, and layouts made with the old one must not be drawn any more.
    static FontLibrary& Shared();
    static void SetSharedFolder(std::string folder);
    static void ResetShared();

    enum class CjkFace { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

private:
    std::shared_ptr<Font> _regular;
    std::shared_ptr<Font> _bold;
    std::shared_ptr<Font> _cjk[4];
    GlyphAtlas _atlas;
    std::shared_ptr<Material> _material;
};

} // namespace engine
