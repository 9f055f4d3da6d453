// Punch cutter: cuts a rectangular picture into a grid of jigsaw pieces and writes the punch
// archive (ZIP with manifest.json and PNG masks) and the punch record JSON.
//
// Every inner edge carries one round knob that sticks out of one of its two cells. Ownership of a
// point is decided by one signed function per edge, evaluated the same way from either side, so
// neighbouring masks tile exactly: each sub-pixel sample belongs to exactly one piece, and the
// alphas of a pixel are shared out so that they add up to 255.
//
// Usage:
//   punch_cutter --id 7x5 --columns 7 --rows 5 --width 1440 --height 1080 --ppu 70
//                --seed 7051 [--atlas] --archive OUT --record OUT

#include <zip.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The zero sizes and empty strings fail the check in ParseOptions, so those options must be given.
// Only pixelsPerUnit, seed and atlas have defaults that pass.
struct Options {
    std::string id;
    int columns = 0;
    int rows = 0;
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100.0f;
    std::uint32_t seed = 1;
    bool atlas = false;
    std::string archivePath;
    std::string recordPath;
};

// One knob on an inner edge, in the edge's own frame: u runs along the edge from its start,
// v points from the knob's owner into the neighbour, v = 0 on the edge line.
struct Knob {
    double u0 = 0.0;      // centre of the knob along the edge
    double headV = 0.0;   // distance of the head's centre from the edge line
    double radius = 0.0;  // head radius
    double neck = 0.0;    // half width of the neck
    // Distance over which the knob melts into the edge line; neckBlend does the same between head
    // and neck. Both are divisors in SmoothMin and must be above zero.
    double baseBlend = 0.0;
    double neckBlend = 0.0;
};

struct Edge {
    int owner = 0;      // piece index that carries the knob
    int other = 0;      // piece index the knob sticks into
    double originX = 0, originY = 0;   // edge start in picture pixels
    double alongX = 0, alongY = 0;     // unit vector along the edge
    double normalX = 0, normalY = 0;   // unit vector from owner into other
    Knob knob;
};

