/*
 * Swings the hand by a cosine of the time since it was enabled, adding each offset to the stored
 * rest position so that no drift builds up.
 */
#include "game/menus/ScrollHintHand.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

void ScrollHintHand::OnEnable()
{
    _restPosition = engine::RectTransform::On(Owner()).AnchoredPosition();
    _hasRest = true;
    _time = 0.0f;
}

void ScrollHintHand::OnDisable()
{
    if (_hasRest) engine::RectTransform::On(Owner()).SetAnchoredPosition(_restPosition);
}

void ScrollHintHand::Update()
{
    _time += Time().UnscaledDeltaTime();
    // 0 at rest, 1 at the far end: a soft there-and-back stroke.
    const float phase = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * _time / STROKE_TIME);
    // With a stroke of 1.4 seconds, x is 110 units left of rest at 0.35 seconds, 220 at 0.7 and
    // back at 1.4.
    engine::RectTransform::On(Owner()).SetAnchoredPosition({_restPosition.x - TRAVEL * phase, _restPosition.y});
}
