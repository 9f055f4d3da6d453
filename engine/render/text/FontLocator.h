#pragma once

#include <string>

namespace engine {

// The font files the game draws its text with: the Latin/Greek/Cyrillic faces and the
// Chinese/Japanese/Korean collections, each in a regular and a bold weight.
enum class FontFile { Regular, Bold, Cjk, CjkBold };

// Every font file, for whatever must list them all (bundling, subsetting, checks).
inline constexpr FontFile ALL_FONT_FILES[] = {FontFile::Regular, FontFile::Bold, FontFile::Cjk, FontFile::CjkBold};

// Which file holds each of the game's fonts. A folder of the game's own copies comes first
// (builds that must carry their fonts, such as one for the browser); otherwise the file where
// the system's font package installs it. A file found in neither place is reported with the
// package that provides it, so a player knows what to install.
class FontLocator {
public:
    // Where Debian's font packages put their files.
    static constexpr const char* SYSTEM_FONTS = "/usr/share/fonts";

    // `bundledFolder` may be empty (no copies); an empty `systemRoot` looks nowhere else.
    explicit FontLocator(std::string bundledFolder, std::string systemRoot = SYSTEM_FONTS);

    // The file's full path, or empty when neither place has it.
    std::string Find(FontFile file) const;
    // "FontLocator: <file> not found in <places>; install the package <package>".
    std::string MissingMessage(FontFile file) const;

    static const char* FileName(FontFile file);
    // The Debian package that installs the file.
    static const char* Package(FontFile file);

private:
    std::string SystemPath(FontFile file) const;

    std::string _bundledFolder;
    std::string _systemRoot;
};

} // namespace engine
