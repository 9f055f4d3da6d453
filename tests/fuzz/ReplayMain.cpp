// Feeds every file of the given corpus folders to the fuzz entry, once each: the
// regression replay that the ordinary test run performs with the normal compiler.
// Usage: replay DIR... [--optional DIR...]; a missing optional folder is skipped.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    bool optional = false;
    std::size_t fed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--optional") {
            optional = true;
            continue;
        }
        std::error_code ec;
        if (!fs::exists(arg, ec)) {
            if (optional) continue;
            std::fprintf(stderr, "replay: no corpus at %s\n", arg.c_str());
            return 1;
        }
        std::vector<fs::path> files;
        if (fs::is_directory(arg, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(arg, ec)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.emplace_back(arg);
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
            // Passing an exact-size heap copy lets sanitizers see reads past the end.
            LLVMFuzzerTestOneInput(copy.data(), copy.size());
            ++fed;
        }
    }
    std::printf("replay: %zu inputs, no crash\n", fed);
    return fed > 0 ? 0 : 1;
}
