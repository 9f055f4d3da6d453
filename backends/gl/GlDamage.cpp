/*
 * Works out which screen pixels a new frame can change by comparing its quads with an older
 * frame's. DamageBetween walks both lists and hands the pixel bounds of quads without a partner to
 * AddDamage, which keeps the rectangles disjoint; AddQuadsReading adds unchanged quads whose
 * textures changed. DamageHistory joins the damage of several frames. An empty Damage means
 * nothing to redraw, while nullopt means unknown or everything.
 */
#include "backends/gl/GlDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gl {

ScissorRect PixelBounds(const QuadVertex* corners, int width, int height)
{
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x);
        x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        y1 = std::max(y1, corners[i].y);
    }
    // Clip space -1..1 maps to 0..width, rounded outwards plus one pixel, then cut to the screen.
    // With width 100, x from -0.5 to 0.5 covers 25..75 and gives left 24 and right 76.
    const int left = std::max(0, int(std::floor((x0 + 1.0f) * 0.5f * float(width))) - 1);
    const int bottom = std::max(0, int(std::floor((y0 + 1.0f) * 0.5f * float(height))) - 1);
    const int right = std::min(width, int(std::ceil((x1 + 1.0f) * 0.5f * float(width))) + 1);
    const int top = std::min(height, int(std::ceil((y1 + 1.0f) * 0.5f * float(height))) + 1);
    // A quad wholly off the screen would get a negative size here; clamped to 0 it counts as empty
    // and AddDamage drops it.
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

