/*
 * Moves a content rectangle behind a viewport by dragging, gliding and springing back, and reports
 * the moves. Bounds of both are measured in the viewport's local space by ComputeBounds, and
 * CalculateOffset turns them into the correction that closes a gap at an edge. Drag events place
 * the content directly, while Update samples the drag's speed and, once the drag ends, carries the
 * glide or spring on from it. Moves made here go through SetContentPosition, which respects locked
 * axes, and NotifyIfMoved compares positions to decide whether listeners hear of it.
 */
#include "engine/ui/ScrollView.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The reference overload lets the loops over both axes write to a component. Axis 0 is x, any
// other is y.
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards the target (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // Keeps the division below finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

// Velocities below this (canvas units per second) count as stopped.
constexpr float STOP_SPEED = 1.0f;
// Seconds of drag over which the flick speed is measured.
constexpr double VELOCITY_WINDOW = 0.1;

} // namespace

RectTransform* ScrollView::Content() const { return _content.Get(); }

// New content starts at rest, and its first position is recorded without being reported as a
// scroll.
void ScrollView::SetContent(RectTransform* content)
{
    _content = content;
    _hasPrevious = false;
    _hasNotified = false;
    _velocity = {};
}

// Falls back to the own rectangle, which On adds if needed, so the result is not null.
RectTransform* ScrollView::Viewport() const
{
    if (RectTransform* v = _viewport.Get()) return v;
    return &RectTransform::On(Owner());
}

void ScrollView::SetViewport(RectTransform* viewport)
{
    _viewport = viewport;
    if (viewport && !viewport->Owner().GetComponent<RectMask>()) viewport->Owner().AddComponent<RectMask>();
}

void ScrollView::Awake() {}

bool ScrollView::ScreenToViewport(Vector2 screen, Vector2& local) const
{
    return Viewport()->ScreenToLocalPoint(screen, local);
}

// Takes the content's drawn corners through screen space into the viewport's local space, so scale
// and rotation count and a rotated content gets its enclosing box. Fails without content or when
// the viewport cannot be inverted; the output is then incomplete.
bool ScrollView::ComputeBounds(Bounds& out) const
{
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (!content || !viewport) return false;
    const Rect view = viewport->GetRect();
    out.ViewMin = {view.x, view.y};
    out.ViewMax = {view.XMax(), view.YMax()};
    bool first = true;
    for (const Vector2& corner : content->ScreenCorners()) {
        Vector2 local;
        if (!viewport->ScreenToLocalPoint(corner, local)) return false;
        if (first) {
            out.Min = out.Max = local;
            first = false;
        } else {
            out.Min = {std::min(out.Min.x, local.x), std::min(out.Min.y, local.y)};
            out.Max = {std::max(out.Max.x, local.x), std::max(out.Max.y, local.y)};
        }
    }
    // A content smaller than the view scrolls as if it were the view's size, placed by its pivot.
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = Axis(out.Max, axis) - Axis(out.Min, axis);
        const float viewSize = Axis(out.ViewMax, axis) - Axis(out.ViewMin, axis);
        if (size < viewSize) {
            // A view of 400 with content of 300 and pivot 0.25 leaves 100: Min goes down by 25 and
            // Max up by 75, so the content comes to rest 25 from the lower edge.
            const float diff = viewSize - size;
            Axis(out.Min, axis) -= diff * Axis(pivot, axis);
            Axis(out.Max, axis) += diff * (1.0f - Axis(pivot, axis));
        }
    }
    return true;
}

// The shift that, added after delta, brings the content's edges back to the view; zero while the
// view is covered. With a view of 0 to 400, content from -20 to 580 and a delta of 50, the lower
// edge lands at 30 and the offset is -30. ComputeBounds has widened small content, so a gap cannot
// open at both ends at once.
Vector2 ScrollView::CalculateOffset(const Bounds& bounds, Vector2 delta) const
{
    Vector2 offset{};
    if (MovementType == ScrollMovement::Unrestricted) return offset;
    const bool enabled[2] = {Horizontal, Vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        const float min = Axis(bounds.Min, axis) + Axis(delta, axis);
        const float max = Axis(bounds.Max, axis) + Axis(delta, axis);
        if (min > Axis(bounds.ViewMin, axis)) Axis(offset, axis) = Axis(bounds.ViewMin, axis) - min;
        else if (max < Axis(bounds.ViewMax, axis)) Axis(offset, axis) = Axis(bounds.ViewMax, axis) - max;
    }
    return offset;
}

