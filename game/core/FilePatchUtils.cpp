/*
 * Patches a file by reading it whole, splicing the new content in memory, writing the result
 * beside the original and renaming it over the original. The target is not changed before the
 * rename, so each earlier failure only logs and returns false.
 */
#include "core/FilePatchUtils.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Kestrune {

bool FilePatchUtils::InjectTextIntoFile(const std::string& filePath, const std::string& startMarker,
                                        const std::string& endMarker, const std::string& injectContent)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) {
        engine::Log::Error("FilePatchUtils: could not find file at filePath=" + filePath);
        return false;
    }
    std::string text;
    {
        // Binary mode here and on writing keeps the file's line endings as they are.
        std::ifstream in(filePath, std::ios::binary);
        if (!in) {
            engine::Log::Error("FilePatchUtils: could not read file at filePath=" + filePath);
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t start = text.find(startMarker);
    if (start == std::string::npos) {
        engine::Log::Error("FilePatchUtils: could not find: " + startMarker);
        return false;
    }
    // Searching past the start marker lets both markers be the same text.
    const std::size_t end = text.find(endMarker, start + startMarker.size());
    if (end == std::string::npos) {
        engine::Log::Error("FilePatchUtils: could not find: " + endMarker);
        return false;
    }
    // With markers <S> and <E>, "a<S>old<E>b" has start 1 and end 7; injecting "new" replaces six
    // characters and gives "a<S>new<E>b".
    text.replace(start, end - start, startMarker + injectContent);

    const std::string temporary = filePath + ".patching";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes buffered text, so a late write error shows in the test below.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            engine::Log::Error("FilePatchUtils: could not write file at filePath=" + filePath);
            return false;
        }
    }
    std::filesystem::rename(temporary, filePath, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        engine::Log::Error("FilePatchUtils: could not replace file at filePath=" + filePath);
        return false;
    }
    return true;
}

} // namespace Kestrune
