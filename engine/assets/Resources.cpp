/*
 * Turns resource paths into files below one root and reads them as bytes, text, JSON, images,
 * textures or sprites. Single loads go through FullPath, which checks the path and tries the
 * extensions, then through ReadWholeFile, which applies the byte limit; List works the other way,
 * from the files found back to resource paths. The root and limits are one state shared by the
 * static methods without a lock, so SetRoot must come before the first load: with an empty root,
 * look-ups find nothing.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets/GameFiles.h"
#include "engine/assets/ImageData.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/platform/IFileSystem.h"
#include "engine/render/Texture.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct ResourcesState {
    std::string root;
    AssetLimits limits;
};

// Built on the first call, so code running during static initialisation can use it too.
ResourcesState& State()
{
    static ResourcesState state;
    return state;
}

// The part after the last slash: "Audio/kids_ok" gives "kids_ok", and a path without a slash comes
// back whole.
std::string AssetName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// True means refused, so callers leave on true. allowEmpty is for folders, where an empty path
// stands for the root itself.
bool WarnIfUnsafe(std::string_view path, bool allowEmpty)
{
    if (Resources::IsSafeRelativePath(path, allowEmpty)) return false;
    Log::Warning("Resources: refused resource path '" + std::string(path) + "' (not a plain relative path)");
    return true;
}

} // namespace

// Goes through the file system that GameFiles currently supplies, the same one FullPath and List
// ask, so look-up and reading agree on which files exist.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& filePath, std::uint64_t maxBytes,
    std::string* error)
{
    return GameFiles::Get()->ReadFile(filePath, maxBytes, error);
}

bool Resources::IsSafeRelativePath(std::string_view path, bool allowEmpty)
{
    if (path.empty()) return allowEmpty;
    // The loop below would refuse these as empty parts as well; here they go before any splitting.
    if (path.front() == '/' || path.back() == '/') return false;
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound includes path.size() so that the last part is checked too. For "a/b" the parts
    // start at 0 and 2, then start becomes 4, past the size of 3, and the loop ends; "a//b" fails
    // on its empty middle part.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void Resources::SetRoot(std::string rootFolder) { State().root = std::move(rootFolder); }
const std::string& Resources::Root() { return State().root; }
void Resources::SetLimits(const AssetLimits& limits) { State().limits = limits; }
const AssetLimits& Resources::Limits() { return State().limits; }

void Resources::Reset()
{
    State().root.clear();
    State().limits = AssetLimits{};
}

const std::vector<std::string>& Resources::TextExtensions()
{
    // The order is the priority: with both x.json and x.txt present, FullPath and List pick
    // x.json.
    static const std::vector<std::string> e{".json", ".txt", ".tsv", ".bytes"};
    return e;
}

const std::vector<std::string>& Resources::TextureExtensions()
{
    static const std::vector<std::string> e{".png"};
    return e;
}

const std::vector<std::string>& Resources::AudioExtensions()
{
    static const std::vector<std::string> e{".ogg", ".wav"};
    return e;
}

std::optional<std::string> Resources::FullPath(std::string_view path, const std::vector<std::string>& extensions)
{
    // Checked before the root, so a bad path is reported even while no root is set.
    if (WarnIfUnsafe(path, false)) return std::nullopt;
    if (State().root.empty()) return std::nullopt;
    const fs::path base = fs::path(State().root) / fs::path(std::string(path));
    const std::shared_ptr<const IFileSystem> files = GameFiles::Get();
    for (const std::string& ext : extensions) {
        fs::path candidate = base;
        // Appended rather than replaced, so a dot in the name survives: "v1.2" becomes
        // "v1.2.json", not "v1.json".
        candidate += ext;
        if (files->IsFile(candidate.generic_string())) return candidate.generic_string();
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path,
    const std::vector<std::string>& extensions)
{
    const std::optional<std::string> file = FullPath(path, extensions);
    if (!file) return std::nullopt;
    std::string error;
    auto bytes = ReadWholeFile(*file, State().limits.MaxFileBytes, &error);
    if (!bytes) Log::Warning("Resources: could not read '" + *file + "': " + error);
    return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    const auto bytes = LoadBytes(path, TextExtensions());
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // A UTF-8 byte-order mark is not part of the text.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path)
{
    const std::optional<std::string> text = LoadText(path);
    if (!text) return std::nullopt;
    // FullPath runs a second time only to name the file in a parse warning; should the file have
    // gone since, the resource path stands in.
    return JsonFile::Parse(*text, FullPath(path, TextExtensions()).value_or(std::string(path)));
}

std::optional<ImageData> ReadPngFile(const std::string& file, const AssetLimits& limits)
{
    std::string error;
    const auto bytes = ReadWholeFile(file, limits.MaxFileBytes, &error);
    if (!bytes) {
        Log::Warning("Resources: could not read '" + file + "': " + error);
        return std::nullopt;
    }
    return DecodePng(*bytes, limits, file);
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path)
{
    const std::optional<std::string> file = FullPath(path, TextureExtensions());
    if (!file) return nullptr;
    // A copy, because the reload function below keeps it: a later SetLimits or Reset does not
    // change how this texture is read again.
    const AssetLimits limits = State().limits;
    std::optional<ImageData> image = ReadPngFile(*file, limits);
    if (!image) return nullptr;
    // The file is read again should the GPU lose the picture once its CPU copy is gone.
    auto texture = std::make_shared<Texture>(AssetName(path), std::move(*image),
        [file = *file, limits] { return ReadPngFile(file, limits); });
    Texture::Announce(*texture);
    return texture;
}

std::optional<Sprite> Resources::LoadSprite(std::string_view path, float pixelsPerUnit)
{
    std::shared_ptr<Texture> texture = LoadTexture(path);
    if (!texture) return std::nullopt;
    return Sprite::WholeTexture(AssetName(path), std::move(texture), pixelsPerUnit);
}

std::vector<Resources::File> Resources::List(std::string_view folder, const std::vector<std::string>& extensions)
{
    std::vector<File> files;
    if (WarnIfUnsafe(folder, true) || State().root.empty()) return files;
    // Normalised like each file path below, since the lexical comparison would not match a root
    // spelled with "." or ".." parts.
    const fs::path root = fs::path(State().root).lexically_normal();
    const fs::path base = root / fs::path(std::string(folder));

    // Resource path -> (extension rank, full path); the best-ranked extension wins.
    std::map<std::string, std::pair<std::size_t, std::string>> found;
    for (const std::string& file : GameFiles::Get()->ListFiles(base.generic_string())) {
        const fs::path p(file);
        const std::string ext = p.extension().string();
        // An exact comparison, so "a.PNG" is not found by ".png". The position in the list serves
        // as the rank, lower being better.
        const auto rank = std::find(extensions.begin(), extensions.end(), ext);
        if (rank == extensions.end()) continue;
        // Lexically, so a file that is a link into another folder keeps its name here.
        fs::path relative = p.lexically_normal().lexically_relative(root);
        // Drops only the last extension, the reverse of what FullPath appends: "v1.2.json" is
        // listed as "v1.2".
        relative.replace_extension();
        const std::string resourcePath = relative.generic_string();
        // Skips names that FullPath would refuse, such as one with a colon, so a listed path can
        // be handed to the loaders.
        if (!IsSafeRelativePath(resourcePath)) continue;
        const std::size_t r = std::size_t(rank - extensions.begin());
        auto [slot, inserted] = found.try_emplace(resourcePath, r, file);
        // With .ogg before .wav, a.wav found first holds rank 1 and a.ogg replaces it with rank 0;
        // in the other order a.ogg stays.
        if (!inserted && r < slot->second.first) slot->second = {r, file};
    }
    // The map iterates in key order, which gives the sorted result whatever order the file system
    // listed.
    for (auto& [resourcePath, best] : found) {
        files.push_back(File{AssetName(resourcePath), resourcePath, best.second});
    }
    return files;
}

std::vector<Resources::LoadedFile> Resources::LoadAll(std::string_view folder,
    const std::vector<std::string>& extensions)
{
    std::vector<LoadedFile> loaded;
    for (File& f : List(folder, extensions)) {
        std::string error;
        auto bytes = ReadWholeFile(f.FullPath, State().limits.MaxFileBytes, &error);
        if (!bytes) {
            Log::Warning("Resources: could not read '" + f.FullPath + "': " + error);
            continue;
        }
        // The entry is moved from only here, after its path has served for the read and the
        // warning.
        loaded.push_back(LoadedFile{std::move(f), std::move(*bytes)});
    }
    return loaded;
}

} // namespace engine