// Joins two distance functions with a rounded seam. Where a and b differ by k or more it is the
// plain minimum; where they are equal it is lower by k / 4, so a = b = 0 with k = 8 gives -2. The
// lower value adds material in the corner between the shapes.
double SmoothMin(double a, double b, double k)
{
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

// Signed distance to a box centred on the origin. Outside it is the straight distance to the
// nearest point: half sizes 3 and 4 with the point (6, 8) give 5. Inside it is minus the distance
// to the nearest side: the centre of that box gives -3.
double BoxDistance(double px, double py, double halfW, double halfH)
{
    const double dx = std::abs(px) - halfW;
    const double dy = std::abs(py) - halfH;
    const double ox = std::max(dx, 0.0);
    const double oy = std::max(dy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0);
}

// Negative on the owner's side of the edge (including inside the knob), positive beyond.
double EdgeFunction(const Edge& e, double x, double y)
{
    const double rx = x - e.originX;
    const double ry = y - e.originY;
    // Projects the point into the knob's frame. This works as a plain dot product because along
    // and normal are perpendicular unit vectors.
    const double u = rx * e.alongX + ry * e.alongY;
    const double v = rx * e.normalX + ry * e.normalY;
    const Knob& k = e.knob;
    const double du = u - k.u0;
    const double head = std::sqrt(du * du + (v - k.headV) * (v - k.headV)) - k.radius;
    // The neck starts a little below the edge line so the base blend has something to round off.
    const double neckBottom = -k.baseBlend;
    const double neckTop = k.headV;
    // The box is given by its middle and half length: a bottom of -8 and a top of 18 become a
    // centre of 5 and a half length of 13. The neck ends at the head's centre, so the two always
    // overlap.
    const double neck = BoxDistance(du, v - 0.5 * (neckTop + neckBottom), k.neck, 0.5 * (neckTop - neckBottom));
    const double knob = SmoothMin(head, neck, k.neckBlend);
    // Here v alone is the distance to the straight edge. Away from the knob it is the smaller
    // value by more than baseBlend, and the cut stays a straight line.
    return SmoothMin(v, knob, k.baseBlend);
}

// Builds all edges once in the constructor and is read-only afterwards, so the queries can be made
// in any order. Owner decides the masks and CutDistance draws the preview's lines, both from the
// same EdgeFunction, so the lines follow the masks.
class Cutter {
public:
    explicit Cutter(const Options& o) : _o(o)
    {
        // Cell sizes are fractional, so the columns need not divide the width: 1440 over 7 gives
        // about 205.71 pixels.
        _cellW = double(o.width) / o.columns;
        _cellH = double(o.height) / o.rows;
        BuildEdges();
    }

    // Row by row from the top left; masks, boxes and shares all identify a piece by this number.
    int PieceIndex(int column, int row) const { return row * _o.columns + column; }

    // The piece that owns the point (x, y) in picture pixels.
    int Owner(double x, double y) const
    {
        // The clamp puts a point on the right or bottom border into the last cell instead of one
        // past it.
        const int c = std::clamp(int(std::floor(x / _cellW)), 0, _o.columns - 1);
        const int r = std::clamp(int(std::floor(y / _cellH)), 0, _o.rows - 1);
        const int self = PieceIndex(c, r);
        // Starts from the cell under the point and looks for an edge that hands it to a neighbour,
        // which happens inside a knob reaching in from outside or in the socket cut by one. The
        // first such edge wins, so the order in _edgesOfCell settles a point claimed twice.
        for (int e : _edgesOfCell[self]) {
            const Edge& edge = _edges[e];
            // A point exactly on the cut goes to the other piece; a strict comparison used from
            // both cells gives it one owner only.
            const bool ownerSide = EdgeFunction(edge, x, y) < 0.0;
            const int side = ownerSide ? edge.owner : edge.other;
            if (side != self) return side;
        }
        return self;
    }

    // Distance-like value to the nearest cut line around the point, for the preview's outline.
    double CutDistance(double x, double y) const
    {
        const int c = std::clamp(int(std::floor(x / _cellW)), 0, _o.columns - 1);
        const int r = std::clamp(int(std::floor(y / _cellH)), 0, _o.rows - 1);
        // A picture of a single piece has no inner edges, so this large value is returned and no
        // line is drawn. The outer border is not an edge either and gets no line.
        double best = 1e9;
        for (int e : _edgesOfCell[PieceIndex(c, r)]) best = std::min(best, std::abs(EdgeFunction(_edges[e], x, y)));
        return best;
    }

private:
    void BuildEdges()
    {
        // Each edge takes five draws, four in makeKnob and one in add. Adding, removing or
        // reordering draws changes the cut that a given seed produces.
        std::mt19937 rng(_o.seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Knobs are scaled by the shorter cell side, so they keep their proportions in long,
        // narrow cells.
        const double s = std::min(_cellW, _cellH);
        _edgesOfCell.assign(std::size_t(_o.columns) * _o.rows, {});
        auto makeKnob = [&](double length) {
            Knob k;
            // Places the centre between 46% and 54% of the edge: on an edge of 200 pixels, from 92
            // to 108.
            k.u0 = length * (0.5 + (unit(rng) - 0.5) * 0.08);
            k.radius = s * (0.145 + unit(rng) * 0.02);
            // The head's centre lies farther out than the largest radius (0.18 against 0.165), so
            // the circle clears the edge line and the neck has to bridge the gap. The head reaches
            // at most 0.365 of the shorter side into the neighbour, before blending.
            k.headV = s * (0.18 + unit(rng) * 0.02);
            k.neck = s * (0.072 + unit(rng) * 0.01);
            k.baseBlend = s * 0.08;
            k.neckBlend = s * 0.06;
            return k;
        };
        // Takes the edge by value because it may turn it round. The caller passes a as the left or
        // upper cell, with the normal pointing from a to b.
        auto add = [&](int a, int b, Edge e) {
            const bool flip = unit(rng) < 0.5;
            e.owner = flip ? b : a;
            e.other = flip ? a : b;
            // The normal must keep pointing from the owner into the other piece; without the
            // reversal the negative side would be the neighbour's cell.
            if (flip) {
                e.normalX = -e.normalX;
                e.normalY = -e.normalY;
            }
            const int index = int(_edges.size());
            _edges.push_back(e);
            // Listed under both cells, so Owner reaches the same edge from either side. Indices
            // are stored because _edges may still move its elements as it grows.
            _edgesOfCell[a].push_back(index);
            _edgesOfCell[b].push_back(index);
        };
        for (int r = 0; r < _o.rows; ++r) {
            for (int c = 0; c < _o.columns; ++c) {
                // Each cell creates only its right and its lower edge, so every inner edge exists
                // once. A 7 by 5 grid gets 6 * 5 + 7 * 4 = 58.
                if (c + 1 < _o.columns) {
                    Edge e;
                    e.originX = (c + 1) * _cellW;
                    e.originY = r * _cellH;
                    e.alongX = 0, e.alongY = 1;
                    e.normalX = 1, e.normalY = 0;
                    e.knob = makeKnob(_cellH);
                    add(PieceIndex(c, r), PieceIndex(c + 1, r), e);
                }
                if (r + 1 < _o.rows) {
                    Edge e;
                    e.originX = c * _cellW;
                    e.originY = (r + 1) * _cellH;
                    e.alongX = 1, e.alongY = 0;
                    e.normalX = 0, e.normalY = 1;
                    e.knob = makeKnob(_cellW);
                    add(PieceIndex(c, r), PieceIndex(c, r + 1), e);
                }
            }
        }
    }

    Options _o;
    double _cellW = 0;
    double _cellH = 0;
    std::vector<Edge> _edges;
    std::vector<std::vector<int>> _edgesOfCell;
};

// Up to four pieces share a pixel (where four cells meet); more never happens with these knobs.
struct PixelShare {
    // Sixteen bits are enough because ParseOptions allows at most 4096 pieces. Only the first
    // count entries of both arrays are meaningful.
    std::array<std::uint16_t, 4> piece{};
    std::array<std::uint8_t, 4> alpha{};
    std::uint8_t count = 0;
};

constexpr int SUPERSAMPLE = 8;

// Ownership of every pixel, as alpha shares that add up to 255.
std::vector<PixelShare> Rasterise(const Cutter& cutter, int width, int height)
{
    // Corners are shared by neighbouring pixels, so their owners are computed once up front, with
    // one more row and column than there are pixels.
    std::vector<std::uint16_t> corner(std::size_t(width + 1) * (height + 1));
    // Corners on the right and bottom border are pulled in by a thousandth of a pixel to stay
    // inside the picture.
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x)
            corner[std::size_t(y) * (width + 1) + x] =
                std::uint16_t(cutter.Owner(std::min<double>(x, width - 1e-3), std::min<double>(y, height - 1e-3)));
    std::vector<PixelShare> shares(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint16_t a = corner[std::size_t(y) * (width + 1) + x];
            const std::uint16_t b = corner[std::size_t(y) * (width + 1) + x + 1];
            const std::uint16_t c = corner[std::size_t(y + 1) * (width + 1) + x];
            const std::uint16_t d = corner[std::size_t(y + 1) * (width + 1) + x + 1];
            PixelShare& out = shares[std::size_t(y) * width + x];
            const int centre = cutter.Owner(x + 0.5, y + 0.5);
            // When the corners and the centre agree, the pixel goes to that piece whole, which
            // spares most of a piece's interior the 64 samples below.
            if (a == b && a == c && a == d && a == centre) {
                out.piece[0] = a;
                out.alpha[0] = 255;
                out.count = 1;
                continue;
            }
            std::array<std::uint16_t, 4> ids{};
            std::array<int, 4> hits{};
            int n = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    // Samples sit in the middle of their sub-cells, from 0.0625 to 0.9375 across
                    // the pixel, so none falls on the pixel's border.
                    const int owner = cutter.Owner(x + (sx + 0.5) / SUPERSAMPLE, y + (sy + 0.5) / SUPERSAMPLE);
                    int i = 0;
                    while (i < n && ids[i] != owner) ++i;
                    if (i == n) {
                        if (n == 4) continue;
                        ids[n] = std::uint16_t(owner);
                        ++n;
                    }
                    ++hits[i];
                }
            }
            // Largest-remainder rounding keeps the sum at exactly 255.
            constexpr int total = SUPERSAMPLE * SUPERSAMPLE;
            std::array<int, 4> alpha{};
            std::array<int, 4> remainder{};
            int sum = 0;
            // Hits of 40 and 24 give 159 remainder 24 and 95 remainder 40. They add up to 254, so
            // the missing step goes to the second piece: 159 and 96.
            for (int i = 0; i < n; ++i) {
                alpha[i] = hits[i] * 255 / total;
                remainder[i] = hits[i] * 255 % total;
                sum += alpha[i];
            }
            while (sum < 255) {
                int best = 0;
                for (int i = 1; i < n; ++i)
                    if (remainder[i] > remainder[best]) best = i;
                ++alpha[best];
                // Takes the piece out of the running. The shortfall is smaller than the number of
                // pieces, so none needs a second step.
                remainder[best] = -1;
                ++sum;
            }
            out.count = 0;
            for (int i = 0; i < n; ++i) {
                if (alpha[i] == 0) continue;
                out.piece[out.count] = ids[i];
                out.alpha[out.count] = std::uint8_t(alpha[i]);
                ++out.count;
            }
        }
    }
    return shares;
}

