/*
 * Drives one puzzle piece on the table: where it lies, how it is coloured and how its shadow
 * looks. Initialize runs first, because it stores the punch and the renderer that the later calls
 * read. From then on the render state and the pickup collider together decide the shadow, while
 * the state alone picks the colours, which are written to the piece's material. Animated changes
 * run as tweens under separate stored ids, so a new highlight fade replaces the old one without
 * stopping a glide, a pop or a shadow slide.
 */
#include "game/board/PuzzlePiece.h"

#include "game/board/GameSetup.h"
#include "game/board/Punch.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenSystem.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace {

// White with zero alpha, the colour on which ResetColor and the Idle and Finished states settle.
constexpr engine::Color CLEAR_WHITE{1.0f, 1.0f, 1.0f, 0.0f};

// The parts of a name split at every "x" and "_", empty parts kept.
std::vector<std::string_view> SplitName(std::string_view name)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the end of the name closes the final
    // part. "punch_2x1" gives "punch", "2" and "1", and two separators in a row give an empty
    // part, which ParseDecimal later rejects.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == 'x' || name[i] == '_') {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Accepts the text only if the whole of it is one number: "12" gives 12, while "12a", an empty
// part or a value too large for int gives nullopt. A leading minus sign is accepted, a leading
// plus or space is not.
std::optional<int> ParseDecimal(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

} // namespace

bool PuzzlePiece::IsPickupEnabled() const
{
    const engine::BoxCollider2D* collider = GetComponent<engine::BoxCollider2D>();
    // A piece without a collider counts as locked, so it gets no resting shadow either.
    return collider && collider->Enabled();
}

void PuzzlePiece::SetIsPickupEnabled(bool enabled)
{
    // The collider must change before the shadow update below, which asks IsPickupEnabled to
    // decide whether an idle piece has a shadow.
    if (engine::BoxCollider2D* collider = GetComponent<engine::BoxCollider2D>()) collider->SetEnabled(enabled);
    // A piece freed again (a restart) fades its resting shadow in; a locked one loses it at once.
    UpdateShadowLook(true, COLOR_FADE_TIME);
}

void PuzzlePiece::InitializeMetaData()
{
    const std::vector<std::string_view> parts = SplitName(Owner().Name());
    if (parts.size() < 3) return;
    const std::optional<int> x = ParseDecimal(parts[parts.size() - 2]);
    const std::optional<int> y = ParseDecimal(parts[parts.size() - 1]);
    // Both parts are checked before either is stored, so a bad name leaves X and Y untouched.
    if (!x || !y) {
        throw PunchError("PuzzlePiece.InitializeMetaData: the name " + Owner().Name() +
                         " does not end in a grid position such as _2x1");
    }
    X = *x;
    Y = *y;
}

// The caller must have set the piece's record and the punch's width and height by now: the mapping
// below takes the piece's place from the record and divides by the punch's size. The name is read
// before registration, so a piece whose name throws is never registered. A piece without a
// renderer, sprite or texture is still registered and simply gets no motif mapping.
void PuzzlePiece::Initialize(Punch& punch)
{
    InitializeMetaData();
    punch.RegisterPuzzlePiece(*this);
    _punch = &punch;

    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    if (!renderer) return;
    const engine::Sprite* sprite = Sprite();
    if (!sprite || !sprite->GetTexture()) return;

    // Map the motif, which is stretched over the whole punch picture, so that every pixel of the
    // piece's sprite shows the motif where the piece lies in the finished picture. Texture
    // coordinates here start at the bottom left.
    const engine::Texture& texture = *sprite->GetTexture();
    const float texW = static_cast<float>(texture.Width());
    const float texH = static_cast<float>(texture.Height());
    const engine::SpriteRect& rect = sprite->Rect();
    const float trX = rect.X;
    // The sprite's rectangle counts y from the top of the texture, so its bottom edge is turned
    // into a distance from the texture's bottom. With a texture 400 high, Y 40 and height 60, that
    // is 300.
    const float trY = texH - (rect.Y + rect.Height);
    const engine::Rect pieceRect = GetPieceRect();

    const engine::Vector2 scale{texW / punch.Width * punch.MirrorScaleX, texH / punch.Height * punch.MirrorScaleY};
    const float yFromBottom = punch.Height - (pieceRect.y + pieceRect.height);
    // The offset makes the sprite's corner land on the piece's corner in the picture. Take a punch
    // 1000 wide, a texture 500 wide, no mirroring, a sprite at x 100 and a record at x 300. The
    // scale is 0.5 and the offset 0.3 - 0.5 * 100 / 500 = 0.2. The sprite's left edge, at texture
    // coordinate 0.2, then samples 0.2 * 0.5 + 0.2 = 0.3 of the motif, which is 300 of 1000.
    const engine::Vector2 offset{pieceRect.x / punch.Width - scale.x * trX / texW,
        yFromBottom / punch.Height - scale.y * trY / texH};

    engine::Material& material = renderer->GetMaterial();
    material.SetTextureScale(engine::shaderprops::MOTIVE, scale);
    material.SetTextureOffset(engine::shaderprops::MOTIVE, offset);
}

