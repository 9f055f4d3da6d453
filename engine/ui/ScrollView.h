#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

#include <deque>
#include <utility>

namespace engine {

class RectTransform;

enum class ScrollMovement { Elastic, Clamped, Unrestricted };

// A scrolling area: the content rectangle moves inside the viewport (which clips it) by drags,
// keeps gliding after a flick (inertia, slowed by DecelerationRate per second), and with Elastic
// movement can be pulled past its ends, rubber-banded, and springs back when let go. The value
// is the content's normalised position (0 at the start, 1 at the end of each scrolling axis);
// OnValueChanged runs whenever the content moved, whoever moved it. The content's anchored
// position may also be set directly (to restore a scroll position).
class ScrollView : public Component, public IPointerHandler {
public:
    RectTransform* Content() const;
    void SetContent(RectTransform* content);
    // The clipping rectangle; the scroll view's own rectangle when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);

    bool Horizontal = true;
    bool Vertical = false;
    ScrollMovement MovementType = ScrollMovement::Elastic;
    // Seconds the spring takes to pull an over-stretched content back (roughly).
    float Elasticity = 0.1f;
    bool Inertia = true;
    // Fraction of the velocity kept after one second of gliding.
    float DecelerationRate = 0.135f;

    // Canvas units per second.
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _dragging; }

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);

    UiEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 Min; // content rectangle in viewport space
        Vector2 Max;
        Vector2 ViewMin;
        Vector2 ViewMax;
    };
    bool ComputeBounds(Bounds& out) const;
    // How far the content lies beyond the viewport's ends if moved by delta (0 when inside).
    Vector2 CalculateOffset(const Bounds& bounds, Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void NotifyIfMoved();
    static float RubberDelta(float overStretching, float viewSize);
    bool ScreenToViewport(Vector2 screen, Vector2& local) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    UiEvent<Vector2> _onValueChanged;
    Vector2 _velocity{};
    bool _dragging = false;
    int _dragPointer = 0;
    Vector2 _pointerStartLocal{};
    Vector2 _contentStartPosition{};
    Vector2 _previousPosition{};
    bool _hasPrevious = false;
    Vector2 _notifiedPosition{};
    // Content positions of the last moments of a drag (real time), for the flick speed.
    std::deque<std::pair<double, Vector2>> _samples;
    bool _hasNotified = false;
};

} // namespace engine
