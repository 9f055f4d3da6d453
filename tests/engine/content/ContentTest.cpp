// Checks the content the build writes into the data folder: the punch archives agree with the
// punch records and their masks tile the picture, every motif a gallery lists is a whole picture
// that every punch cuts into pieces showing some of it, and every clip the game plays is there,
// audible, within full scale, and long enough where it loops.

#include <gtest/gtest.h>

#include "engine/assets/ImageData.h"
#include "engine/audio/AudioDecoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetArchive.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"

namespace {

const std::filesystem::path DATA = LURV_DATA_DIR;

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct PunchCase {
    const char* id;
    int columns;
    int rows;
    bool packed;
};

const PunchCase PUNCHES[] = {
    {"3x2", 3, 2, false},
    {"4x3", 4, 3, false},
    {"5x4", 5, 4, true},
    {"7x5", 7, 5, true},
};

// What the game takes out of an archive: the loose sprites, then the first atlas's sprites.
struct LoadedPunch {
    std::unique_ptr<engine::AssetArchive> archive;
    std::vector<engine::Sprite> sprites;
    std::size_t atlasCount = 0;
    nlohmann::json record;
};

LoadedPunch Load(const PunchCase& p)
{
    LoadedPunch out;
    const auto archivePath = DATA / "StreamingAssets" / "Lurvanetto" / (std::string("punch_") + p.id);
    const auto recordPath = DATA / "Resources" / "Configs" / (std::string("punch_") + p.id + ".json");
    EXPECT_TRUE(std::filesystem::is_regular_file(archivePath)) << archivePath;
    EXPECT_TRUE(std::filesystem::is_regular_file(recordPath)) << recordPath;
    out.archive = engine::AssetArchive::Open(ReadFile(archivePath), {}, archivePath.string());
    if (!out.archive) return out;
    out.sprites = out.archive->LoadAllSprites();
    const std::vector<engine::SpriteAtlas> atlases = out.archive->LoadAllAtlases();
    out.atlasCount = atlases.size();
    if (!atlases.empty())
        for (const engine::Sprite& s : atlases.front().Sprites()) out.sprites.push_back(s);
    const std::vector<std::uint8_t> recordBytes = ReadFile(recordPath);
    out.record = nlohmann::json::parse(recordBytes.begin(), recordBytes.end(), nullptr, false);
    return out;
}

std::string PieceName(const PunchCase& p, int column, int row)
{
    return std::string("punch_") + p.id + "_" + std::to_string(column) + "x" + std::to_string(row);
}

class PunchContent : public ::testing::TestWithParam<PunchCase> {};

TEST_P(PunchContent, ArchiveAgreesWithRecord)
{
    const PunchCase& p = GetParam();
    LoadedPunch punch = Load(p);
    ASSERT_TRUE(punch.archive);
    ASSERT_FALSE(punch.record.is_discarded());
    const int width = punch.record.at("Width").get<int>();
    const int height = punch.record.at("Height").get<int>();
    const auto& configs = punch.record.at("_puzzlePieceConfigs");

    // A packed archive hands every sprite out through its one atlas, a loose one has none.
    EXPECT_EQ(punch.atlasCount, p.packed ? 1u : 0u);
    ASSERT_EQ(punch.sprites.size(), std::size_t(p.columns * p.rows + 1));

    std::map<std::string, const engine::Sprite*> byName;
    for (const engine::Sprite& s : punch.sprites) {
        EXPECT_TRUE(byName.emplace(s.Name(), &s).second) << "duplicate sprite " << s.Name();
        ASSERT_TRUE(s.HasTexture()) << s.Name();
        const engine::SpriteRect& r = s.Rect();
        EXPECT_GE(r.X, 0) << s.Name();
        EXPECT_GE(r.Y, 0) << s.Name();
        EXPECT_LE(r.X + r.Width, float(s.GetTexture()->Width())) << s.Name();
        EXPECT_LE(r.Y + r.Height, float(s.GetTexture()->Height())) << s.Name();
        EXPECT_FLOAT_EQ(s.Pivot().X, 0.5f) << s.Name();
        EXPECT_FLOAT_EQ(s.Pivot().Y, 0.5f) << s.Name();
        EXPECT_FLOAT_EQ(s.PixelsPerUnit(), punch.sprites.front().PixelsPerUnit()) << s.Name();
    }

    const auto preview = byName.find(std::string("punch_") + p.id + "_snap_preview");
    ASSERT_NE(preview, byName.end());
    EXPECT_EQ(preview->second->Rect().Width, float(width));
    EXPECT_EQ(preview->second->Rect().Height, float(height));

    ASSERT_EQ(configs.size(), std::size_t(p.columns * p.rows));
    std::set<std::string> seen;
    for (const auto& c : configs) {
        const int column = c.at("column").get<int>();
        const int row = c.at("row").get<int>();
        const int x = c.at("X").get<int>();
        const int y = c.at("Y").get<int>();
        const std::string name = PieceName(p, column, row);
        EXPECT_TRUE(seen.insert(name).second) << "two records for " << name;
        const auto sprite = byName.find(name);
        ASSERT_NE(sprite, byName.end()) << "no sprite for record " << name;
        const engine::SpriteRect& r = sprite->second->Rect();
        // The image rectangle lies in the picture and holds the centre of its grid cell.
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + r.Width, float(width)) << name;
        EXPECT_LE(y + r.Height, float(height)) << name;
        const float cellX = (column + 0.5f) * width / p.columns;
        const float cellY = (row + 0.5f) * height / p.rows;
        EXPECT_TRUE(cellX > x && cellX < x + r.Width && cellY > y && cellY < y + r.Height) << name;
    }
}