const Punch& PuzzlePiece::GetPunch() const
{
    // One default punch shared by every piece not yet initialised, so callers can read mirror
    // scales without a null check.
    static const Punch unloaded;
    return _punch ? *_punch : unloaded;
}

const engine::Sprite* PuzzlePiece::Sprite() const
{
    const engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    if (!renderer || !renderer->GetSprite()) return nullptr;
    return &*renderer->GetSprite();
}

engine::Material* PuzzlePiece::Material() const
{
    engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    return renderer ? &renderer->GetMaterial() : nullptr;
}

engine::Vector3 PuzzlePiece::Position() const { return Owner().Transform().LocalPosition(); }

void PuzzlePiece::SetPosition(engine::Vector3 position) { Owner().Transform().SetLocalPosition(position); }

void PuzzlePiece::SetPosition(float x, float y) { SetPosition(engine::Vector3(x, y, 0.0f)); }

void PuzzlePiece::SetRotation(float rotation, bool animated)
{
    if (animated) {
        Tweens().RotateLocal(Owner(), rotation, ROTATE_TIME);
    } else {
        Owner().Transform().SetLocalRotation(rotation);
    }
}

// The position is in world space, unlike SetPosition, which is local. The callback belongs to the
// glide alone: an immediate move returns without calling it.
void PuzzlePiece::MoveToPosition(engine::Vector3 position, bool animated, std::function<void()> callback)
{
    if (!animated) {
        Owner().Transform().SetPosition(position);
        return;
    }
    _tweenMoveTarget = position;
    _moveTweenID = Tweens()
                       .Move(Owner(), position, GameSetup::MOVE_ANIMATION_TIME)
                       .OnComplete([this, callback = std::move(callback)] {
                           // The target is cleared before the callback runs, so a callback that
                           // starts another glide keeps the new target.
                           OnMoveAnimationDone();
                           if (callback) callback();
                       });
}

void PuzzlePiece::OnMoveAnimationDone() { _tweenMoveTarget.reset(); }

void PuzzlePiece::CancelMoveAnimation()
{
    Tweens().Cancel(Owner(), _moveTweenID);
    // A target is held only until the glide completes, so cancelling after a finished glide does
    // not shift the piece.
    if (_tweenMoveTarget) {
        Owner().Transform().SetPosition(*_tweenMoveTarget);
        _tweenMoveTarget.reset();
    }
    if (_renderState == PuzzlePieceRenderState::Idle) ResetColor();
}

void PuzzlePiece::Pop()
{
    // Restores the normal scale first, so that a second pop swells from 1 and not from a
    // half-swollen size.
    CancelPop();
    // Once the glide home is over; only the scale changes, so the piece's place (and what is
    // saved of it) stays its home.
    _popTweenID = Tweens()
                      .ScaleLocal(Owner(), {POP_SCALE, POP_SCALE, 1.0f}, POP_TIME)
                      .SetDelay(GameSetup::MOVE_ANIMATION_TIME)
                      .SetEase(engine::Ease::OutSine)
                      .SetPingPong()
                      .OnComplete([this] { _popTweenID = -1; });
}

void PuzzlePiece::CancelPop()
{
    // A finished pop has already set the id to -1, so the scale is reset only when a pop is
    // waiting or running.
    if (_popTweenID < 0) return;
    Tweens().Cancel(Owner(), _popTweenID);
    Owner().Transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    _popTweenID = -1;
}

void PuzzlePiece::UpdateShadow(bool animated)
{
    // At rest the shadow lies close under the piece; the standard offset is a held piece's.
    const float share = _shadowRole == ShadowRole::Resting ? RESTING_SHADOW_DISTANCE / SHADOW_DISTANCE : 1.0f;
    SetShadow(share, -share, animated);
}

