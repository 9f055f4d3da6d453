#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <optional>
#include "engine/ui/PointerEvents.h"
#include "engine/ui/PointerRules.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// A tappable button, forgiving for small hands. A press on the button clicks when it is released
// over the button, or anywhere within SLIDE_TOLERANCE canvas units of where it was pressed, so a
// finger that slides a little, or slides out and back in, still clicks. One finger owns a press
// at a time: a second finger on the same button neither clicks it nor steals the press. Inside a
// scroll view a slide beyond the drag threshold scrolls instead and the press is dropped.
// While pressed the target graphic (the image on the same object unless set) takes PressedColor
// and the button's subtree is drawn at PressedScale about its pivot; a non-interactable button
// (or one under a non-interactable canvas group) shows DisabledColor and ignores presses. The
// mouse resting over an interactable button draws it a little larger (HoverScale), so a desktop
// player sees what a click would press; fingers never hover.
class Button : public Component, public IPointerHandler {
public:
    static constexpr float SLIDE_TOLERANCE = PointerRules::CLICK_SLIDE_TOLERANCE;

    UiEvent<>& OnClick() { return _onClick; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Interactable, and not under a canvas group that forbids it.
    bool IsInteractable() const;

    Color NormalColor = Color::White();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float PressedScale = 0.94f;
    float HoverScale = 1.06f;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    // A press is held and the pointer is over the button or within the tolerance.
    bool IsPressed() const { return _pressingPointer.has_value() && _pressedLook; }
    // The mouse rests over it and it could be pressed.
    bool IsHovered() const { return _hovered; }
    // The scale the subtree is drawn at this frame.
    float VisualScale() const { return IsPressed() ? PressedScale : _hovered ? HoverScale : 1.0f; }

    // Runs the click listeners as a tap would, if the button is interactable and shown.
    void Click();

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool WithinTolerance(const PointerEventData& data) const;
    void RefreshLook();

    UiEvent<> _onClick;
    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    std::optional<int> _pressingPointer;
    // The pointer that just released a press, for the click that follows its release.
    std::optional<int> _releasedPointer;
    bool _pressedLook = false;
    bool _hovered = false;
};

} // namespace engine
