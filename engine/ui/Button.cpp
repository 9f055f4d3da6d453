/*
 * Turns pointer events into clicks and tints a target graphic to show the button's state.
 * OnPointerEvent remembers which pointer pressed and then released the button, and a pointer click
 * counts only for that pointer. Update re-reads live pointer data to set the pressed and hovered
 * state between events, and OnDisable drops a gesture in progress.
 */
#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Walks up the parents from object. A null object gives false, so a pointer over nothing counts as
// outside.
bool IsSelfOrBelow(const SceneObject* object, const SceneObject& root)
{
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == &root) return true;
    }
    return false;
}

float CanvasScaleOf(const SceneObject& object);

} // namespace

bool Button::IsInteractable() const { return _interactable && CanvasGroup::EffectFor(Owner()).Interactable; }

Graphic* Button::TargetGraphic() const
{
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) { _targetGraphic = graphic; }

// Lets code trigger the button without a pointer gesture, under the same conditions as a pointer
// click.
void Button::Click()
{
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    _onClick.Invoke();
}

bool Button::HandlesPointerEvent(PointerEventType type) const
{
    switch (type) {
    case PointerEventType::PointerDown:
    case PointerEventType::PointerUp:
    case PointerEventType::PointerClick:
    case PointerEventType::PointerEnter:
    case PointerEventType::PointerExit:
        return true;
    default:
        return false;
    }
}

void Button::OnPointerEvent(PointerEventType type, PointerEventData& data)
{
    switch (type) {
    case PointerEventType::PointerDown:
        // While one pointer holds the button, a press by another is ignored, so the gesture stays
        // with the first.
        if (!IsInteractable() || _pressingPointer) return;
        _pressingPointer = data.PointerId;
        _releasedPointer.reset();
        _pressedLook = true;
        break;
    case PointerEventType::PointerUp:
        // An empty optional never equals an id, so a release with no accepted press stops here
        // too.
        if (_pressingPointer != data.PointerId) return;
        _pressingPointer.reset();
        // PointerUp has to come before PointerClick, because the click is accepted only against
        // the id stored here.
        _releasedPointer = data.PointerId;
        _pressedLook = false;
        break;
    case PointerEventType::PointerClick:
        if (_releasedPointer != data.PointerId) return;
        _releasedPointer.reset();
        if (IsInteractable() && IsActiveAndEnabled()) _onClick.Invoke();
        return;
    default:
        return;
    }
    RefreshLook();
}

bool Button::WithinTolerance(const PointerEventData& data) const
{
    const float tolerance = SLIDE_TOLERANCE * CanvasScaleOf(Owner());
    // Comparing squares gives the same answer as comparing lengths and avoids a square root.
    return (data.Position - data.PressPosition).SquaredLength() <= tolerance * tolerance;
}

void Button::Update()
{
    if (_pressingPointer) {
        const UiSystem* ui = GetEngine().Service<UiSystem>();
        const PointerEventData* pointer = ui ? ui->Pointer(*_pressingPointer) : nullptr;
        if (!pointer || !pointer->Pressed) {
            // The pointer went away without a release reaching this button.
            _pressingPointer.reset();
            _pressedLook = false;
        } else {
            // Sliding away only clears the look. The press itself is kept, so sliding back shows
            // it again.
            _pressedLook = IsSelfOrBelow(pointer->PointerEnter.Get(), Owner()) || WithinTolerance(*pointer);
        }
    }
    const UiSystem* ui = GetEngine().Service<UiSystem>();
    const PointerEventData* mouse = ui ? ui->Pointer(PointerEventData::MOUSE_POINTER_ID) : nullptr;
    _hovered = mouse && IsInteractable() && IsSelfOrBelow(mouse->PointerEnter.Get(), Owner());
    RefreshLook();
}

void Button::OnDisable()
{
    _pressingPointer.reset();
    _releasedPointer.reset();
    _pressedLook = false;
    _hovered = false;
    RefreshLook();
}

void Button::RefreshLook()
{
    Graphic* target = TargetGraphic();
    if (!target) return;
    if (!IsInteractable()) target->SetStateTint(DisabledColor);
    else if (IsPressed()) target->SetStateTint(PressedColor);
    else target->SetStateTint(NormalColor);
}

namespace {

float CanvasScaleOf(const SceneObject& object)
{
    float scale = 1.0f;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        // Each canvas found on the way up overwrites the last, so the topmost wins: a factor of 2
        // nested under one of 1.5 gives 1.5.
        if (const auto* canvas = o->GetComponent<Canvas>()) scale = canvas->ScaleFactor();
    }
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

} // namespace engine