// One sprite, either a piece mask or the preview. A column of -1 marks the preview and keeps it
// out of the punch record. The texture number is a page index with an atlas and the image's own
// index without one.
struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    int pictureX = 0;   // the image rectangle's top-left in picture pixels
    int pictureY = 0;
    int column = -1;
    int row = -1;
    // Placement in its texture.
    int texture = 0;
    int atlasX = 0;
    int atlasY = 0;
};

// The encoder hands its output to the callback, which appends it to out through the context
// pointer. The stride is in bytes per row.
std::vector<std::uint8_t> EncodePng(int w, int h, const std::uint8_t* rgba, int stride)
{
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            const auto* p = static_cast<const std::uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &out, w, h, 4, rgba, stride);
    return out;
}

// The extent in use, which grows as images are placed; the page's PNG is made exactly this large.
struct Page {
    int width = 0;
    int height = 0;
};

constexpr int ATLAS_MAX_SIDE = 2048;
// Transparent space between packed sprites, so filtering at reduced mip levels does not
// pick up a neighbour.
constexpr int ATLAS_PADDING = 4;

// Shelf packing, tallest first, into pages of at most ATLAS_MAX_SIDE square.
std::vector<Page> Pack(std::vector<Image>& images)
{
    // Sorts indices and leaves the images where they are, because the manifest and the record list
    // them in their original order. The stable sort keeps equal heights in that order too, so the
    // layout is repeatable.
    std::vector<std::size_t> order(images.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return images[a].height > images[b].height; });
    std::vector<Page> pages(1);
    int shelfX = 0, shelfY = 0, shelfH = 0;
    for (std::size_t idx : order) {
        Image& im = images[idx];
        // With 1900 pixels used, an image 200 wide would end at 2100, past 2048, so it opens a new
        // shelf below the current one.
        if (shelfX + im.width > ATLAS_MAX_SIDE) {
            shelfY += shelfH + ATLAS_PADDING;
            shelfX = 0;
            shelfH = 0;
        }
        // The first image on a shelf is its tallest, so if that one fits the page in height, the
        // later ones on the shelf do as well.
        if (shelfY + im.height > ATLAS_MAX_SIDE) {
            pages.push_back({});
            shelfX = shelfY = shelfH = 0;
        }
        im.texture = int(pages.size()) - 1;
        im.atlasX = shelfX;
        im.atlasY = shelfY;
        shelfX += im.width + ATLAS_PADDING;
        shelfH = std::max(shelfH, im.height);
        Page& p = pages.back();
        // Measured from the image and not from shelfX, so the padding after the last sprite does
        // not enlarge the page.
        p.width = std::max(p.width, im.atlasX + im.width);
        p.height = std::max(p.height, im.atlasY + im.height);
    }
    return pages;
}

