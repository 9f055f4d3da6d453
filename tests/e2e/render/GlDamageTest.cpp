// Where two frames' quads draw different pixels, and what a buffer some frames old lacks: the
// rectangles a frame into a kept back buffer redraws (no GL needed).
#include "backends/gl/GlDamage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int W = 128; // a power of two: pixel edges are exact in clip space
constexpr int H = 128;

// The defaults let a case name only a position: {40, 10} is a 10x10 quad reading texture 1, and
// {40, 40, 10, 10, 2} differs from b in its texture alone.
struct Quad {
    int x = 0, y = 0, w = 10, h = 10;
    std::uint32_t texture = 1;
};

// Vertices and states run in step: the quad of states[i] owns vertices 4 * i to 4 * i + 3, in
// drawing order.
struct Quads {
    std::vector<gl::QuadVertex> vertices;
    std::vector<gl::QuadState> states;
};

// Quads of whole screen pixels, in clip space as the batcher makes them.
Quads Make(const std::vector<Quad>& quads)
{
    Quads out;
    for (const Quad& q : quads) {
        // Pixel 40 becomes 40 / 128 * 2 - 1 = -0.375, which a float holds exactly, so the expected
        // rectangles can be compared without a tolerance.
        const float x0 = float(q.x) / W * 2 - 1, x1 = float(q.x + q.w) / W * 2 - 1;
        const float y0 = float(q.y) / H * 2 - 1, y1 = float(q.y + q.h) / H * 2 - 1;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners) {
            gl::QuadVertex v;
            v.x = c[0];
            v.y = c[1];
            out.vertices.push_back(v);
        }
        // Everything but the texture keeps its default, so two quads made here differ only by
        // place, size, texture or order.
        gl::QuadState state;
        state.texture = q.texture;
        out.states.push_back(state);
    }
    return out;
}

// The rectangle a quad's bounds give (a pixel to spare each side, inside the screen).
gl::ScissorRect Box(int x, int y, int w, int h)
{
    // The far edge is clamped before the near one is subtracted, so a margin cut off on the left
    // does not widen the box: Box(40, 40, 14, 10) gives 39,39 16x12, while Box(0, 0, 10, 10) gives
    // 0,0 11x11.
    const int x0 = std::max(0, x - 1), y0 = std::max(0, y - 1);
    return {x0, y0, std::min(W, x + w + 1) - x0, std::min(H, y + h + 1) - y0};
}

