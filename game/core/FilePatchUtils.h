#pragma once

#include <string>

namespace Kestrune {

// A build-tooling step: replaces the text between two markers in a text file.
class FilePatchUtils {
public:
    // Replaces everything from the first start marker up to (not including) the first end marker
    // after it with the start marker followed by the content; the end marker and the text around
    // stay. A missing file or marker is an error in the log and leaves the file untouched. The new
    // text goes to a temporary file first, so a failed write never leaves a half-written file.
    // Gives true when the file was patched.
    static bool InjectTextIntoFile(const std::string& filePath, const std::string& startMarker,
                                   const std::string& endMarker, const std::string& injectContent);
};

} // namespace Kestrune
