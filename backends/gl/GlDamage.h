#pragma once

#include "backends/gl/GlBatcher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace gl {

// Screen rectangles (pixels, origin bottom-left) a change of the quads touches. A frame's
// pixels follow from its quads, their states, the textures' contents, the screen's size and the
// clear colour, so where only quads changed, the pixels can differ only inside the old and new
// bounds of the quads that changed.
using Damage = std::vector<ScissorRect>;

// The screen pixels a quad can touch, from its corners in clip space (with a pixel to spare).
ScissorRect PixelBounds(const QuadVertex* corners, int width, int height);
ScissorRect Union(const ScissorRect& a, const ScissorRect& b);
ScissorRect Intersection(const ScissorRect& a, const ScissorRect& b);
// Adds `box` to the rectangles, merged with every one it overlaps (so none overlap).
void AddDamage(Damage& damage, ScissorRect box);
double Area(const Damage& damage);

// Where the quads of `now` may draw other pixels than those of `before`: the bounds of the quads
// of either list left out of a run of quads the two share in the same order. At a pixel outside
// those, the same quads blend in the same order, so it keeps its colour. The shared run is found
// in step, resuming after a difference at the nearest equal pair within RESYNC_QUADS quads of
// either list (a quad moved, recoloured, added, left out or lifted to the top); past a
// difference with no such pair, every quad left counts.
Damage DamageBetween(const std::vector<QuadVertex>& beforeVertices, const std::vector<QuadState>& beforeStates,
    const std::vector<QuadVertex>& nowVertices, const std::vector<QuadState>& nowStates, int width, int height);
inline constexpr std::size_t RESYNC_QUADS = 4;

// Adds the bounds of the quads that read one of `textures` (as their texture or their motif):
// a texture made, freed or given mip levels changes their pixels, and only theirs.
void AddQuadsReading(Damage& damage, const std::unordered_set<std::uint32_t>& textures,
    const std::vector<QuadVertex>& vertices, const std::vector<QuadState>& states, int width, int height);
// Whether one of the quads reads one of `textures`.
bool ReadsAny(const std::unordered_set<std::uint32_t>& textures, const std::vector<QuadState>& states);

// The damage of the last frames, so that a buffer drawn some frames ago can be brought up to
// date by drawing only what changed since.
class DamageHistory {
public:
    // The most frames a buffer may be behind and still be patched.
    static constexpr int MAX_AGE = 4;

    // The newest frame's damage against the one before; nullopt when all of it may differ.
    void Record(std::optional<Damage> damage);
    // What a buffer `age` frames old (1: it holds the frame before the newest) lacks of the
    // newest frame; nullopt when that is unknown or everything.
    std::optional<Damage> Since(int age) const;
    void Clear() { _count = 0; }

private:
    // Newest first.
    std::array<std::optional<Damage>, MAX_AGE> _frames{};
    int _count = 0;
};

} // namespace gl