// How far the content may follow a pull past its end. It grows ever more slowly and stays below
// the view size: a pull of 100 on a view of 500 gives about 49.5. The sign follows the input.
float ScrollView::RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f) return 0.0f;
    const float sign = overStretching < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

void ScrollView::SetContentPosition(Vector2 position)
{
    RectTransform* content = Content();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    if (!Horizontal) position.x = current.x;
    if (!Vertical) position.y = current.y;
    // An unchanged position is not written, which spares the setter's layout work.
    if (!(position == current)) content->SetAnchoredPosition(position);
}

void ScrollView::NotifyIfMoved()
{
    RectTransform* content = Content();
    if (!content) return;
    const Vector2 position = content->AnchoredPosition();
    // The first call after a reset just records where the content is.
    if (!_hasNotified) {
        _hasNotified = true;
        _notifiedPosition = position;
        return;
    }
    if (position == _notifiedPosition) return;
    // Stored before the listeners run, so one that calls back in here without moving the content
    // does not trigger another round.
    _notifiedPosition = position;
    _onValueChanged.Invoke(NormalizedPosition());
}

// Per axis, 0 when the lower or left edges of content and view meet and 1 when the opposite edges
// do. With a view of 0 to 400 and content of 1000 starting at -150, 600 is hidden and the result
// is 0.25. An axis with nothing hidden gives 0.
Vector2 ScrollView::NormalizedPosition() const
{
    Bounds b;
    if (!ComputeBounds(b)) return {};
    Vector2 result{};
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (Axis(b.Max, axis) - Axis(b.Min, axis)) - (Axis(b.ViewMax, axis) - Axis(b.ViewMin, axis));
        if (hidden <= 0.001f) continue;
        Axis(result, axis) = (Axis(b.ViewMin, axis) - Axis(b.Min, axis)) / hidden;
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Vector2 position)
{
    RectTransform* content = Content();
    Bounds b;
    if (!content || !ComputeBounds(b)) return;
    Vector2 anchored = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (Axis(b.Max, axis) - Axis(b.Min, axis)) - (Axis(b.ViewMax, axis) - Axis(b.ViewMin, axis));
        if (hidden <= 0.001f) continue;
        // The inverse of NormalizedPosition: 0.25 of 600 hidden puts the lower edge at -150. The
        // anchored position then moves by the difference from the present edge.
        const float desiredMin = Axis(b.ViewMin, axis) - Axis(position, axis) * hidden;
        Axis(anchored, axis) += desiredMin - Axis(b.Min, axis);
    }
    SetContentPosition(anchored);
    NotifyIfMoved();
}

// Passes the present vertical value back in so that just the horizontal one changes.
void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }

bool ScrollView::HandlesPointerEvent(PointerEventType type) const
{
    switch (type) {
    case PointerEventType::InitializePotentialDrag:
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
    case PointerEventType::EndDrag:
        return true;
    default:
        return false;
    }
}

