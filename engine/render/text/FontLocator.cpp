/*
 * Looks up a font file's name, system folder and Debian package in one table and builds paths from
 * that row. Find() tries the bundled folder first and the system root second, and MissingMessage()
 * names the same places in the same order. Nothing is cached, so each Find() asks GameFiles again.
 */
#include "engine/render/text/FontLocator.h"

#include "engine/assets/GameFiles.h"
#include "engine/platform/IFileSystem.h"

#include <filesystem>

namespace engine {

namespace {

struct FontFileInfo {
    const char* fileName;
    // Below the system's font root, as the package installs it.
    const char* systemFolder;
    const char* package;
};

const FontFileInfo& Info(FontFile file)
{
    // The enum value is the row index, so the rows must keep the order of FontFile: Cjk has value
    // 2 and picks the third row. A new enumerator needs its row at the same position.
    static const FontFileInfo infos[] = {
        {"NotoSans-Regular.ttf", "truetype/noto", "fonts-noto-core"},
        {"NotoSans-Bold.ttf", "truetype/noto", "fonts-noto-core"},
        {"NotoSansCJK-Regular.ttc", "opentype/noto", "fonts-noto-cjk"},
        {"NotoSansCJK-Bold.ttc", "opentype/noto", "fonts-noto-cjk"},
    };
    return infos[static_cast<int>(file)];
}

bool IsFile(const std::string& path) { return !path.empty() && GameFiles::Get()->IsFile(path); }

} // namespace

FontLocator::FontLocator(std::string bundledFolder, std::string systemRoot)
    : _bundledFolder(std::move(bundledFolder)), _systemRoot(std::move(systemRoot))
{
}

std::string FontLocator::Find(FontFile file) const
{
    if (!_bundledFolder.empty()) {
        const std::string bundled = (std::filesystem::path(_bundledFolder) / FileName(file)).string();
        if (IsFile(bundled)) return bundled;
    }
    // Also reached when a bundled folder is set but lacks this file. With an empty system root the
    // path is empty, which IsFile() turns down before asking GameFiles.
    const std::string system = SystemPath(file);
    return IsFile(system) ? system : std::string();
}

std::string FontLocator::MissingMessage(FontFile file) const
{
    std::string places;
    if (!_bundledFolder.empty()) places = _bundledFolder;
    if (!_systemRoot.empty()) {
        if (!places.empty()) places += " or ";
        places += std::filesystem::path(SystemPath(file)).parent_path().string();
    }
    return std::string("FontLocator: ") + FileName(file) + " not found in " + (places.empty() ? "no folder" : places)
           + "; install the package " + Package(file);
}

const char* FontLocator::FileName(FontFile file) { return Info(file).fileName; }

const char* FontLocator::Package(FontFile file) { return Info(file).package; }

std::string FontLocator::SystemPath(FontFile file) const
{
    if (_systemRoot.empty()) return {};
    return (std::filesystem::path(_systemRoot) / Info(file).systemFolder / FileName(file)).string();
}

} // namespace engine
