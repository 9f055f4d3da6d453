#pragma once

#include "game/board/PunchConfig.h"
#include "game/board/PuzzlePieceRenderState.h"

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <optional>

namespace engine {
class Material;
class Sprite;
}

// One piece of the picture on the table: its grid cell and record, its looks per rendering state
// through its own copy of the piece material (the motif mapped so that it shows its part of the
// picture), its shadow (a faint warm one close under a loose piece at rest, the drop shadow of a
// held piece), the glide home when it snaps, and whether a finger can still pick it up (its box
// collider).
class Punch;

class PuzzlePiece : public engine::Component {
public:
    // Grid column and row, read from the object's name.
    int X = -1;
    int Y = -1;
    // The finger holding the piece; empty while none does.
    std::optional<int> CurrentFinger;
    // The piece's record; set by the loader.
    std::optional<::PuzzlePieceConfig> PuzzlePieceConfig;

    // The highlight of a held piece.
    static constexpr engine::Color SelectedColor{0.07f, 0.57f, 0.85f, 1.0f};

    bool IsPickupEnabled() const;
    void SetIsPickupEnabled(bool enabled);

    int InitialRotation() const { return _initialRotation; }
    void SetInitialRotation(int degrees) { _initialRotation = degrees; }
    engine::Vector2 InitialPosition() const { return _initialPosition; }
    void SetInitialPosition(engine::Vector2 position) { _initialPosition = position; }

    // Reads X and Y from the object's name: split at every "x" and "_", the last two parts are the
    // column and row. Fewer than three parts leave them as they are; parts that are not decimal
    // integers throw PunchError (the punch cannot be loaded).
    void InitializeMetaData();
    // Completes a new piece of `punch`: grid position, registration with the punch, renderer, and
    // the motif mapping on the piece's own material copy. The punch must outlive the piece.
    void Initialize(Punch& punch);
    // The punch the piece was initialised with (a default punch before that).
    const Punch& GetPunch() const;

    engine::SpriteRenderer* GetSpriteRenderer() const { return _spriteRenderer.Get(); }
    // The renderer's sprite, or nullptr.
    const engine::Sprite* Sprite() const;
    // The renderer's own material copy (made on first use); nullptr without a renderer.
    engine::Material* Material() const;
    engine::SpriteRenderer* Shadow() const { return _shadow.Get(); }
    void SetShadow(engine::SpriteRenderer* shadow) { _shadow = shadow; }

    // Local position, relative to the layouter's object.
    engine::Vector3 Position() const;
    void SetPosition(engine::Vector3 position);
    void SetPosition(float x, float y);
    void SetRotation(float rotation, bool animated);

    // Puts the piece at the world position at once, or glides it there in MOVE_ANIMATION_TIME
    // and then calls `callback`.
    void MoveToPosition(engine::Vector3 position, bool animated, std::function<void()> callback = nullptr);
    // Stops a glide at its target without running its callback.
    void CancelMoveAnimation();

    // The soft pop of a snap: once home, the piece swells by POP_SCALE about its centre and
    // settles back, in 2 x POP_TIME.
    void Pop();
    // Ends a pop at once, the piece at its own size.
    void CancelPop();

    // Moves a shown shadow to its offset for the piece's state (held or at rest).
    void UpdateShadow(bool animated);
    void ResetColor();
    void SetColor(const engine::Color& color, bool animated);
    void FadeToColor(const engine::Color& color, float time, bool fadeBack);

    PuzzlePieceRenderState RenderState() const { return _renderState; }
    // Ignored while the piece is Finished; otherwise an animated change over 0.3 s.
    void SetRenderState(PuzzlePieceRenderState value);
    void ForceRenderState(PuzzlePieceRenderState value, bool animated, float animationTime);

    void SetHighlightColor(const engine::Color& color, bool animated, float animationTime);
    void SetInnerHighlightColor(const engine::Color& color, bool animated, float animationTime);

    // (record X, record Y, sprite width, sprite height) in punch pixels.
    engine::Rect GetPieceRect() const;
    engine::Vector2 GetPieceCenter() const;

    int SortingOrder() const;
    // Also puts the shadow one lower.
    void SetSortingOrder(int order);

    // The standard shadow offset (1, -1) scaled by this factor, in world units.
    static constexpr float SHADOW_DISTANCE = 0.3f;
    // The drop shadow of a held piece.
    static constexpr engine::Color HELD_SHADOW_TINT{0.4f, 0.4f, 0.4f, 0.7f};
    // A loose piece at rest lies on the table with a soft, warm shadow close under its lower
    // right edge (a darker rose of the paper, not grey), so that a piece the colour of the table
    // still stands out from it. Snapped pieces lie flat in the picture without one, so the
    // picture shows no seams beyond the pieces' own rims.
    static constexpr engine::Color RESTING_SHADOW_TINT{0.42f, 0.18f, 0.22f, 0.65f};
    static constexpr float RESTING_SHADOW_DISTANCE = 0.07f;
    // Seconds of the shadow's slide out to its offset.
    static constexpr float SHADOW_SLIDE_TIME = 1.0f;
    // Seconds of an animated colour change and of an animated turn.
    static constexpr float COLOR_FADE_TIME = 0.3f;
    static constexpr float ROTATE_TIME = 0.3f;
    static constexpr float POP_SCALE = 1.1f;
    static constexpr float POP_TIME = 0.12f;

    // The tween ids, for tests and the state snapshot (-1 = none).
    int MoveTweenID() const { return _moveTweenID; }
    const std::optional<engine::Vector3>& TweenMoveTarget() const { return _tweenMoveTarget; }

private:
    void SetShadow(float x, float y, bool animated);
    // Shows, hides and tints the shadow for the rendering state and whether the piece is loose.
    void UpdateShadowLook(bool animated, float animationTime);
    void OnMoveAnimationDone();
    void SetColorForTween(const engine::Color& color);
    void SetHighlightColorForTween(const engine::Color& color);
    void SetInnerHighlightColorForTween(const engine::Color& color);

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    Punch* _punch = nullptr;
    int _initialRotation = 0;
    engine::Vector2 _initialPosition{};
    engine::Ref<engine::SpriteRenderer> _shadow;
    std::optional<engine::Vector3> _tweenMoveTarget;
    int _moveTweenID = -1;
    int _shadowTweenID = -1;
    int _shadowColorTweenID = -1;
    // What the shadow shows now: nothing yet (or hidden), a piece at rest, or a held one.
    enum class ShadowRole { None, Resting, Held };
    ShadowRole _shadowRole = ShadowRole::None;
    int _popTweenID = -1;
    int _colorTweenID = -1;
    PuzzlePieceRenderState _renderState = PuzzlePieceRenderState::Idle;
    int _highlightColorTweenID = -1;
    int _innerHighlightColorTweenID = -1;
};
