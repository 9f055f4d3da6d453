#pragma once

#include "engine/render/text/GlyphAtlas.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class FontLocator;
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
// Han forms differ by language). Bold text takes the bold CJK collection's faces, so titles
// and buttons are as heavy in every script. It also owns the glyph atlas and the text material.
// Each CJK collection is large (about 20 MB read, more once open), so a weight's collection is
// read only when it is first needed: for a Chinese, Japanese or Korean chain of that weight,
// or for a character that the Latin faces lack. An English game never reads either.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Loads NotoSans-Regular.ttf and NotoSans-Bold.ttf from the files the locator finds and
    // notes NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc, whose four faces each are read on
    // first need; a missing file is logged with the package that provides it. True when at
    // least one face loaded or a collection is there.
    bool Load(const FontLocator& locator);
    // The same files from this folder only.
    bool LoadFolder(const std::string& folder);
    // Adds faces by role (used by LoadFolder and by tests with their own fonts).
    void SetLatin(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold = nullptr);
    // Face index of the CJK collection by language: 0 Japanese, 1 Korean, 2 Simplified and
    // 3 Traditional Chinese.
    void SetCjk(int faceIndex, std::shared_ptr<Font> face, bool bold = false);
    bool HasFonts() const;

    // The faces to try for a language code ("en", "ja", "ko", "zh-Hans", "zh-Hant", "zh-TW",
    // ...; case and '_' versus '-' do not matter) and weight. Bold falls back to the regular
    // faces where no bold face exists (the bold CJK collection missing or damaged).
    std::vector<const Font*> Chain(std::string_view language, bool bold) const;
    ResolvedGlyph Resolve(char32_t codePoint, std::string_view language, bool bold) const;
    // The glyph for a code point from a chain made by Chain(language, bold). When no face of
    // the chain has it and the CJK collection of that weight has not been read yet, reads it
    // and puts the longer chain into `chain`, so the caller's later look-ups see the new faces.
    ResolvedGlyph Resolve(char32_t codePoint, std::vector<const Font*>& chain, std::string_view language,
                          bool bold) const;
    // True once a CJK collection of the weight has been read (or faces were set by SetCjk).
    bool CjkLoaded(bool bold = false) const;

    GlyphAtlas& Atlas() { return _atlas; }
    // The material of every text quad (shader TEXT, white main colour).
    const std::shared_ptr<Material>& TextMaterial() const { return _material; }

    // The process-wide library, loading the fonts on first use from the "Fonts" folder beside
    // the Resources root (or from SetSharedFolder) where it holds them, else from the system's
    // font packages. Fonts are large and never change,
    // so every engine of a process shares them. Pointing it at another folder makes a new
    // library, and layouts made with the old one must not be drawn any more.
    static FontLibrary& Shared();
    static void SetSharedFolder(std::string folder);
    static void ResetShared();

    enum class CjkFace { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

private:
    // One weight of the CJK collection.
    struct CjkCollection {
        std::shared_ptr<Font> faces[4];
        std::string path;              // the file still to read, empty when none
        std::atomic<bool> read{false}; // the file was read (or tried)
    };
    // Reads the weight's collection noted by Load, once; later calls return at once. Bold
    // reads the regular collection too when its own gives no face, so bold text still shows.
    void LoadCjk(bool bold) const;
    void ReadCjk(CjkCollection& collection) const; // with _cjkLock held

    std::shared_ptr<Font> _regular;
    std::shared_ptr<Font> _bold;
    // Faces are only ever added, never replaced while the library lives, so a chain handed
    // out stays valid; the lock guards the adding against layouts on other threads.
    mutable std::mutex _cjkLock;
    mutable CjkCollection _cjk[2]; // regular, bold
    GlyphAtlas _atlas;
    std::shared_ptr<Material> _material;
};

} // namespace engine
