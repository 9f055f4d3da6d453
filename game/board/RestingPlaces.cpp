#include "game/board/RestingPlaces.h"

#include "engine/assets/ImageData.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// ---- PieceShape ----

std::shared_ptr<const PieceShape> PieceShape::Solid()
{
    static const std::shared_ptr<const PieceShape> solid = std::make_shared<PieceShape>();
    return solid;
}

std::shared_ptr<const PieceShape> PieceShape::FromSprite(const engine::Sprite& sprite)
{
    const engine::Texture* texture = sprite.GetTexture().get();
    if (!texture) return Solid();
    // A texture on the GPU has let its CPU pixels go; they are decoded again for this.
    std::optional<engine::ImageData> madeAgain;
    if (texture->Image().Empty()) madeAgain = texture->ReadImage();
    const engine::ImageData& image = madeAgain ? *madeAgain : texture->Image();
    const engine::SpriteRect rect = sprite.Rect();
    if (image.Empty() || rect.Width <= 0.0f || rect.Height <= 0.0f) return Solid();
    auto shape = std::make_shared<PieceShape>();
    for (int row = 0; row < CELLS; ++row) {
        for (int column = 0; column < CELLS; ++column) {
            // The cell's centre; the sprite's rectangle counts its rows from the top.
            const float u = (float(column) + 0.5f) / float(CELLS);
            const float v = (float(row) + 0.5f) / float(CELLS);
            const int x = std::clamp(int(rect.X + u * rect.Width), 0, image.Width - 1);
            const int y = std::clamp(int(rect.Y + (1.0f - v) * rect.Height), 0, image.Height - 1);
            const std::uint8_t alpha = image.Pixels[(std::size_t(y) * std::size_t(image.Width) + std::size_t(x)) * 4 + 3];
            shape->_cells[std::size_t(row * CELLS + column)] = alpha >= 128 ? 1 : 0;
        }
    }
    return shape;
}

bool PieceShape::Covers(float u, float v) const
{
    if (u < 0.0f || v < 0.0f || u >= 1.0f || v >= 1.0f) return false;
    return CellSolid(int(u * CELLS), int(v * CELLS));
}

// ---- the fitting ----