ScissorRect Union(const ScissorRect& a, const ScissorRect& b)
{
    // An empty box still has a position, which would stretch the result if it took part.
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

ScissorRect Intersection(const ScissorRect& a, const ScissorRect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Boxes that are apart or only touch give a size of 0, which callers read as no overlap.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The merged box can cover pixels that neither box had, which costs some extra drawing but misses
// nothing. Each restart follows an erase, so the loop ends.
void AddDamage(Damage& damage, ScissorRect box)
{
    if (box.width <= 0 || box.height <= 0) return;
    for (auto it = damage.begin(); it != damage.end();) {
        const ScissorRect overlap = Intersection(*it, box);
        if (overlap.width > 0 && overlap.height > 0) {
            box = Union(box, *it);
            damage.erase(it);
            it = damage.begin(); // the grown box may now meet earlier ones
        } else {
            ++it;
        }
    }
    damage.push_back(box);
}

double Area(const Damage& damage)
{
    // Plain addition counts no pixel twice as long as the rectangles come from AddDamage, which
    // keeps them from overlapping.
    double area = 0.0;
    for (const ScissorRect& d : damage) area += double(d.width) * double(d.height);
    return area;
}

Damage DamageBetween(const std::vector<QuadVertex>& beforeVertices, const std::vector<QuadState>& beforeStates,
    const std::vector<QuadVertex>& nowVertices, const std::vector<QuadState>& nowStates, int width, int height)
{
    const std::size_t before = beforeStates.size();
    const std::size_t now = nowStates.size();
    // QuadVertex is floats and bytes without padding, so equal bytes are equal vertices.
    auto same = [&](std::size_t b, std::size_t n) {
        return beforeStates[b] == nowStates[n]
               && std::memcmp(&beforeVertices[b * 4], &nowVertices[n * 4], 4 * sizeof(QuadVertex)) == 0;
    };
    Damage damage;
    auto add = [&](const std::vector<QuadVertex>& vertices, std::size_t first, std::size_t last) {
        for (std::size_t q = first; q < last; ++q) AddDamage(damage, PixelBounds(&vertices[q * 4], width, height));
    };
    std::size_t b = 0, n = 0;
    while (b < before && n < now) {
        if (same(b, n)) {
            ++b;
            ++n;
            continue;
        }
        // The nearest pair of equal quads ahead: fewest quads skipped first, and of those the
        // split nearest one from each list (a quad changed in place) first.
        bool resumed = false;
        for (std::size_t skipped = 1; skipped <= 2 * RESYNC_QUADS && !resumed; ++skipped) {
            for (std::size_t k = 0; k <= skipped && !resumed; ++k) {
                // k = 0, 1, 2, 3, ... takes half, half + 1, half - 1, half + 2, ... from `before`.
                const std::ptrdiff_t offset = k % 2 == 1 ? std::ptrdiff_t((k + 1) / 2) : -std::ptrdiff_t(k / 2);
                // For skipped = 3 the half is 1, so k = 0..3 tries splits 1, 2, 0, 3: one quad
                // from `before` and two from `now` first, then two and one, and so on.
                const std::ptrdiff_t split = std::ptrdiff_t(skipped / 2) + offset;
                if (split < 0 || split > std::ptrdiff_t(skipped)) continue;
                const std::size_t fromBefore = std::size_t(split), fromNow = skipped - fromBefore;
                // At the largest total, 8, only the split of 4 and 4 passes.
                if (fromBefore > RESYNC_QUADS || fromNow > RESYNC_QUADS) continue;
                // Both quads of the pair must exist, so a change to the last quad of a list finds
                // none and is left to the two calls after the loop.
                if (b + fromBefore >= before || n + fromNow >= now || !same(b + fromBefore, n + fromNow)) continue;
                // Old and new bounds both count: a quad that moved uncovers what was behind it and
                // covers something else.
                add(beforeVertices, b, b + fromBefore);
                add(nowVertices, n, n + fromNow);
                b += fromBefore;
                n += fromNow;
                resumed = true;
            }
        }
        if (!resumed) break;
    }
    // After a break this adds all the quads left in both lists; if one list simply ran out, only
    // the other has any left.
    add(beforeVertices, b, before);
    add(nowVertices, n, now);
    return damage;
}

namespace {

bool Reads(const std::unordered_set<std::uint32_t>& textures, const QuadState& state)
{
    // Handle 0 stands for no texture, so it never matches, even if the set holds it.
    return (state.texture != 0 && textures.count(state.texture) != 0) || (state.motif != 0 && textures.count(state.motif) != 0);
}

} // namespace

void AddQuadsReading(Damage& damage, const std::unordered_set<std::uint32_t>& textures,
    const std::vector<QuadVertex>& vertices, const std::vector<QuadState>& states, int width, int height)
{
    if (textures.empty()) return;
    for (std::size_t q = 0; q < states.size(); ++q)
        if (Reads(textures, states[q])) AddDamage(damage, PixelBounds(&vertices[q * 4], width, height));
}

bool ReadsAny(const std::unordered_set<std::uint32_t>& textures, const std::vector<QuadState>& states)
{
    if (textures.empty()) return false;
    return std::any_of(states.begin(), states.end(), [&](const QuadState& state) { return Reads(textures, state); });
}

void DamageHistory::Record(std::optional<Damage> damage)
{
    // Moves each frame one place back; the oldest lands in slot 0 and is overwritten next.
    std::rotate(_frames.rbegin(), _frames.rbegin() + 1, _frames.rend());
    _frames[0] = std::move(damage);
    _count = std::min(_count + 1, MAX_AGE);
}

std::optional<Damage> DamageHistory::Since(int age) const
{
    // Slots from _count on may hold frames from before a Clear, which resets only the count, so
    // they must not be read.
    if (age < 1 || age > _count) return std::nullopt;
    Damage out;
    for (int i = 0; i < age; ++i) {
        // One frame of unknown damage makes the whole span unknown. Age 2, for example, needs both
        // slots 0 and 1.
        if (!_frames[std::size_t(i)]) return std::nullopt;
        for (const ScissorRect& r : *_frames[std::size_t(i)]) AddDamage(out, r);
    }
    return out;
}

} // namespace gl
