// Writes the photo files the photo scripts add, into the folder given: a camera photo stored on
// its side with an Exif tag saying so, and three files a grown-up might pick by mistake.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegFixture.h"

namespace {

void Save(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An upright scene 900x1200 (a sun over green hills under an orange sky) as a camera held
// sideways stores it: 1200 wide, 900 high, turned a quarter anticlockwise.
test::Rgb SidewaysScene(int storedX, int storedY)
{
    const int x = 899 - storedY; // upright column
    const int y = storedX;       // upright row
    const double hill = 820 + 60 * std::sin(x / 90.0);
    if (y > hill) return {std::uint8_t(60 + y % 40), 170, 70};
    const double sun = std::hypot(x - 600.0, y - 300.0);
    if (sun < 140) return {255, 220, 60};
    return {250, std::uint8_t(150 + y / 12), 90};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    const std::vector<std::uint8_t> camera = test::WriteJpeg(1200, 900, SidewaysScene, test::ExifWithOrientation(6));
    Save(out / "camera-sideways.jpg", camera);
    Save(out / "cut-short.jpg", {camera.begin(), camera.begin() + std::ptrdiff_t(camera.size() / 3)});
    std::vector<std::uint8_t> huge = test::WriteJpeg(16, 16, [](int, int) { return test::Rgb{200, 80, 80}; });
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60; // 60000x60000
            break;
        }
    }
    Save(out / "huge.jpg", huge);
    const std::string text = "a shopping list, not a picture\n";
    Save(out / "list.txt", {text.begin(), text.end()});
    // Distinct times, a minute apart, so the newest-first list has one order whatever the clock's
    // grain: the huge one newest, the camera photo oldest.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(out / "camera-sideways.jpg", now - std::chrono::minutes(3));
    std::filesystem::last_write_time(out / "cut-short.jpg", now - std::chrono::minutes(2));
    std::filesystem::last_write_time(out / "huge.jpg", now - std::chrono::minutes(1));
    return 0;
}
