#include "engine/render/text/FontLibrary.h"

#include "engine/Engine.h"
#include "engine/assets/AssetLimits.h"
#include "engine/assets/GameFiles.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/IFileSystem.h"
#include "engine/render/Material.h"
#include "engine/render/text/Font.h"
#include "engine/render/text/FontLocator.h"

#include <filesystem>

namespace engine {

namespace {

std::string LowerTag(std::string_view language)
{
    std::string tag(language);
    for (char& c : tag) {
        if (c == '_') c = '-';
        else if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return tag;
}

bool StartsWith(const std::string& s, std::string_view prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0 &&
           (s.size() == prefix.size() || s[prefix.size()] == '-');
}

// Which face of the CJK collection a language prefers, or -1 for languages written in other
// scripts (they still reach the CJK faces as a fallback, Japanese first).
int CjkFaceFor(std::string_view language)
{
    const std::string tag = LowerTag(language);
    if (StartsWith(tag, "ja")) return int(FontLibrary::CjkFace::Japanese);
    if (StartsWith(tag, "ko")) return int(FontLibrary::CjkFace::Korean);
    if (StartsWith(tag, "zh")) {
        const bool traditional = tag.find("hant") != std::string::npos || tag.find("-tw") != std::string::npos ||
                                 tag.find("-hk") != std::string::npos || tag.find("-mo") != std::string::npos;
        return int(traditional ? FontLibrary::CjkFace::TraditionalChinese : FontLibrary::CjkFace::SimplifiedChinese);
    }
    return -1;
}

struct SharedState {
    std::unique_ptr<FontLibrary> library;
    std::string folder;     // set by SetSharedFolder
    std::string loadedFrom; // the folder the library was loaded from
    std::string derivedFrom; // the Resources root the derived folder was made from
    std::string derived;     // "Fonts" beside that root
};

SharedState& Shared()
{
    static SharedState state;
    return state;
}

} // namespace

FontLibrary::FontLibrary() : _material(std::make_shared<Material>(shaders::TEXT))
{
    _material->SetName("Text");
}

FontLibrary::~FontLibrary() = default;

bool FontLibrary::LoadFolder(const std::string& folder) { return Load(FontLocator(folder, "")); }

bool FontLibrary::Load(const FontLocator& locator)
{
    // Without the regular face or the regular collection whole scripts show nothing: an error.
    // Bold text falls back to the regular faces, so a missing bold file is only a warning.
    auto find = [&locator](FontFile file, LogLevel levelWhenMissing) {
        std::string path = locator.Find(file);
        if (path.empty()) Log::Write(levelWhenMissing, locator.MissingMessage(file));
        return path;
    };
    const std::string regularPath = find(FontFile::Regular, LogLevel::Error);
    const std::string boldPath = find(FontFile::Bold, LogLevel::Warning);
    const std::string cjkPaths[2] = {find(FontFile::Cjk, LogLevel::Error), find(FontFile::CjkBold, LogLevel::Warning)};
    SetLatin(regularPath.empty() ? nullptr : Font::FromFile(regularPath),
             boldPath.empty() ? nullptr : Font::FromFile(boldPath));

    // The collections are only noted here; their faces are read on first need.
    {
        std::lock_guard lock(_cjkLock);
        for (int weight = 0; weight < 2; ++weight) {
            if (cjkPaths[weight].empty()) continue;
            _cjk[weight].path = cjkPaths[weight];
            _cjk[weight].read = false;
        }
    }
    return HasFonts();
}

void FontLibrary::ReadCjk(CjkCollection& collection) const
{
    if (collection.read.load(std::memory_order_relaxed)) return;
    if (!collection.path.empty()) {
        // The collection is read in one go; its faces share the bytes.
        std::string error;
        auto file = GameFiles::Get()->ReadFile(collection.path, AssetLimits{}.MaxFileBytes, &error);
        if (!file) {
            Log::Warning("FontLibrary: cannot read " + collection.path + " (" + error + ")");
        } else {
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*file));
            const std::string name = std::filesystem::path(collection.path).stem().string();
            for (int face = 0; face < 4; ++face) {
                if (!collection.faces[face]) collection.faces[face] = Font::FromBytes(name, bytes, face);
            }
        }
    }
    collection.read.store(true, std::memory_order_release);
}

void FontLibrary::LoadCjk(bool bold) const
{
    if (_cjk[bold ? 1 : 0].read.load(std::memory_order_acquire)) return;
    std::lock_guard lock(_cjkLock);
    auto hasFaces = [](const CjkCollection& c) {
        for (const auto& f : c.faces)
            if (f) return true;
        return false;
    };
    if (bold) {
        ReadCjk(_cjk[1]);
        if (hasFaces(_cjk[1])) return;
    }
    ReadCjk(_cjk[0]);
    if (!hasFaces(_cjk[0]) && !_cjk[0].path.empty()) {
        Log::Warning("FontLibrary: Chinese, Japanese and Korean text will not show");
    }
}