// Takes the offset in units of SHADOW_DISTANCE and applies the punch's mirror scales. A hidden
// shadow is left where it is, so it has to be shown before this is called.
void PuzzlePiece::SetShadow(float x, float y, bool animated)
{
    engine::SpriteRenderer* shadow = _shadow.Get();
    if (!shadow || !shadow->IsShown()) return;
    engine::SceneObject& shadowObject = shadow->Owner();
    Tweens().Cancel(shadowObject, _shadowTweenID);
    const engine::Vector3 offset{GetPunch().MirrorScaleX * x * SHADOW_DISTANCE,
        GetPunch().MirrorScaleY * y * SHADOW_DISTANCE, 0.0f};
    if (!animated) {
        shadowObject.Transform().SetLocalPosition(offset);
        return;
    }
    _shadowTweenID = Tweens().MoveLocal(shadowObject, offset, SHADOW_SLIDE_TIME);
}

void PuzzlePiece::ResetColor() { SetColor(CLEAR_WHITE, false); }

void PuzzlePiece::SetColor(const engine::Color& color, bool animated)
{
    Tweens().Cancel(Owner(), _colorTweenID);
    if (animated) {
        FadeToColor(color, COLOR_FADE_TIME, false);
        return;
    }
    SetColorForTween(color);
}

// Starts from the colour the material has at this moment, so a fade that interrupts another goes
// on without a jump. With fadeBack the tween returns to that starting colour.
void PuzzlePiece::FadeToColor(const engine::Color& color, float time, bool fadeBack)
{
    engine::Material* material = Material();
    if (!material) return;
    const engine::Color current = material->GetColor();
    Tweens().Cancel(Owner(), _colorTweenID);
    auto tween = Tweens().ColorTo(Owner(), current, color, time, [this](const engine::Color& c) { SetColorForTween(c); });
    if (fadeBack) tween.SetPingPong();
    _colorTweenID = tween;
}

void PuzzlePiece::SetColorForTween(const engine::Color& color)
{
    if (engine::Material* material = Material()) material->SetColor(color);
}

void PuzzlePiece::SetHighlightColorForTween(const engine::Color& color)
{
    if (engine::Material* material = Material()) material->SetColor(engine::shaderprops::HIGHLIGHT_COLOR, color);
}

void PuzzlePiece::SetInnerHighlightColorForTween(const engine::Color& color)
{
    if (engine::Material* material = Material()) material->SetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR, color);
}

void PuzzlePiece::SetHighlightColor(const engine::Color& color, bool animated, float animationTime)
{
    engine::Material* material = Material();
    // A material without this property is skipped, so pieces may use a shader that has no
    // highlight.
    if (!material || !material->HasProperty(engine::shaderprops::HIGHLIGHT_COLOR)) return;
    Tweens().Cancel(Owner(), _highlightColorTweenID);
    if (!animated) {
        SetHighlightColorForTween(color);
        return;
    }
    _highlightColorTweenID = Tweens().ColorTo(Owner(), material->GetColor(engine::shaderprops::HIGHLIGHT_COLOR), color, animationTime,
        [this](const engine::Color& c) { SetHighlightColorForTween(c); });
}

void PuzzlePiece::SetInnerHighlightColor(const engine::Color& color, bool animated, float animationTime)
{
    engine::Material* material = Material();
    if (!material || !material->HasProperty(engine::shaderprops::INNER_HIGHLIGHT_COLOR)) return;
    Tweens().Cancel(Owner(), _innerHighlightColorTweenID);
    if (!animated) {
        SetInnerHighlightColorForTween(color);
        return;
    }
    _innerHighlightColorTweenID = Tweens().ColorTo(Owner(), material->GetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR), color,
        animationTime, [this](const engine::Color& c) { SetInnerHighlightColorForTween(c); });
}

void PuzzlePiece::SetRenderState(PuzzlePieceRenderState value)
{
    // Finished is final here; only ForceRenderState can take a piece out of it.
    if (_renderState == PuzzlePieceRenderState::Finished) return;
    ForceRenderState(value, true, COLOR_FADE_TIME);
}

// The state is stored before the shadow update, which reads it. animationTime applies to the
// highlights and the shadow's tint, while an animated SetColor takes its own COLOR_FADE_TIME.
void PuzzlePiece::ForceRenderState(PuzzlePieceRenderState value, bool animated, float animationTime)
{
    _renderState = value;
    UpdateShadowLook(animated, animationTime);

    switch (value) {
    case PuzzlePieceRenderState::Idle:
        SetColor(CLEAR_WHITE, animated);
        SetHighlightColor(engine::Color(0.0f, 0.0f, 0.0f, 0.5f), animated, animationTime);
        SetInnerHighlightColor(engine::Color(1.0f, 1.0f, 1.0f, 0.2f), animated, animationTime);
        break;
    case PuzzlePieceRenderState::Selected:
        SetHighlightColor(SelectedColor, animated, animationTime);
        if (engine::SpriteRenderer* shadow = _shadow.Get()) {
            // The shadow starts directly beneath the piece so that the slide is seen in full.
            // UpdateShadowLook has already shown it as a held shadow, without which SetShadow
            // would do nothing.
            shadow->Owner().Transform().SetLocalPosition(engine::Vector3{});
        }
        // The shadow always slides out, however the highlight changes.
        SetShadow(1.0f, -1.0f, true);
        break;
    // Colours stay as they are; the shadow was already hidden above.
    case PuzzlePieceRenderState::SnappedToBackground: break;
    case PuzzlePieceRenderState::Finished:
        SetColor(CLEAR_WHITE, animated);
        SetHighlightColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f), animated, animationTime);
        SetInnerHighlightColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f), animated, animationTime);
        if (engine::Material* material = Material()) material->SetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD, 0.5f);
        break;
    }
}

