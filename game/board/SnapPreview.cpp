/*
 * Dresses the faint picture under the puzzle for a punch, fades it, and decides whether a dropped
 * piece glides home. UpdatePreviewSprite maps the motif onto the sprite, then turns and mirrors
 * the object. Both fades go through FadeTo, which remembers the material's starting faintness so
 * that the faint look can be restored. TryToSnap measures against SnapTarget, which relies on the
 * position of this object.
 */
#include "game/board/SnapPreview.h"

#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/core/HardwareUtils.h"

#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenSystem.h"

void SnapPreview::UpdatePreviewSprite(
    const engine::Sprite& sprite, std::shared_ptr<engine::Texture> motif, const Punch& punch)
{
    Tweens().CancelAll(Owner());
    engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>();
    if (renderer) {
        renderer->SetColor(engine::Color::White());
        renderer->SetSprite(sprite);
        // A mirror scale of -1 with offset 1 turns u into 1 - u. That cancels the flip the
        // transform gets below, so the outline is mirrored but the motif is not.
        engine::Vector2 scale{punch.MirrorScaleX, punch.MirrorScaleY};
        const engine::Vector2 offset{punch.MirrorScaleX < 0.0f ? 1.0f : 0.0f, punch.MirrorScaleY < 0.0f ? 1.0f : 0.0f};
        // A device that pads textures to powers of two keeps the picture in the lower-left part
        // of the padded texture: sample only that part.
        if (!engine::Texture::SupportsFullNonPowerOfTwo()) {
            scale = {punch.MirrorScaleX * GetNextPowerOfTwo(punch.Width) / punch.Width,
                punch.MirrorScaleY * GetNextPowerOfTwo(punch.Height) / punch.Height};
        }
        // The preview sprite may share an atlas texture with the pieces: the mapping above is meant
        // for the sprite's own rectangle, so texture coordinates are first taken into that
        // rectangle. A sprite with a texture of its own is left as it is.
        engine::Vector2 rectScale{1.0f, 1.0f};
        engine::Vector2 rectOffset{0.0f, 0.0f};
        if (const engine::Texture* texture = sprite.GetTexture().get();
            texture && sprite.Rect().Width > 0.0f && sprite.Rect().Height > 0.0f) {
            const float texW = static_cast<float>(texture->Width());
            const float texH = static_cast<float>(texture->Height());
            const engine::SpriteRect& rect = sprite.Rect();
            // With a 1024 wide texture and a rectangle at X 256, 512 wide, the scale is 2 and the
            // offset -0.5, so u 0.25..0.75 becomes 0..1. Rect.Y counts from the top but v from the
            // bottom, hence the subtraction from texH.
            rectScale = {texW / rect.Width, texH / rect.Height};
            rectOffset = {-rect.X / rect.Width, -(texH - (rect.Y + rect.Height)) / rect.Height};
        }
        engine::Material& material = renderer->GetMaterial();
        material.SetTexture(engine::shaderprops::MOTIVE, std::move(motif));
        material.SetTextureScale(engine::shaderprops::MOTIVE, {rectScale.x * scale.x, rectScale.y * scale.y});
        // The rectangle mapping applies first, so its offset is multiplied by the mirror scale
        // too. Mirrored, the example above gives scale -2 and offset 1.5: u 0.25 becomes 1 and
        // 0.75 becomes 0.
        material.SetTextureOffset(engine::shaderprops::MOTIVE, {rectOffset.x * scale.x + offset.x, rectOffset.y * scale.y + offset.y});
    }
    Transform().SetLocalScale({punch.MirrorScaleX, punch.MirrorScaleY, 1.0f});
    Transform().SetLocalRotation(static_cast<float>(punch.CorrectRotation));
    // A game left during its celebration leaves the picture whole; the next one starts faint.
    ShowFaintPicture(0.0f);
    Show();
}

void SnapPreview::ShowWholePicture(float seconds) { FadeTo(1.0f, seconds); }

void SnapPreview::ShowFaintPicture(float seconds)
{
    // Negative means no fade has run yet, so the material still has its own look.
    if (_faintness >= 0.0f) FadeTo(_faintness, seconds);
}

void SnapPreview::FadeTo(float faintness, float seconds)
{
    engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    engine::Material& material = renderer->GetMaterial();
    const float current = material.GetFloat(engine::shaderprops::FAINTNESS);
    // Taken only once: a later call may find the material mid-fade or at full strength.
    if (_faintness < 0.0f) _faintness = current;
    Tweens().CancelAll(Owner());
    if (seconds <= 0.0f) {
        material.SetFloat(engine::shaderprops::FAINTNESS, faintness);
        return;
    }
    // Starts from the current value, so an interrupted fade goes on without a jump.
    Tweens().Value(Owner(), current, faintness, seconds, [rendererRef = engine::Ref<engine::SpriteRenderer>(renderer)](float value) {
        if (engine::SpriteRenderer* r = rendererRef.Get()) r->GetMaterial().SetFloat(engine::shaderprops::FAINTNESS, value);
    });
}

float SnapPreview::GetNextPowerOfTwo(float width)
{
    if (width <= 1024.0f) return 1024.0f;
    if (width <= 2048.0f) return 2048.0f;
    return 4096.0f;
}

void SnapPreview::Show() { Owner().SetActive(true); }

engine::Vector3 SnapPreview::SnapTarget(const PuzzlePiece& piece)
{
    const Punch& punch = piece.GetPunch();
    // Turned by the same angle as the preview, so the target stays on its spot in the picture.
    const engine::Vector2 rotated =
        engine::math::Rotate(punch.GetPieceTargetPosition(piece).XY(), static_cast<float>(punch.CorrectRotation));
    return Transform().Position() + engine::Vector3(rotated, 0.0f);
}

bool SnapPreview::TryToSnap(PuzzlePiece& piece)
{
    const engine::Vector3 target = SnapTarget(piece);
    const float distance = engine::Vector3::Distance(target, piece.Transform().Position());
    const float radius =
        Kestrune::HardwareUtils::DisplayHeightInInch() < PHONE_MAX_INCHES ? PHONE_SNAP_RADIUS : TABLET_SNAP_RADIUS;
    // A distance equal to the radius does not snap, nor does NaN. At 1.8 units a piece snaps on a
    // phone (2.0) but not on a tablet (1.41).
    if (!(distance < radius)) return false;
    piece.MoveToPosition(target, true, nullptr);
    return true;
}