bool FontLibrary::CjkLoaded(bool bold) const
{
    std::lock_guard lock(_cjkLock);
    for (const auto& f : _cjk[bold ? 1 : 0].faces)
        if (f) return true;
    return false;
}

void FontLibrary::SetLatin(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold)
{
    _regular = std::move(regular);
    _bold = std::move(bold);
}

void FontLibrary::SetCjk(int faceIndex, std::shared_ptr<Font> face, bool bold)
{
    if (faceIndex < 0 || faceIndex >= 4) return;
    std::lock_guard lock(_cjkLock);
    _cjk[bold ? 1 : 0].faces[faceIndex] = std::move(face);
}

bool FontLibrary::HasFonts() const
{
    if (_regular || _bold) return true;
    std::lock_guard lock(_cjkLock);
    for (const CjkCollection& c : _cjk) {
        if (!c.path.empty() && !c.read.load()) return true; // there, not read yet
        for (const auto& f : c.faces)
            if (f) return true;
    }
    return false;
}

std::vector<const Font*> FontLibrary::Chain(std::string_view language, bool bold) const
{
    std::vector<const Font*> chain;
    const int preferred = CjkFaceFor(language);
    // A CJK language starts with its own face; with no Latin face at all the collections are
    // the only faces there are.
    if (preferred >= 0 || (!_regular && !_bold)) LoadCjk(bold);
    std::lock_guard lock(_cjkLock);
    auto add = [&chain](const std::shared_ptr<Font>& f) {
        if (f) chain.push_back(f.get());
    };
    // Bold text takes a bold CJK face, with the regular one behind it for when the bold
    // collection could not be read.
    auto addCjk = [&](int face) {
        if (bold) add(_cjk[1].faces[face]);
        add(_cjk[0].faces[face]);
    };
    if (preferred >= 0) addCjk(preferred);
    if (bold) add(_bold);
    add(_regular);
    if (!bold) add(_bold);
    // Other CJK faces last: Japanese first for a Han character in a Latin-script text.
    for (int face : {0, 2, 3, 1}) {
        if (face != preferred) addCjk(face);
    }
    return chain;
}

ResolvedGlyph FontLibrary::Resolve(char32_t codePoint, std::string_view language, bool bold) const
{
    std::vector<const Font*> chain = Chain(language, bold);
    return Resolve(codePoint, chain, language, bold);
}

ResolvedGlyph FontLibrary::Resolve(char32_t codePoint, std::vector<const Font*>& chain, std::string_view language,
                                   bool bold) const
{
    for (const Font* f : chain) {
        if (int g = f->GlyphIndex(codePoint)) return {f, g};
    }
    if (!_cjk[bold ? 1 : 0].read.load(std::memory_order_acquire)) {
        LoadCjk(bold);
        chain = Chain(language, bold);
        for (const Font* f : chain) {
            if (int g = f->GlyphIndex(codePoint)) return {f, g};
        }
    }
    return {chain.empty() ? nullptr : chain.front(), 0};
}

FontLibrary& FontLibrary::Shared()
{
    SharedState& s = engine::Shared();
    // The folder beside the Resources root, worked out again only when the root changes.
    if (s.folder.empty() && Resources::Root() != s.derivedFrom) {
        s.derivedFrom = Resources::Root();
        s.derived = s.derivedFrom.empty()
                        ? std::string()
                        : (std::filesystem::path(s.derivedFrom) / ".." / "Fonts").lexically_normal().string();
    }
    const std::string& folder = s.folder.empty() ? s.derived : s.folder;
    // Loaded again only when the folder changes (a test pointing at another data folder); a
    // library made before any folder was known is replaced as soon as one is.
    if (!s.library || (s.loadedFrom != folder && !folder.empty())) {
        s.library = std::make_unique<FontLibrary>();
        s.loadedFrom = folder;
        if (folder.empty()) {
            Log::Warning("FontLibrary: no font folder known; text will not show");
        } else {
            s.library->Load(FontLocator(folder));
        }
    }
    return *s.library;
}

void FontLibrary::SetSharedFolder(std::string folder)
{
    SharedState& s = engine::Shared();
    if (s.folder != folder) s.library.reset();
    s.folder = std::move(folder);
}

void FontLibrary::ResetShared()
{
    SharedState& s = engine::Shared();
    s.library.reset();
    s.folder.clear();
    s.loadedFrom.clear();
    s.derivedFrom.clear();
    s.derived.clear();
}

} // namespace engine