namespace RestingPlaces {

namespace {

// Candidate places lie on a grid of this share of the piece's smaller half size.
constexpr float GRID_STEP_SHARE = 0.5f;
// A moved piece would rather lie this much further from its ring place than over the picture:
// the penalty per share of its rectangle that lies on the picture, in piece half sizes.
constexpr float PICTURE_PENALTY = 3.0f;

engine::Vector2 ToLocal(const RestingPiece& piece, engine::Vector2 world)
{
    return engine::math::Rotate(world - piece.Position, -piece.Rotation);
}

// Whether a piece's shape covers a world point.
bool ShapeCovers(const RestingPiece& piece, engine::Vector2 world)
{
    const engine::Vector2 local = ToLocal(piece, world);
    if (piece.HalfSize.x <= 0.0f || piece.HalfSize.y <= 0.0f) return false;
    const float u = local.x / (2.0f * piece.HalfSize.x) + 0.5f;
    const float v = local.y / (2.0f * piece.HalfSize.y) + 0.5f;
    const PieceShape& shape = piece.Shape ? *piece.Shape : *PieceShape::Solid();
    return shape.Covers(u, v);
}

float BoundingRadius(const RestingPiece& piece) { return piece.HalfSize.Length(); }

bool MayOverlap(const RestingPiece& a, const RestingPiece& b)
{
    const float reach = BoundingRadius(a) + BoundingRadius(b);
    return (a.Position - b.Position).SquaredLength() < reach * reach;
}

// The share of `piece`'s shape hidden by those of `above` (the pieces drawn over it).
float HiddenShare(const RestingPiece& piece, const std::vector<const RestingPiece*>& above)
{
    if (above.empty()) return 0.0f;
    const PieceShape& shape = piece.Shape ? *piece.Shape : *PieceShape::Solid();
    int solid = 0;
    int hidden = 0;
    for (int row = 0; row < PieceShape::CELLS; ++row) {
        for (int column = 0; column < PieceShape::CELLS; ++column) {
            if (!shape.CellSolid(column, row)) continue;
            ++solid;
            const engine::Vector2 local{((float(column) + 0.5f) / PieceShape::CELLS - 0.5f) * 2.0f * piece.HalfSize.x,
                ((float(row) + 0.5f) / PieceShape::CELLS - 0.5f) * 2.0f * piece.HalfSize.y};
            const engine::Vector2 world = piece.Position + engine::math::Rotate(local, piece.Rotation);
            for (const RestingPiece* other : above) {
                if (ShapeCovers(*other, world)) {
                    ++hidden;
                    break;
                }
            }
        }
    }
    return solid > 0 ? float(hidden) / float(solid) : 0.0f;
}

std::vector<const RestingPiece*> Above(const std::vector<RestingPiece>& pieces, const std::vector<bool>& placed,
    std::size_t index)
{
    std::vector<const RestingPiece*> above;
    const RestingPiece& piece = pieces[index];
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        if (j == index || !placed[j] || pieces[j].DrawOrder <= piece.DrawOrder) continue;
        if (MayOverlap(piece, pieces[j])) above.push_back(&pieces[j]);
    }
    return above;
}

// Whether piece `index`, where it stands now, leaves every placed piece (itself included) within
// the crowding bound.
bool CrowdingHolds(const std::vector<RestingPiece>& pieces, std::vector<bool>& placed, std::size_t index)
{
    placed[index] = true;
    bool holds = HiddenShare(pieces[index], Above(pieces, placed, index)) <= MAX_COVERED;
    for (std::size_t j = 0; holds && j < pieces.size(); ++j) {
        if (j == index || !placed[j] || pieces[j].DrawOrder >= pieces[index].DrawOrder) continue;
        if (!MayOverlap(pieces[index], pieces[j])) continue;
        holds = HiddenShare(pieces[j], Above(pieces, placed, j)) <= MAX_COVERED;
    }
    placed[index] = false;
    return holds;
}

// The nearest place inside the bounds for a piece: each coordinate limited, a piece larger
// than the bounds centred on them.
engine::Vector2 ClampIntoBounds(const RestingPiece& piece, const PlayArea& area)
{
    const engine::Vector2 half = TiltedHalfExtents(piece);
    auto limit = [](float value, float lo, float hi) { return lo > hi ? (lo + hi) * 0.5f : std::clamp(value, lo, hi); };
    return {limit(piece.Position.x, area.Bounds.x + half.x, area.Bounds.XMax() - half.x),
        limit(piece.Position.y, area.Bounds.y + half.y, area.Bounds.YMax() - half.y)};
}

float PictureShare(const RestingPiece& piece, const PlayArea& area)
{
    const engine::Vector2 half = TiltedHalfExtents(piece);
    const float x0 = std::max(piece.Position.x - half.x, area.Picture.x);
    const float x1 = std::min(piece.Position.x + half.x, area.Picture.XMax());
    const float y0 = std::max(piece.Position.y - half.y, area.Picture.y);
    const float y1 = std::min(piece.Position.y + half.y, area.Picture.YMax());
    if (x1 <= x0 || y1 <= y0) return 0.0f;
    return (x1 - x0) * (y1 - y0) / std::max(4.0f * half.x * half.y, 1e-6f);
}

struct Candidate {
    engine::Vector2 Position;
    float Cost = 0.0f;
};

// Every grid place inside the bounds, cheapest first: near the ring place, off the picture.
std::vector<Candidate> Candidates(const RestingPiece& piece, engine::Vector2 from, const PlayArea& area)
{
    std::vector<Candidate> out;
    const engine::Vector2 half = TiltedHalfExtents(piece);
    const float step = std::max(std::min(piece.HalfSize.x, piece.HalfSize.y) * GRID_STEP_SHARE, 1e-3f);
    const float x0 = area.Bounds.x + half.x;
    const float x1 = area.Bounds.XMax() - half.x;
    const float y0 = area.Bounds.y + half.y;
    const float y1 = area.Bounds.YMax() - half.y;
    if (x0 > x1 || y0 > y1) return out;
    const int columns = int((x1 - x0) / step) + 1;
    const int rows = int((y1 - y0) / step) + 1;
    const float size = std::max(piece.HalfSize.x, piece.HalfSize.y);
    RestingPiece probe = piece;
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j) {
            // The last column and row lie on the far bounds, so the grid reaches both edges.
            probe.Position = {std::min(x0 + float(i) * step, x1), std::min(y0 + float(j) * step, y1)};
            const float distance = (probe.Position - from).Length();
            out.push_back({probe.Position, distance + PICTURE_PENALTY * size * PictureShare(probe, area)});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.Cost < b.Cost; });
    return out;
}

} // namespace