// Adds every mask into one picture-sized buffer: each pixel must sum to one (255) and each
// piece must fully cover the centre of its own cell.
TEST_P(PunchContent, MasksTileThePicture)
{
    const PunchCase& p = GetParam();
    LoadedPunch punch = Load(p);
    ASSERT_TRUE(punch.archive);
    ASSERT_FALSE(punch.record.is_discarded());
    const int width = punch.record.at("Width").get<int>();
    const int height = punch.record.at("Height").get<int>();
    std::map<std::string, const engine::Sprite*> byName;
    for (const engine::Sprite& s : punch.sprites) byName[s.Name()] = &s;

    std::vector<int> sum(std::size_t(width) * height, 0);
    int nonWhite = 0;
    for (const auto& c : punch.record.at("_puzzlePieceConfigs")) {
        const int column = c.at("column").get<int>();
        const int row = c.at("row").get<int>();
        const auto found = byName.find(PieceName(p, column, row));
        ASSERT_NE(found, byName.end());
        const engine::Sprite& s = *found->second;
        const engine::ImageData& image = s.GetTexture()->Image();
        const int rx = int(s.Rect().X), ry = int(s.Rect().Y), rw = int(s.Rect().Width), rh = int(s.Rect().Height);
        const int px = c.at("X").get<int>(), py = c.at("Y").get<int>();
        ASSERT_LE(px + rw, width);
        ASSERT_LE(py + rh, height);
        for (int y = 0; y < rh; ++y) {
            for (int x = 0; x < rw; ++x) {
                const std::uint8_t* pixel = &image.Pixels[(std::size_t(ry + y) * image.Width + rx + x) * 4];
                if (pixel[3] > 0 && (pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255)) ++nonWhite;
                sum[std::size_t(py + y) * width + px + x] += pixel[3];
            }
        }
        const int cx = int((column + 0.5f) * width / p.columns) - px;
        const int cy = int((row + 0.5f) * height / p.rows) - py;
        EXPECT_EQ(image.Pixels[(std::size_t(ry + cy) * image.Width + rx + cx) * 4 + 3], 255) << s.Name();
    }
    EXPECT_EQ(nonWhite, 0);

    // Anti-aliasing may leave a rounding step of a level or two where pieces meet.
    constexpr int TOLERANCE = 2;
    int bad = 0;
    int worst = 0;
    for (int v : sum) {
        if (std::abs(v - 255) > TOLERANCE) ++bad;
        worst = std::max(worst, std::abs(v - 255));
    }
    EXPECT_EQ(bad, 0) << "pixels off by up to " << worst << " levels";
}

INSTANTIATE_TEST_SUITE_P(Punches, PunchContent, ::testing::ValuesIn(PUNCHES),
    [](const ::testing::TestParamInfo<PunchCase>& info) {
        std::string name = std::string("punch_") + info.param.id;
        std::replace(name.begin(), name.end(), 'x', '_');
        return name;
    });

struct EditionCase {
    const char* name;
    const char* record;
};

void PrintTo(const EditionCase& e, std::ostream* os) { *os << e.name; }

const EditionCase EDITIONS[] = {
    {"Animals", "game_edition_animals.json"},
    {"Comics", "game_edition_comics.json"},
};