// Sorts its own copy by x, then y, so tests compare which rectangles came out and not their order.
// No damage gives an empty string.
std::string Describe(gl::Damage d)
{
    std::sort(d.begin(), d.end(), [](const auto& a, const auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::ostringstream out;
    for (const auto& r : d) out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
    return out.str();
}

TEST(GlDamage, OnlyTheBoundsOfQuadsThatChangedAreDamaged)
{
    // Gaps of 30 pixels keep the boxes of a, b and c apart even with their margins, so rectangles
    // merge only in the cases that mean them to.
    const Quad a{0, 0}, b{40, 40}, c{80, 80};
    const struct {
        const char* what;
        std::vector<Quad> before, now;
        // One rectangle covers the old and new place where they overlap: b going from x 40 to 44
        // spans 40 to 54, hence a width of 14. In the last case 0 to 13 by 0 to 10 and 5 to 18 by
        // 5 to 15 join into 18x15.
        gl::Damage expected;
    } cases[] = {
        {"nothing changed", {a, b, c}, {a, b, c}, {}},
        {"one moved: where it was and where it is", {a, b, c}, {a, {44, 40}, c}, {Box(40, 40, 14, 10)}},
        {"one moved far: two rectangles", {a, b, c}, {a, {40, 10}, c}, {Box(40, 40, 10, 10), Box(40, 10, 10, 10)}},
        {"another texture in the same place", {a, b, c}, {a, {40, 40, 10, 10, 2}, c}, {Box(40, 40, 10, 10)}},
        {"one left out", {a, b, c}, {a, c}, {Box(40, 40, 10, 10)}},
        {"one added on top", {a, b}, {a, b, c}, {Box(80, 80, 10, 10)}},
        {"two apart swapped in order: only the one moved over the other", {a, b, c}, {b, a, c}, {Box(40, 40, 10, 10)}},
        {"one lifted to the top and moved: the others kept", {a, b, c, {60, 60}}, {a, c, {60, 60}, {44, 40}},
            {Box(40, 40, 14, 10)}},
        {"one taken out from under the buttons to above the board: the buttons kept", {a, b, c, {100, 100}},
            {a, c, {40, 10}, {100, 100}}, {Box(40, 40, 10, 10), Box(40, 10, 10, 10)}},
        {"one moved and the topmost gone", {a, b, c}, {a, {44, 40}}, {Box(40, 40, 14, 10), Box(80, 80, 10, 10)}},
        {"every quad moved", {a, b, c}, {{1, 0}, {41, 40}, {81, 80}},
            {Box(0, 0, 11, 10), Box(40, 40, 11, 10), Box(80, 80, 11, 10)}},
        {"first and last moved, the middle kept", {a, b, c}, {{2, 0}, b, {82, 80}},
            {Box(0, 0, 12, 10), Box(80, 80, 12, 10)}},
        {"overlapping damage merged", {a, {5, 5}}, {{3, 0}, {8, 5}}, {Box(0, 0, 18, 15)}},
    };
    for (const auto& c : cases) {
        const Quads before = Make(c.before), now = Make(c.now);
        const gl::Damage d = gl::DamageBetween(before.vertices, before.states, now.vertices, now.states, W, H);
        EXPECT_EQ(Describe(d), Describe(c.expected)) << c.what;
    }
}

TEST(GlDamage, ATextureMadeOrFreedDamagesTheQuadsThatReadIt)
{
    const Quad a{0, 0, 10, 10, 1}, b{40, 40, 10, 10, 2}, c{80, 80, 10, 10, 3};
    Quads quads = Make({a, b, c});
    // The first quad now reads two textures, 1 and 4, and a change to either must damage it.
    quads.states[0].motif = 4;
    const struct {
        const char* what;
        std::unordered_set<std::uint32_t> textures;
        gl::Damage expected;
    } cases[] = {
        {"none", {}, {}},
        {"one drawn", {2}, {Box(40, 40, 10, 10)}},
        {"one read as a motif", {4}, {Box(0, 0, 10, 10)}},
        {"one no quad reads", {9}, {}},
        {"two", {1, 3}, {Box(0, 0, 10, 10), Box(80, 80, 10, 10)}},
    };
    for (const auto& c : cases) {
        // Starts empty for each case because AddQuadsReading adds to the damage it is given.
        gl::Damage d;
        gl::AddQuadsReading(d, c.textures, quads.vertices, quads.states, W, H);
        EXPECT_EQ(Describe(d), Describe(c.expected)) << c.what;
        // The yes-or-no query has to agree with the rectangles: true exactly when some quad is
        // damaged.
        EXPECT_EQ(gl::ReadsAny(c.textures, quads.states), !c.expected.empty()) << c.what;
    }
}

TEST(GlDamage, ABufferSomeFramesOldLacksTheDamageOfEachFrameSince)
{
    gl::DamageHistory history;
    EXPECT_FALSE(history.Since(1)) << "nothing drawn yet";
    // A frame without a damage list counts as changed everywhere, so no age that reaches back to
    // it can be answered with rectangles.
    history.Record(std::nullopt); // the first frame, drawn whole
    history.Record(gl::Damage{{0, 0, 10, 10}});
    history.Record(gl::Damage{{5, 5, 10, 10}});
    history.Record(gl::Damage{{50, 50, 10, 10}});
    EXPECT_EQ(Describe(*history.Since(1)), "(50,50 10x10)");
    EXPECT_EQ(Describe(*history.Since(2)), "(5,5 10x10)(50,50 10x10)");
    // 0,0 10x10 and 5,5 10x10 overlap and together span 0 to 15 each way; the rectangle at 50,50
    // touches neither and stays apart.
    EXPECT_EQ(Describe(*history.Since(3)), "(0,0 15x15)(50,50 10x10)") << "overlaps merged";
    EXPECT_FALSE(history.Since(4)) << "that buffer is older than the frame drawn whole";
    EXPECT_FALSE(history.Since(0)) << "unknown contents";
    // Enough unchanged frames to push the earlier damage out of reach. The answer is then an empty
    // list, meaning nothing to redraw, unlike no answer, which means the whole frame.
    for (int i = 0; i < gl::DamageHistory::MAX_AGE; ++i) history.Record(gl::Damage{});
    EXPECT_TRUE(history.Since(gl::DamageHistory::MAX_AGE)->empty());
    EXPECT_FALSE(history.Since(gl::DamageHistory::MAX_AGE + 1)) << "older than the history kept";
}

} // namespace