engine::Vector2 TiltedHalfExtents(const RestingPiece& piece)
{
    const float radians = piece.Rotation * engine::math::DEG_TO_RAD;
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    return {c * piece.HalfSize.x + s * piece.HalfSize.y, s * piece.HalfSize.x + c * piece.HalfSize.y};
}

bool InsideAndClear(const RestingPiece& piece, const PlayArea& area)
{
    constexpr float EPSILON = 1e-4f;
    const engine::Vector2 half = TiltedHalfExtents(piece);
    if (piece.Position.x - half.x < area.Bounds.x - EPSILON || piece.Position.x + half.x > area.Bounds.XMax() + EPSILON ||
        piece.Position.y - half.y < area.Bounds.y - EPSILON || piece.Position.y + half.y > area.Bounds.YMax() + EPSILON) {
        return false;
    }
    for (const PlayArea::Circle& circle : area.KeepOut) {
        // The point of the tilted rectangle nearest the circle's centre.
        const engine::Vector2 local = ToLocal(piece, circle.Center);
        const engine::Vector2 nearest{std::clamp(local.x, -piece.HalfSize.x, piece.HalfSize.x),
            std::clamp(local.y, -piece.HalfSize.y, piece.HalfSize.y)};
        if ((local - nearest).SquaredLength() < circle.Radius * circle.Radius) return false;
    }
    return true;
}

float CoveredShare(const std::vector<RestingPiece>& pieces, std::size_t index)
{
    const std::vector<bool> all(pieces.size(), true);
    return HiddenShare(pieces[index], Above(pieces, all, index));
}

void Fit(std::vector<RestingPiece>& pieces, const PlayArea& area)
{
    std::vector<bool> placed(pieces.size(), false);
    for (std::size_t i = 0; i < pieces.size(); ++i) placed[i] = !pieces[i].Movable;

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        RestingPiece& piece = pieces[i];
        if (!piece.Movable) continue;
        const engine::Vector2 wanted = piece.Position;
        piece.Position = ClampIntoBounds(piece, area);
        if (InsideAndClear(piece, area) && CrowdingHolds(pieces, placed, i)) {
            placed[i] = true;
            continue;
        }
        // The cheapest place that breaks no rule; failing that, the cheapest one clear of the
        // buttons and inside the bounds (a screen too small for the crowding bound), and failing
        // that too, the place inside the bounds.
        const engine::Vector2 clamped = piece.Position;
        std::optional<engine::Vector2> clear;
        bool found = false;
        for (const Candidate& candidate : Candidates(piece, wanted, area)) {
            piece.Position = candidate.Position;
            if (!InsideAndClear(piece, area)) continue;
            if (!clear) clear = candidate.Position;
            if (CrowdingHolds(pieces, placed, i)) {
                found = true;
                break;
            }
        }
        if (!found) piece.Position = clear.value_or(clamped);
        placed[i] = true;
    }
}

} // namespace RestingPlaces
