/*
 * Turns a ZIP archive in memory into a checked list of file entries, then unpacks single entries
 * on request. Open does the checking in order: its own scan of the raw names, libzip's opening of
 * the buffer, then one pass over the entries that stops at the first one refused. Read relies on
 * that pass, since it sizes its buffer from the size recorded there. The archive handle and the
 * byte buffer are shared by all later reads, and libzip reads straight from that buffer, so it
 * must neither move nor change while the handle is open.
 */
#include "engine/assets/ZipReader.h"

#include <set>

#include <zip.h>

#include "engine/core/Log.h"

namespace engine {

struct ZipReader::Handle {
    zip_t* archive = nullptr;
    ~Handle()
    {
        // Discarding closes the archive without writing anything back, which suits one opened
        // read-only. The null test covers an Open that failed before libzip gave an archive.
        if (archive) zip_discard(archive);
    }
};

namespace {

void Warn(const std::string& nameForMessages, const std::string& what)
{
    Log::Warning("ZipReader: archive '" + nameForMessages + "' " + what);
}

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Lowest byte first, whatever the machine's own order: 50 4b 05 06 gives 0x06054b50. The
    // caller must have checked that all four bytes lie inside the buffer.
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
        (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

// libzip turns a NUL inside a stored name into a space, so the name it reports is not the
// one written. This walks the central directory itself to see the raw names. An archive
// whose directory it cannot walk (ZIP64, damage) is left to libzip's own checks.
bool RawNameHoldsNul(const std::vector<std::uint8_t>& b)
{
    if (b.size() < 22) return false;
    const std::size_t searchFrom = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
    // Searches backwards, so the record nearest the end decides. Starting one too high and
    // decrementing inside the test lets the unsigned index reach searchFrom itself without
    // wrapping: with 22 bytes it starts at 1 and the body runs once, at 0.
    for (std::size_t eocd = b.size() - 22 + 1; eocd-- > searchFrom;) {
        if (Read32(b, eocd) != 0x06054b50) continue;
        const std::size_t count = Read16(b, eocd + 10);
        std::size_t at = Read32(b, eocd + 16);
        for (std::size_t i = 0; i < count; ++i) {
            // The range test comes first because Read32 does no checking of its own.
            if (at + 46 > b.size() || Read32(b, at) != 0x02014b50) return false;
            const std::size_t nameLength = Read16(b, at + 28);
            // Only the name is range-checked here. The two lengths added to it just move `at` on,
            // and the next round tests the new position before reading. A 5-byte name with nothing
            // after it gives a step of 51.
            const std::size_t rest = nameLength + Read16(b, at + 30) + Read16(b, at + 32);
            if (at + 46 + nameLength > b.size()) return false;
            for (std::size_t k = 0; k < nameLength; ++k) {
                if (b[at + 46 + k] == 0) return true;
            }
            at += 46 + rest;
        }
        return false;
    }
    return false;
}

} // namespace

bool ZipReader::IsSafeName(std::string_view name)
{
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    // A drive prefix such as "C:" makes the name absolute on some systems.
    if (name.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Using <= lets the empty part after a trailing slash pass through, so "a/" is accepted as a
    // directory name. Only a whole part equal to ".." is refused: "a/../b" fails at its second
    // part, while "a..b" passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::unique_ptr<ZipReader> ZipReader::Open(std::vector<std::uint8_t> bytes, const AssetLimits& limits,
    const std::string& nameForMessages)
{
    if (bytes.empty()) {
        Warn(nameForMessages, "is empty");
        return nullptr;
    }
    if (bytes.size() > limits.MaxFileBytes) {
        Warn(nameForMessages, "is larger than " + std::to_string(limits.MaxFileBytes) + " bytes");
        return nullptr;
    }

    // This must run before the bytes are moved into the reader, which leaves the parameter
    // unusable.
    if (RawNameHoldsNul(bytes)) {
        Warn(nameForMessages, "has an unsafe entry name (it holds a NUL)");
        return nullptr;
    }

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->_bytes = std::move(bytes);
    reader->_nameForMessages = nameForMessages;
    reader->_handle = std::make_unique<Handle>();

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the reader's. _bytes is declared
    // before _handle, so the handle is destroyed first and never outlives the data it reads.
    zip_source_t* source = zip_source_buffer_create(reader->_bytes.data(), reader->_bytes.size(), 0, &error);
    if (!source) {
        Warn(nameForMessages, std::string("could not be read: ") + zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    reader->_handle->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!reader->_handle->archive) {
        Warn(nameForMessages, std::string("is not a valid ZIP archive: ") + zip_error_strerror(&error));
        // A failed open leaves the source with the caller. After a successful one the archive owns
        // it, and freeing it here would free it twice.
        zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    zip_t* archive = reader->_handle->archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The negative test comes first because the cast would turn -1 into a huge count. Directory
    // entries count towards this limit too.
    if (count < 0 || std::uint64_t(count) > limits.MaxEntries) {
        Warn(nameForMessages, "lists " + std::to_string(count) + " entries, more than the limit of " +
            std::to_string(limits.MaxEntries));
        return nullptr;
    }

    std::set<std::string, std::less<>> names;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            Warn(nameForMessages, "has an unreadable entry " + std::to_string(i));
            return nullptr;
        }
        const std::string name = st.name ? st.name : "";
        if (!IsSafeName(name)) {
            Warn(nameForMessages, "has an unsafe entry name '" + name + "'");
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            Warn(nameForMessages, "has an encrypted entry '" + name + "'");
            return nullptr;
        }
        if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
            (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
            Warn(nameForMessages, "has entry '" + name + "' with an unsupported compression method");
            return nullptr;
        }
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            Warn(nameForMessages, "has entry '" + name + "' without a size");
            return nullptr;
        }
        // back() needs a non-empty name, which IsSafeName has already ensured.
        const bool isDirectory = name.back() == '/';
        if (isDirectory) {
            if (st.size != 0) {
                Warn(nameForMessages, "has a directory entry '" + name + "' with content");
                return nullptr;
            }
            // Directories skip the remaining checks, add nothing to the total and are not listed.
            continue;
        }
        if (st.size > limits.MaxEntryBytes) {
            Warn(nameForMessages, "has entry '" + name + "' of " + std::to_string(st.size) +
                " bytes, more than the limit of " + std::to_string(limits.MaxEntryBytes));
            return nullptr;
        }
        if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) {
            Warn(nameForMessages, "has stored entry '" + name + "' whose sizes disagree");
            return nullptr;
        }
        // A compressed size of 0 is caught before the division. The quotient drops its remainder
        // and is refused when it equals the limit: with a limit of 100, 1000000 bytes from 10000
        // give 100 and fail, while from 10001 they give 99 and pass.
        if (st.size >= AssetLimits::RATIO_CHECK_FLOOR &&
            (st.comp_size == 0 || st.size / st.comp_size >= limits.MaxCompressionRatio)) {
            Warn(nameForMessages, "has entry '" + name + "' with a compression ratio above " +
                std::to_string(limits.MaxCompressionRatio));
            return nullptr;
        }
        total += st.size;
        if (total > limits.MaxTotalBytes) {
            Warn(nameForMessages, "holds more than " + std::to_string(limits.MaxTotalBytes) + " bytes in total");
            return nullptr;
        }
        if (!names.insert(name).second) {
            Warn(nameForMessages, "has two entries named '" + name + "'");
            return nullptr;
        }
        Entry entry;
        entry.Name = name;
        entry.Size = st.size;
        entry.CompressedSize = st.comp_size;
        // The position in the archive, not in _entries, since skipped directories make the two
        // differ: for "a/" then "a/x", the file is _entries[0] with Index 1.
        entry.Index = zip_uint64_t(i);
        reader->_entries.push_back(std::move(entry));
    }
    return reader;
}

// Defined here because destroying the unique_ptr needs the full Handle type, which the header only
// declares.
ZipReader::~ZipReader() = default;

// The pointer leads into _entries, which does not change after Open, so it is good for as long as
// the reader lives. Names are unique, so the first match is the only one.
const ZipReader::Entry* ZipReader::Find(std::string_view name) const
{
    for (const Entry& e : _entries) {
        if (e.Name == name) return &e;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> ZipReader::Read(std::string_view name) const
{
    const Entry* entry = Find(name);
    if (!entry) {
        Warn(_nameForMessages, "has no entry '" + std::string(name) + "'");
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(_handle->archive, entry->Index, 0);
    if (!file) {
        Warn(_nameForMessages, "could not open entry '" + entry->Name + "': " + zip_strerror(_handle->archive));
        return std::nullopt;
    }
    // Open has already held this size to MaxEntryBytes, which bounds the allocation.
    std::vector<std::uint8_t> data(std::size_t(entry->Size));
    std::uint64_t done = 0;
    bool failed = false;
    // zip_fread may give less than asked, so this repeats until the declared size is reached. A
    // result of 0 before then means the entry is shorter than declared. An empty entry skips the
    // loop and goes straight to the check for extra data.
    while (done < entry->Size) {
        const zip_int64_t n = zip_fread(file, data.data() + done, entry->Size - done);
        if (n <= 0) {
            failed = true;
            break;
        }
        done += std::uint64_t(n);
    }
    // The declared size is the most we accept: more data means a lying header. Reading
    // on to the end also makes libzip check the CRC.
    std::uint8_t extra = 0;
    // Both bad outcomes are non-zero: 1 for a surplus byte, -1 for an error such as a CRC
    // mismatch.
    if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;
    zip_fclose(file);
    if (failed) {
        Warn(_nameForMessages, "has a damaged entry '" + entry->Name + "'");
        return std::nullopt;
    }
    return data;
}

} // namespace engine