// Escapes quotes and backslashes only. That is enough for the names passed here, which consist of
// fixed text, digits and an id limited to letters and digits.
std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

std::string FormatFloat(double v)
{
    std::ostringstream os;
    // Nine significant digits bring any float back unchanged, and a round value such as 70 is
    // still written without decimals.
    os.precision(9);
    os << v;
    return os.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& content)
{
    // The temporary file lies beside the target, so the rename stays on one file system and
    // replaces the target in a single step. The inner block closes the stream before that.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f << content;
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

struct ArchiveEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

bool WriteZip(const std::string& path, const std::vector<ArchiveEntry>& entries)
{
    const std::string tmp = path + ".tmp";
    std::filesystem::remove(tmp);
    int error = 0;
    zip_t* zip = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        std::cerr << "punch_cutter: cannot create " << tmp << " (libzip error " << error << ")\n";
        return false;
    }
    // A fixed time stamp keeps the archive byte-identical from build to build.
    constexpr time_t FIXED_MTIME = 1577836800;   // 2020-01-01
    for (const ArchiveEntry& e : entries) {
        // The final 0 leaves the buffer with the caller. Its bytes are read only in zip_close, so
        // the entries must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
        if (!src) {
            zip_discard(zip);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes over the source only when adding succeeds, so after a failure it
            // has to be freed here.
            zip_source_free(src);
            zip_discard(zip);
            return false;
        }
        // PNG is already compressed; the manifest is small text worth deflating.
        const bool isPng = e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".png") == 0;
        zip_set_file_compression(zip, zip_uint64_t(index), isPng ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, zip_uint64_t(index), FIXED_MTIME, 0);
    }
    // The archive is actually written here. If that fails the handle is still valid, which allows
    // its error text to be read before it is discarded.
    if (zip_close(zip) != 0) {
        std::cerr << "punch_cutter: cannot write " << tmp << ": " << zip_strerror(zip) << "\n";
        zip_discard(zip);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i past the value it returns. A missing value becomes an empty string, so a size
        // turns into 0 and a path stays empty, and both are refused by the check below.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--id") o.id = value();
        else if (a == "--columns") o.columns = std::atoi(value().c_str());
        else if (a == "--rows") o.rows = std::atoi(value().c_str());
        else if (a == "--width") o.width = std::atoi(value().c_str());
        else if (a == "--height") o.height = std::atoi(value().c_str());
        else if (a == "--ppu") o.pixelsPerUnit = std::strtof(value().c_str(), nullptr);
        else if (a == "--seed") o.seed = std::uint32_t(std::strtoul(value().c_str(), nullptr, 10));
        else if (a == "--atlas") o.atlas = true;
        else if (a == "--archive") o.archivePath = value();
        else if (a == "--record") o.recordPath = value();
        else {
            std::cerr << "punch_cutter: unknown option " << a << "\n";
            return std::nullopt;
        }
    }
    // The id becomes part of file names and JSON text, hence letters and digits only. The cast
    // matters because isalnum is undefined for negative values.
    const bool idOk = !o.id.empty() && std::all_of(o.id.begin(), o.id.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; });
    // Writing !(x > 0) instead of x <= 0 also refuses NaN. The other limits keep cells at least 8
    // pixels wide and high and piece numbers within 16 bits.
    if (!idOk || o.columns < 1 || o.rows < 1 || o.columns * o.rows > 4096 || o.width < 8 * o.columns || o.height < 8 * o.rows ||
        o.width > 8192 || o.height > 8192 || !(o.pixelsPerUnit > 0.0f) || o.archivePath.empty() || o.recordPath.empty()) {
        std::cerr << "punch_cutter: usage: --id ID --columns C --rows R --width W --height H --ppu P --seed S [--atlas]"
                     " --archive OUT --record OUT\n";
        return std::nullopt;
    }
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed) return 2;
    const Options& o = *parsed;
    const std::string prefix = "punch_" + o.id;
    const int W = o.width;
    const int H = o.height;
    const int pieceCount = o.columns * o.rows;

    const Cutter cutter(o);
    const std::vector<PixelShare> shares = Rasterise(cutter, W, H);

    // Image rectangle of every piece: the bounding box of the pixels it covers.
    std::vector<std::array<int, 4>> box(pieceCount, {W, H, -1, -1});
    // The boxes start inside out, at W, H, -1, -1, so the first pixel found sets all four sides.
    // Any share of a pixel counts, so a box includes the knobs and the soft rim and overlaps its
    // neighbours' boxes.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const PixelShare& s = shares[std::size_t(y) * W + x];
            for (int i = 0; i < s.count; ++i) {
                auto& b = box[s.piece[i]];
                b[0] = std::min(b[0], x);
                b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x);
                b[3] = std::max(b[3], y);
            }
        }
    }

    std::vector<Image> images;
    images.reserve(pieceCount + 1);
    for (int r = 0; r < o.rows; ++r) {
        for (int c = 0; c < o.columns; ++c) {
            const int p = cutter.PieceIndex(c, r);
            const auto& b = box[p];
            Image im;
            im.name = prefix + "_" + std::to_string(c) + "x" + std::to_string(r);
            im.column = c;
            im.row = r;
            im.pictureX = b[0];
            im.pictureY = b[1];
            // Both ends are inclusive: columns 10 to 12 make a width of 3.
            im.width = b[2] - b[0] + 1;
            im.height = b[3] - b[1] + 1;
            im.rgba.assign(std::size_t(im.width) * im.height * 4, 0);
            for (int y = 0; y < im.height; ++y) {
                for (int x = 0; x < im.width; ++x) {
                    const PixelShare& s = shares[std::size_t(b[1] + y) * W + b[0] + x];
                    // Stays 0 where the rectangle covers pixels that belong wholly to neighbours.
                    std::uint8_t a = 0;
                    for (int i = 0; i < s.count; ++i)
                        if (s.piece[i] == p) a = s.alpha[i];
                    std::uint8_t* px = &im.rgba[(std::size_t(y) * im.width + x) * 4];
                    // Colour is white even where alpha is 0, so filtering across the rim brings in
                    // no dark fringe.
                    px[0] = px[1] = px[2] = 255;
                    px[3] = a;
                }
            }
            images.push_back(std::move(im));
        }
    }

    // The snap preview covers the whole picture; the cut lines show through faintly.
    {
        Image pv;
        pv.name = prefix + "_snap_preview";
        pv.width = W;
        pv.height = H;
        pv.rgba.assign(std::size_t(W) * H * 4, 255);
        // At a width of 1440 this is 1.6 pixels; small pictures keep at least 1.
        const double lineHalfWidth = std::max(1.0, W / 900.0);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const double d = cutter.CutDistance(x + 0.5, y + 0.5);
                // The line is full up to half a pixel inside its half width and gone half a pixel
                // outside, at distances of 1.1 and 2.1 for a width of 1440. Alpha drops from 255
                // to 105 on the line.
                const double line = std::clamp(lineHalfWidth + 0.5 - d, 0.0, 1.0);
                pv.rgba[(std::size_t(y) * W + x) * 4 + 3] = std::uint8_t(std::lround(255.0 - 150.0 * line));
            }
        }
        images.push_back(std::move(pv));
    }

    std::vector<ArchiveEntry> entries;
    std::ostringstream textures, sprites;
    std::vector<Page> pages;
    if (o.atlas) {
        pages = Pack(images);
        for (std::size_t t = 0; t < pages.size(); ++t) {
            const Page& page = pages[t];
            // Starts fully transparent, and the gaps between sprites stay that way.
            std::vector<std::uint8_t> rgba(std::size_t(page.width) * page.height * 4, 0);
            for (const Image& im : images) {
                if (im.texture != int(t)) continue;
                // Copied row by row because the rows of the page are longer than those of the
                // image.
                for (int y = 0; y < im.height; ++y)
                    std::copy_n(&im.rgba[std::size_t(y) * im.width * 4], std::size_t(im.width) * 4,
                                &rgba[(std::size_t(im.atlasY + y) * page.width + im.atlasX) * 4]);
            }
            const std::string texName = prefix + "_atlas_" + std::to_string(t);
            entries.push_back({texName + ".png", EncodePng(page.width, page.height, rgba.data(), page.width * 4)});
            textures << (t ? ",\n    " : "\n    ") << "{ \"name\": " << JsonString(texName) << ", \"file\": " << JsonString(texName + ".png") << " }";
        }
    } else {
        for (std::size_t i = 0; i < images.size(); ++i) {
            Image& im = images[i];
            im.texture = int(i);
            // A loose sprite fills its own texture, so its rectangle starts at the origin.
            im.atlasX = im.atlasY = 0;
            entries.push_back({im.name + ".png", EncodePng(im.width, im.height, im.rgba.data(), im.width * 4)});
            textures << (i ? ",\n    " : "\n    ") << "{ \"name\": " << JsonString(im.name) << ", \"file\": " << JsonString(im.name + ".png") << " }";
        }
    }
    // Has to follow the packing, which sets the texture number and position written here.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Image& im = images[i];
        const std::string texName = o.atlas ? prefix + "_atlas_" + std::to_string(im.texture) : im.name;
        sprites << (i ? ",\n    " : "\n    ") << "{ \"name\": " << JsonString(im.name) << ", \"texture\": " << JsonString(texName)
                << ", \"rect\": [" << im.atlasX << ", " << im.atlasY << ", " << im.width << ", " << im.height << "]"
                << ", \"pivot\": [0.5, 0.5], \"pixelsPerUnit\": " << FormatFloat(o.pixelsPerUnit) << " }";
    }
    std::ostringstream manifest;
    manifest << "{\n  \"version\": 1,\n  \"textures\": [" << textures.str() << "\n  ],\n  \"sprites\": [" << sprites.str() << "\n  ]";
    if (o.atlas) {
        manifest << ",\n  \"atlases\": [\n    { \"name\": " << JsonString(prefix) << ", \"sprites\": [";
        for (std::size_t i = 0; i < images.size(); ++i) manifest << (i ? ", " : "") << JsonString(images[i].name);
        manifest << "] }\n  ]";
    }
    manifest << "\n}\n";
    const std::string manifestText = manifest.str();
    // The manifest can be built only after the textures are known, and is then put in front so
    // that it is the archive's first entry.
    entries.insert(entries.begin(), {"manifest.json", std::vector<std::uint8_t>(manifestText.begin(), manifestText.end())});

    std::ostringstream record;
    record << "{\n  \"Width\": " << W << ",\n  \"Height\": " << H << ",\n  \"_puzzlePieceConfigs\": [";
    bool first = true;
    for (const Image& im : images) {
        // The preview has no cell and therefore no place in the record.
        if (im.column < 0) continue;
        record << (first ? "\n    " : ",\n    ") << "{ \"row\": " << im.row << ", \"column\": " << im.column << ", \"X\": " << im.pictureX
               << ", \"Y\": " << im.pictureY << " }";
        first = false;
    }
    record << "\n  ]\n}\n";

    for (const std::string& path : {o.archivePath, o.recordPath}) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has no parent, and there is no directory to create for it.
        if (!parent.empty()) std::filesystem::create_directories(parent);
    }
    // The archive goes first: if it fails, the program ends before it touches the record.
    if (!WriteZip(o.archivePath, entries)) {
        std::cerr << "punch_cutter: failed to write " << o.archivePath << "\n";
        return 1;
    }
    if (!WriteFileAtomically(o.recordPath, record.str())) {
        std::cerr << "punch_cutter: failed to write " << o.recordPath << "\n";
        return 1;
    }
    std::cout << "punch_cutter: " << prefix << ": " << pieceCount << " pieces, " << W << "x" << H << " px at " << o.pixelsPerUnit
              << " px/unit, " << (o.atlas ? std::to_string(pages.size()) + " atlas texture(s)" : std::string("loose sprites")) << "\n";
    return 0;
}