// The motif names an edition's gallery lists, read from its record as the gallery reads them.
std::vector<std::string> EditionMotifs(const EditionCase& e)
{
    std::vector<std::string> names;
    const std::vector<std::uint8_t> bytes = ReadFile(DATA / "Resources" / "Configs" / e.record);
    const auto record = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (record.is_discarded() || !record.contains("Thumbnails")) return names;
    for (const auto& entry : record["Thumbnails"]) {
        const std::string path = entry.get<std::string>();
        names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
}

std::optional<engine::ImageData> ReadPng(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    if (bytes.empty()) return std::nullopt;
    return engine::DecodePng(bytes);
}

bool Opaque(const engine::ImageData& image)
{
    for (std::size_t i = 3; i < image.Pixels.size(); i += 4)
        if (image.Pixels[i] != 255) return false;
    return true;
}

double Luma(const std::uint8_t* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

// Mean difference per channel between a thumbnail and the motif shrunk to its size by averaging,
// over every second thumbnail pixel each way (plenty to tell one drawing from another).
double ThumbnailDifference(const engine::ImageData& motif, const engine::ImageData& thumbnail)
{
    const int bx = motif.Width / thumbnail.Width, by = motif.Height / thumbnail.Height;
    double total = 0.0;
    int n = 0;
    for (int y = 0; y < thumbnail.Height; y += 2) {
        for (int x = 0; x < thumbnail.Width; x += 2) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < by; ++j)
                    for (int i = 0; i < bx; ++i)
                        sum += motif.Pixels[(std::size_t(y * by + j) * motif.Width + std::size_t(x * bx + i)) * 4 + c];
                total += std::abs(double(sum) / (bx * by) - thumbnail.Pixels[(std::size_t(y) * thumbnail.Width + x) * 4 + c]);
                ++n;
            }
        }
    }
    return total / n;
}

// A motif is drawn at 1600x1200 and shown in the gallery at 400x300; the punches are cut for
// the same 4:3 shape, so the picture maps onto them without stretching.
constexpr int MOTIF_WIDTH = 1600, MOTIF_HEIGHT = 1200;
constexpr int THUMBNAIL_WIDTH = 400, THUMBNAIL_HEIGHT = 300;
// The thumbnail is the same drawing rendered smaller, so it differs from the averaged picture
// only by edge smoothing (under 1 level); another motif's picture differs by 50 and more.
constexpr double MAX_THUMBNAIL_DIFFERENCE = 6.0;
// The least spread of brightness (standard deviation of the luma) a piece must show: a piece
// of one flat colour could only be placed by its shape. The plainest pieces of the motifs, a
// patch of graded sky with a little in it, spread by about 4; a flat one by nothing.
constexpr double MIN_PIECE_SPREAD = 2.0;

class MotifContent : public ::testing::TestWithParam<EditionCase> {};

