// Fuzz entry for JSON records: parsing without exceptions, the typed look-ups, and the
// archive manifest built from the document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/ArchiveManifest.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"

// One parsed document feeds the getters and then the manifest reader. Results are discarded and
// nothing is compared, so an input fails only by crashing, hanging or letting an exception escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    // The view copies nothing and carries the length, as the input has no terminating zero.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = engine::JsonFile::Parse(text, "fuzz.json");
    if (document) {
        using engine::JsonFile;
        // Every key goes through all six getters, so a string under "Width" also meets the number,
        // array and object look-ups.
        for (const char* key : {"version", "Width", "Height", "Thumbnails", "textures", "name"}) {
            (void)JsonFile::GetString(*document, key);
            (void)JsonFile::GetInteger(*document, key);
            (void)JsonFile::GetNumber(*document, key);
            (void)JsonFile::GetBool(*document, key);
            (void)JsonFile::GetArray(*document, key);
            (void)JsonFile::GetObject(*document, key);
        }
        (void)engine::ArchiveManifest::Parse(*document, "fuzz");
    }
    engine::Log::Reset();
    return 0;
}
