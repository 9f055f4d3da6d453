#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Sprite;
class Texture;
}
class PuzzlePiece;

// The faint picture under the puzzle, as large as the whole punch picture and standing at the
// board's origin, over which pieces are dropped; it also holds the snapping rule that decides
// whether a dropped piece is close enough to glide home.
class Punch;

class SnapPreview : public engine::Component {
public:
    // Dresses the preview for the loaded punch (sprite, motif mapping, scale, rotation) and shows it.
    void UpdatePreviewSprite(const engine::Sprite& sprite, std::shared_ptr<engine::Texture> motif, const Punch& punch);
    // 1024, 2048 or 4096: the smallest of them not below `width`, and 4096 above that.
    static float GetNextPowerOfTwo(float width);
    void Show();
    // Fades the picture to full strength over `seconds`: while the finished pieces pulse, what a
    // swollen piece uncovers of its own place shows the picture, not the empty table.
    void ShowWholePicture(float seconds);
    // Fades it back to its faint look over `seconds` (0: at once).
    void ShowFaintPicture(float seconds);
    // True, and the piece starts gliding to its exact place, when it lies within the snapping
    // radius of its target; false and nothing changes otherwise.
    bool TryToSnap(PuzzlePiece& piece);
    // Where the piece lies once snapped (world units).
    engine::Vector3 SnapTarget(const PuzzlePiece& piece);

    // World units within which a dropped piece snaps, on phone-sized screens and otherwise.
    static constexpr float PHONE_SNAP_RADIUS = 2.0f;
    static constexpr float TABLET_SNAP_RADIUS = 1.41f;
    // Shorter screen side in inches below which a screen counts as a phone's.
    static constexpr float PHONE_MAX_INCHES = 3.0f;

private:
    void FadeTo(float faintness, float seconds);

    // The material's own faintness, taken before the first fade.
    float _faintness = -1.0f;
};