void ScrollView::OnPointerEvent(PointerEventType type, PointerEventData& data)
{
    RectTransform* content = Content();
    if (!content) return;
    switch (type) {
    case PointerEventType::InitializePotentialDrag:
        // A finger on a gliding row stops it.
        if (!_dragging) _velocity = {};
        break;
    case PointerEventType::BeginDrag:
        // One pointer owns the drag; a second finger cannot take it over.
        if (_dragging) return;
        if (!ScreenToViewport(data.Position, _pointerStartLocal)) return;
        _dragging = true;
        _dragPointer = data.PointerId;
        // Samples left from an earlier drag would distort the speed of this one.
        _samples.clear();
        _velocity = {};
        _contentStartPosition = content->AnchoredPosition();
        break;
    case PointerEventType::Drag: {
        if (!_dragging || data.PointerId != _dragPointer) return;
        Vector2 local;
        if (!ScreenToViewport(data.Position, local)) return;
        // Measured from the start of the drag and not added up per event, so the rubber resistance
        // below does not compound.
        Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
        const Vector2 current = content->AnchoredPosition();
        if (!Horizontal) position.x = current.x;
        if (!Vertical) position.y = current.y;
        Bounds b;
        if (ComputeBounds(b)) {
            // The bounds belong to the current position, so the delta is the step from there.
            const Vector2 offset = CalculateOffset(b, position - current);
            position += offset;
            if (MovementType == ScrollMovement::Elastic) {
                // The offset has already put the content at the edge. Subtracting the damped pull
                // lets it stretch part of the way: an offset of -100 on a view of 500 ends about
                // 49.5 past the edge.
                if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, b.ViewMax.x - b.ViewMin.x);
                if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, b.ViewMax.y - b.ViewMin.y);
            }
        }
        SetContentPosition(position);
        NotifyIfMoved();
        break;
    }
    case PointerEventType::EndDrag:
        // The velocity is left as Update last measured it, and the glide starts from it.
        if (_dragging && data.PointerId == _dragPointer) _dragging = false;
        break;
    default:
        break;
    }
}

void ScrollView::Update()
{
    RectTransform* content = Content();
    if (!content) return;
    // Unscaled time, so scrolling does not depend on the game's time scale.
    const float dt = Time().UnscaledDeltaTime();
    Bounds b;
    if (dt > 0.0f && ComputeBounds(b)) {
        const Vector2 offset = CalculateOffset(b, {});
        const Vector2 start = content->AnchoredPosition();
        Vector2 position = start;
        if (!_dragging && (!(offset == Vector2{}) || !(_velocity == Vector2{}))) {
            for (int axis = 0; axis < 2; ++axis) {
                float& v = Axis(_velocity, axis);
                if (MovementType == ScrollMovement::Elastic && Axis(offset, axis) != 0.0f) {
                    // Spring back past the end, keeping the glide's speed as the spring's start.
                    Axis(position, axis) = SmoothDamp(Axis(position, axis), Axis(position, axis) + Axis(offset, axis), v,
                                                      Elasticity, dt);
                    if (std::abs(v) < STOP_SPEED) v = 0.0f;
                } else if (Inertia) {
                    // DecelerationRate is the share of speed kept per second, which makes the
                    // glide independent of the frame rate: a rate of 0.25 over half a second keeps
                    // 0.5.
                    v *= std::pow(DecelerationRate, dt);
                    if (std::abs(v) < STOP_SPEED) v = 0.0f;
                    Axis(position, axis) += v * dt;
                } else {
                    v = 0.0f;
                }
            }
            if (MovementType == ScrollMovement::Clamped) {
                // Checked against the step just taken, so the glide ends exactly at the edge.
                position += CalculateOffset(b, position - start);
            }
            SetContentPosition(position);
        }
        if (_dragging && Inertia) {
            // The speed over the last moments of the drag: a finger that rests before it lifts
            // lets go of a still row, and a flick keeps its speed.
            const double now = Time().RealTime();
            _samples.emplace_back(now, content->AnchoredPosition());
            while (_samples.size() > 2 && now - _samples[1].first >= VELOCITY_WINDOW) _samples.pop_front();
            // The front is now the youngest sample at least VELOCITY_WINDOW old, or the oldest
            // there is. The first sample of a drag has no span and gives zero speed.
            const double span = now - _samples.front().first;
            _velocity = span > 0.0 ? (content->AnchoredPosition() - _samples.front().second) / float(span) : Vector2{};
        }
    }
    // A locked axis holds no speed, so unlocking it later does not release an old glide.
    if (!Horizontal) _velocity.x = 0.0f;
    if (!Vertical) _velocity.y = 0.0f;
    _previousPosition = content->AnchoredPosition();
    _hasPrevious = true;
    // Also picks up moves made by other code since the last check.
    NotifyIfMoved();
}

void ScrollView::OnEnable()
{
    // Moves made while hidden (a restored scroll position) are taken as the starting point, not
    // reported as a scroll.
    _hasNotified = false;
    _hasPrevious = false;
}

void ScrollView::OnDisable()
{
    // If no EndDrag arrives, a flag left set would make BeginDrag refuse the next drag.
    _dragging = false;
    _velocity = {};
}

} // namespace engine