// Every motif of the gallery is a whole opaque picture with its own thumbnail, and every punch
// cuts it into pieces that each show some of the drawing: no piece shows the table through a
// hole nor one flat colour. (The masks tiling the picture is the punches' own check above.)
TEST_P(MotifContent, EveryPunchCutsEveryMotifIntoPiecesShowingThePicture)
{
    const EditionCase& edition = GetParam();
    const std::vector<std::string> motifs = EditionMotifs(edition);
    ASSERT_FALSE(motifs.empty()) << edition.record;
    std::vector<LoadedPunch> punches;
    for (const PunchCase& p : PUNCHES) {
        punches.push_back(Load(p));
        ASSERT_TRUE(punches.back().archive) << p.id;
        ASSERT_FALSE(punches.back().record.is_discarded()) << p.id;
    }
    const auto textures = DATA / "Resources" / "Textures";
    for (const std::string& name : motifs) {
        SCOPED_TRACE(name);
        const auto motif = ReadPng(textures / ("Motifs_" + std::string(edition.name)) / (name + ".png"));
        ASSERT_TRUE(motif);
        ASSERT_EQ(motif->Width, MOTIF_WIDTH);
        ASSERT_EQ(motif->Height, MOTIF_HEIGHT);
        EXPECT_TRUE(Opaque(*motif));
        const auto thumbnail = ReadPng(textures / ("Thumbnails_" + std::string(edition.name)) / (name + ".png"));
        ASSERT_TRUE(thumbnail);
        ASSERT_EQ(thumbnail->Width, THUMBNAIL_WIDTH);
        ASSERT_EQ(thumbnail->Height, THUMBNAIL_HEIGHT);
        EXPECT_TRUE(Opaque(*thumbnail));
        EXPECT_LT(ThumbnailDifference(*motif, *thumbnail), MAX_THUMBNAIL_DIFFERENCE);

        for (std::size_t k = 0; k < punches.size(); ++k) {
            const PunchCase& p = PUNCHES[k];
            const LoadedPunch& punch = punches[k];
            const int width = punch.record.at("Width").get<int>();
            const int height = punch.record.at("Height").get<int>();
            ASSERT_EQ(width * MOTIF_HEIGHT, height * MOTIF_WIDTH) << p.id;
            std::map<std::string, const engine::Sprite*> byName;
            for (const engine::Sprite& s : punch.sprites) byName[s.Name()] = &s;
            for (const auto& c : punch.record.at("_puzzlePieceConfigs")) {
                const std::string piece = PieceName(p, c.at("column").get<int>(), c.at("row").get<int>());
                const auto found = byName.find(piece);
                ASSERT_NE(found, byName.end()) << piece;
                const engine::Sprite& s = *found->second;
                const engine::ImageData& mask = s.GetTexture()->Image();
                const int rx = int(s.Rect().X), ry = int(s.Rect().Y), rw = int(s.Rect().Width), rh = int(s.Rect().Height);
                const int px = c.at("X").get<int>(), py = c.at("Y").get<int>();
                // The picture under the piece's solid inside, every third pixel.
                double sum = 0.0, sumSq = 0.0;
                int n = 0;
                for (int y = 0; y < rh; y += 3) {
                    for (int x = 0; x < rw; x += 3) {
                        if (mask.Pixels[(std::size_t(ry + y) * mask.Width + std::size_t(rx + x)) * 4 + 3] != 255) continue;
                        const int mx = (px + x) * MOTIF_WIDTH / width, my = (py + y) * MOTIF_HEIGHT / height;
                        const double l = Luma(&motif->Pixels[(std::size_t(my) * MOTIF_WIDTH + std::size_t(mx)) * 4]);
                        sum += l;
                        sumSq += l * l;
                        ++n;
                    }
                }
                ASSERT_GT(n, 0) << piece;
                const double mean = sum / n;
                const double spread = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
                EXPECT_GE(spread, MIN_PIECE_SPREAD) << piece;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Galleries, MotifContent, ::testing::ValuesIn(EDITIONS),
    [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.name); });

struct ClipCase {
    const char* name;
    bool loops;
};

const ClipCase CLIPS[] = {
    {"kids_ok", false},
    {"kids_cancel", false},
    {"kids_comics_win", false},
    {"kids_start", false},
    {"kids_drag", false},
    {"kids_drop", false},
    {"kids_snap", false},
    {"kids_win_star", false},
    {"kids_music_title", true},
    {"kids_music_game_1", true},
    {"kids_music_game_2", true},
};

class ClipContent : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipContent, IsAudibleWithHeadroomAndFitsItsUse)
{
    const ClipCase& clip = GetParam();
    const auto path = DATA / "Resources" / "Audio" / (std::string(clip.name) + ".ogg");
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    std::string error;
    const auto decoder = engine::AudioDecoder::Open(bytes, error);
    ASSERT_TRUE(decoder) << path << ": " << error;
    const int channels = decoder->Channels();
    // Whole samples on a 16-bit scale, so the thresholds below read as they would in a player.
    std::vector<short> samples;
    std::vector<float> block(4096 * std::size_t(channels));
    for (;;) {
        const auto got = decoder->Read(block, error);
        ASSERT_TRUE(got) << path << ": " << error;
        for (std::size_t i = 0; i < *got * std::size_t(channels); ++i)
            samples.push_back(short(std::lround(std::clamp(block[i] * 32768.0f, -32768.0f, 32767.0f))));
        if (*got * std::size_t(channels) < block.size()) break;
    }
    const std::size_t frames = samples.size() / std::size_t(channels);
    ASSERT_GT(frames, 0u) << path;
    const double seconds = double(frames) / decoder->SampleRate();

    int peak = 0;
    for (short s : samples) peak = std::max(peak, std::abs(int(s)));
    const double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    // Music sits well below the effects (the loudness plan), so its peaks do too.
    EXPECT_GT(peakDb, -20.0) << "nearly silent";
    // Headroom, so that several sounds at once do not clip.
    EXPECT_LT(peakDb, -1.0);

    if (clip.loops) {
        EXPECT_GE(seconds, 40.0);
        // The loop point must not click: across the wrap the curve bends no more than the
        // music bends anyway. The second difference shows a cut far more clearly than the
        // first, since music is mostly low frequencies (a cut loop scores 10 to 100 here,
        // a seamless one below 2).
        const long n = long(frames);
        auto at = [&](long i) { return double(samples[std::size_t((i % n + n) % n) * channels]); };
        auto bend = [&](long i) { return at(i) - 2.0 * at(i - 1) + at(i - 2); };
        double sumSq = 0;
        for (long i = 2; i < n; ++i) sumSq += bend(i) * bend(i);
        const double rmsBend = std::sqrt(sumSq / double(n));
        const double wrapBend = std::max(std::abs(bend(0)), std::abs(bend(1)));
        EXPECT_LT(wrapBend, 6.0 * rmsBend + 8.0);
    } else {
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Roster, ClipContent, ::testing::ValuesIn(CLIPS),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

}  // namespace
