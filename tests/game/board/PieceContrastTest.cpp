// How far every loose piece of every motif and punch stands out from the play table, measured
// where the eye tells them apart, at the piece's edge: the CIE76 colour difference (delta-E in
// CIELAB, D65) between the motif's colour in a thin band inside the piece's edge and what lies
// just outside it, the table, or the table under the piece's soft resting shadow, whichever
// differs more. A piece the colour of the table stands out by its shadow; a piece darker than
// the shadow by the table beside it. Read from the built runtime folder, as the game reads it.
#include "game/board/PuzzlePiece.h"

#include "engine/assets/ImageData.h"
#include "engine/assets/ZipReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Lab = std::array<double, 3>;

std::vector<std::uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Mean sRGB (0..1) to CIELAB under D65.
Lab ToLab(double r, double g, double b)
{
    const double lr = Linear(r), lg = Linear(g), lb = Linear(b);
    const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
    const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double DeltaE(const Lab& a, const Lab& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Mean colour of an opaque picture.
Lab MeanOf(const engine::ImageData& image)
{
    double sum[3] = {0, 0, 0};
    const std::size_t n = std::size_t(image.Width) * std::size_t(image.Height);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += image.Pixels[i * 4 + std::size_t(c)];
    return ToLab(sum[0] / n / 255.0, sum[1] / n / 255.0, sum[2] / n / 255.0);
}

// The least difference of a piece's edge from what lies beside it. Below about 10 two flat
// colours read as the same at a glance (the just noticeable is about 2.3); a sky piece on the
// old sky-blue table was 0.6 from it.
constexpr double MIN_DELTA_E = 10.0;
// Width of the band inside the edge, in mask texels (two to three pixels at the play zoom).
constexpr int EDGE_BAND = 4;
// Share of the tint's opacity the shadow shows just outside a piece's lower edge (its blurred
// shape, offset under the piece): a pixel out, 0.6 on a screenshot of the game at play zoom.
constexpr double SHADOW_AT_EDGE = 0.6;

struct Worst {
    double deltaE = 1e9;
    std::string where;
};

// One piece's mask: the weight of every second texel of its rectangle for the mean colour, and
// the texels of the band inside its edge.
struct PieceMask {
    std::string name;
    int x = 0, y = 0; // the rectangle's place in the picture, punch pixels from the top left
    std::vector<std::array<int, 3>> all;  // x, y, alpha of every second texel inside the shape
    std::vector<std::array<int, 2>> band; // x, y of every texel of the band
};

PieceMask MaskOf(const engine::ImageData& atlas, int ax, int ay, int w, int h)
{
    PieceMask m;
    const auto alpha = [&](int x, int y) { return atlas.Pixels[(std::size_t(ay + y) * std::size_t(atlas.Width) + std::size_t(ax + x)) * 4 + 3]; };
    // Outside the shape (or the rectangle), grown by the band's width one axis at a time.
    const int pw = w + 2 * EDGE_BAND, ph = h + 2 * EDGE_BAND;
    std::vector<std::uint8_t> outside(std::size_t(pw) * std::size_t(ph), 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) outside[std::size_t(y + EDGE_BAND) * std::size_t(pw) + std::size_t(x + EDGE_BAND)] = alpha(x, y) < 128;
    std::vector<std::uint8_t> rows(outside.size(), 0), grown(outside.size(), 0);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            for (int d = -EDGE_BAND; d <= EDGE_BAND && !rows[std::size_t(y) * std::size_t(pw) + std::size_t(x)]; ++d)
                if (x + d >= 0 && x + d < pw) rows[std::size_t(y) * std::size_t(pw) + std::size_t(x)] = outside[std::size_t(y) * std::size_t(pw) + std::size_t(x + d)];
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            for (int d = -EDGE_BAND; d <= EDGE_BAND && !grown[std::size_t(y) * std::size_t(pw) + std::size_t(x)]; ++d)
                if (y + d >= 0 && y + d < ph) grown[std::size_t(y) * std::size_t(pw) + std::size_t(x)] = rows[std::size_t(y + d) * std::size_t(pw) + std::size_t(x)];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = alpha(x, y);
            if (a == 0) continue;
            if (x % 2 == 0 && y % 2 == 0) m.all.push_back({x, y, a});
            if (a >= 128 && grown[std::size_t(y + EDGE_BAND) * std::size_t(pw) + std::size_t(x + EDGE_BAND)]) m.band.push_back({x, y});
        }
    }
    return m;
}