// Works out the shadow's role from the state and the collider, then compares it with the previous
// role to choose between placing, sliding and fading. A piece that is snapped, finished, or idle
// but locked has none. A newly held shadow is only shown and tinted here; ForceRenderState moves
// it.
void PuzzlePiece::UpdateShadowLook(bool animated, float animationTime)
{
    engine::SpriteRenderer* shadow = _shadow.Get();
    if (!shadow) return;
    ShadowRole role = ShadowRole::None;
    if (_renderState == PuzzlePieceRenderState::Selected) role = ShadowRole::Held;
    else if (_renderState == PuzzlePieceRenderState::Idle && IsPickupEnabled()) role = ShadowRole::Resting;
    engine::SceneObject& shadowObject = shadow->Owner();
    const ShadowRole before = _shadowRole;
    _shadowRole = role;
    // Stopped before the shadow is hidden or tinted anew, so an old fade cannot overwrite the new
    // colour.
    Tweens().Cancel(shadowObject, _shadowColorTweenID);
    shadow->SetShown(role != ShadowRole::None);
    if (role == ShadowRole::None) return;
    const engine::Color tint = role == ShadowRole::Held ? HELD_SHADOW_TINT : RESTING_SHADOW_TINT;
    if (role == ShadowRole::Resting && before == ShadowRole::None) {
        // Newly shown at rest: no slide, it lies close under the piece at once.
        Tweens().Cancel(shadowObject, _shadowTweenID);
        const float d = RESTING_SHADOW_DISTANCE;
        shadowObject.Transform().SetLocalPosition({GetPunch().MirrorScaleX * d, -GetPunch().MirrorScaleY * d, 0.0f});
    } else if (role == ShadowRole::Resting && before == ShadowRole::Held) {
        // Dropped loose: the drop shadow slides back under the piece.
        UpdateShadow(animated);
    }
    // A shadow that appears fades in from nothing rather than popping up.
    const engine::Color from = before == ShadowRole::None ? engine::Color(tint.r, tint.g, tint.b, 0.0f) : shadow->GetColor();
    if (!animated || animationTime <= 0.0f) {
        shadow->SetColor(tint);
        return;
    }
    shadow->SetColor(from);
    // The tween holds a Ref and looks the renderer up at each step, so it does nothing once the
    // shadow is gone.
    const engine::Ref<engine::SpriteRenderer> target(shadow);
    _shadowColorTweenID = Tweens().ColorTo(shadowObject, from, tint, animationTime, [target](const engine::Color& c) {
        if (engine::SpriteRenderer* s = target.Get()) s->SetColor(c);
    });
}

// The position comes from the record and the size from the sprite. Without a record the position
// is that of a default one, and without a sprite the size is zero.
engine::Rect PuzzlePiece::GetPieceRect() const
{
    const ::PuzzlePieceConfig record = PuzzlePieceConfig.value_or(::PuzzlePieceConfig{});
    const engine::Sprite* sprite = Sprite();
    const float width = sprite ? sprite->Rect().Width : 0.0f;
    const float height = sprite ? sprite->Rect().Height : 0.0f;
    return {static_cast<float>(record.X), static_cast<float>(record.Y), width, height};
}

engine::Vector2 PuzzlePiece::GetPieceCenter() const
{
    const engine::Rect rect = GetPieceRect();
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

int PuzzlePiece::SortingOrder() const
{
    const engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    return renderer ? renderer->SortingOrder() : 0;
}

void PuzzlePiece::SetSortingOrder(int order)
{
    if (engine::SpriteRenderer* renderer = _spriteRenderer.Get()) renderer->SetSortingOrder(order);
    // Pieces therefore need orders at least two apart: a piece at 4 has its shadow at 3, above a
    // piece at 2. One apart, the shadow would share the order of the piece below.
    if (engine::SpriteRenderer* shadow = _shadow.Get()) shadow->SetSortingOrder(order - 1);
}