std::vector<std::uint8_t> ArchiveFile(engine::ZipReader& archive, const std::string& name)
{
    auto bytes = archive.Read(name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

struct PunchMasks {
    std::string id;
    double width = 0, height = 0;
    std::vector<PieceMask> pieces;
};

PunchMasks ReadPunch(const fs::path& data, const std::string& punch)
{
    const fs::path resources = data / "Resources";
    PunchMasks out;
    out.id = punch;
    const auto record = nlohmann::json::parse(ReadFile(resources / "Configs" / ("punch_" + punch + ".json")));
    out.width = record["Width"];
    out.height = record["Height"];
    auto archive = engine::ZipReader::Open(ReadFile(data / "StreamingAssets" / "Lurvanetto" / ("punch_" + punch)), {}, punch);
    EXPECT_TRUE(archive) << punch;
    if (!archive) return out;
    // Every piece's mask: its rectangle of an atlas of the archive, named in the manifest.
    const auto manifest = nlohmann::json::parse(ArchiveFile(*archive, "manifest.json"));
    std::map<std::string, engine::ImageData> atlases;
    for (const auto& texture : manifest["textures"]) {
        auto image = engine::DecodePng(ArchiveFile(*archive, texture["file"].get<std::string>()));
        EXPECT_TRUE(image) << texture["file"];
        if (image) atlases[texture["name"]] = std::move(*image);
    }
    std::map<std::string, nlohmann::json> sprites;
    for (const auto& sprite : manifest["sprites"]) sprites[sprite["name"]] = sprite;
    for (const auto& piece : record["_puzzlePieceConfigs"]) {
        const std::string cell = std::to_string(int(piece["column"])) + "x" + std::to_string(int(piece["row"]));
        const std::string name = "punch_" + punch + "_" + cell;
        EXPECT_TRUE(sprites.count(name)) << name;
        if (!sprites.count(name)) continue;
        const auto& sprite = sprites.at(name);
        const auto& r = sprite["rect"];
        PieceMask mask = MaskOf(atlases.at(sprite["texture"]), int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        mask.name = cell;
        mask.x = piece["X"];
        mask.y = piece["Y"];
        out.pieces.push_back(std::move(mask));
    }
    return out;
}

} // namespace

TEST(PieceContrast, EveryLoosePieceStandsOutFromTheTable)
{
    const fs::path data(LURV_DATA_DIR);
    const fs::path resources = data / "Resources";
    const auto table = engine::DecodePng(ReadFile(resources / "UI" / "play_table.png"));
    if (!table) GTEST_SKIP() << "the runtime folder has not been built";
    const Lab tableLab = MeanOf(*table);
    // The table as it shows through the resting shadow just outside a piece's edge.
    double tableRgb[3] = {0, 0, 0};
    const std::size_t texels = std::size_t(table->Width) * std::size_t(table->Height);
    for (std::size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 3; ++c) tableRgb[c] += table->Pixels[i * 4 + std::size_t(c)] / 255.0 / double(texels);
    const engine::Color tint = PuzzlePiece::RESTING_SHADOW_TINT;
    const double a = tint.a * SHADOW_AT_EDGE;
    const Lab shadowed = ToLab(tableRgb[0] * (1 - a) + tint.r * a, tableRgb[1] * (1 - a) + tint.g * a, tableRgb[2] * (1 - a) + tint.b * a);

    std::vector<PunchMasks> punches;
    for (const char* punch : {"3x2", "4x3", "5x4", "7x5"}) punches.push_back(ReadPunch(data, punch));
    std::vector<fs::path> motifs;
    for (const char* edition : {"Motifs_Animals", "Motifs_Comics"})
        for (const auto& entry : fs::directory_iterator(resources / "Textures" / edition)) motifs.push_back(entry.path());
    ASSERT_GE(motifs.size(), 20u);

    Worst byMean, byEdge;
    std::size_t pieces = 0;
    for (const fs::path& motifPath : motifs) {
        const auto motif = engine::DecodePng(ReadFile(motifPath));
        ASSERT_TRUE(motif) << motifPath;
        for (const PunchMasks& punch : punches) {
            const double sx = motif->Width / punch.width;
            const double sy = motif->Height / punch.height;
            const auto texel = [&](const PieceMask& m, int x, int y) {
                const int mx = std::min(motif->Width - 1, int((m.x + x) * sx));
                const int my = std::min(motif->Height - 1, int((m.y + y) * sy));
                return &motif->Pixels[(std::size_t(my) * std::size_t(motif->Width) + std::size_t(mx)) * 4];
            };
            for (const PieceMask& m : punch.pieces) {
                double sum[3] = {0, 0, 0}, weight = 0;
                for (const auto& [x, y, alpha] : m.all) {
                    const std::uint8_t* p = texel(m, x, y);
                    for (int c = 0; c < 3; ++c) sum[c] += alpha * p[c];
                    weight += alpha;
                }
                double edge[3] = {0, 0, 0};
                for (const auto& [x, y] : m.band) {
                    const std::uint8_t* p = texel(m, x, y);
                    for (int c = 0; c < 3; ++c) edge[c] += p[c];
                }
                ASSERT_GT(weight, 0.0) << m.name;
                ASSERT_FALSE(m.band.empty()) << m.name;
                const double n = double(m.band.size()) * 255.0;
                const Lab mean = ToLab(sum[0] / weight / 255.0, sum[1] / weight / 255.0, sum[2] / weight / 255.0);
                const Lab edgeLab = ToLab(edge[0] / n, edge[1] / n, edge[2] / n);
                const std::string where = motifPath.stem().string() + " " + punch.id + " piece " + m.name;
                if (const double d = DeltaE(mean, tableLab); d < byMean.deltaE) byMean = {d, where};
                const double standsOut = std::max(DeltaE(edgeLab, tableLab), DeltaE(edgeLab, shadowed));
                if (standsOut < byEdge.deltaE) byEdge = {standsOut, where};
                ++pieces;
            }
        }
    }
    std::printf("table L*a*b* (%.1f, %.1f, %.1f), under the resting shadow (%.1f, %.1f, %.1f); %zu pieces; "
                "closest mean colour: %s, delta-E %.1f; closest edge: %s, delta-E %.1f\n",
        tableLab[0], tableLab[1], tableLab[2], shadowed[0], shadowed[1], shadowed[2], pieces, byMean.where.c_str(),
        byMean.deltaE, byEdge.where.c_str(), byEdge.deltaE);
    EXPECT_GE(byEdge.deltaE, MIN_DELTA_E) << byEdge.where << " melts into the table at its edge";
}
