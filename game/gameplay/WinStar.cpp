/*
 * Plays a pop, a flight and a fade on one object. Play queues the growth, the delayed flight and
 * the landing call together, and the landing call starts the fade, whose end deactivates the
 * object. Hide cancels the object's tweens and clears that same active flag, which IsShowing
 * reads.
 */
#include "game/gameplay/WinStar.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <utility>

namespace {

// Out past full size and back: the star pops into view rather than sliding in.
engine::AnimationCurve PopCurve()
{
    // The middle key overshoots to 1.08 at 0.7 of the time, before the last key settles at 1.
    return engine::AnimationCurve{{0.0f, 0.0f, 0.0f, 2.6f}, {0.7f, 1.08f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

} // namespace

void WinStar::Play(engine::Vector2 centre, float grownSize, engine::Rect landing, float seconds,
    std::function<void()> onGrown, std::function<void()> onLanded)
{
    engine::SceneObject& object = Owner();
    engine::TweenSystem& tweens = Tweens();
    tweens.CancelAll(object);
    object.SetActive(true);
    SetAlpha(1.0f);
    // The drawn width at scale 1 gives the scales of both sizes.
    object.Transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // Measured only after the scale is reset, since a scale left by an earlier run would falsify
    // it. A width of 200 and a grownSize of 500 give a scale of 2.5.
    const float width = engine::RectTransform::On(object).ScreenRect().width;
    const float grown = width > 0.0f ? grownSize / width : 1.0f;
    const float landed = width > 0.0f ? landing.width / width : 1.0f;
    object.Transform().SetPosition({centre.x, centre.y, 0.0f});
    object.Transform().SetLocalScale({0.0f, 0.0f, 1.0f});

    // For seconds = 1 the growth takes 0.3 and the flight 0.7; at 0.3 or less the growth takes
    // everything and the flight lasts 0.
    const float grow = std::min(GROW_TIME, seconds);
    const float flight = seconds - grow;
    tweens.ScaleLocal(object, {grown, grown, 1.0f}, grow).SetEase(PopCurve()).OnComplete(std::move(onGrown));
    const engine::Vector2 target = landing.Center();
    tweens.Move(object, {target.x, target.y, 0.0f}, flight).SetDelay(grow).SetEase(engine::Ease::InOutSine);
    tweens.ScaleLocal(object, {landed, landed, 1.0f}, flight).SetDelay(grow).SetEase(engine::Ease::InOutSine);
    // The callbacks run later, when the component may be gone, so they hold a Ref and test it
    // instead of capturing this.
    const engine::Ref<WinStar> self(this);
    tweens.DelayedCall(object, seconds, [self, onLanded = std::move(onLanded)] {
        WinStar* star = self.Get();
        if (!star) return;
        if (onLanded) onLanded();
        star->Tweens()
            .Alpha(star->Owner(), 1.0f, 0.0f, FADE_TIME, [self](float alpha) {
                if (WinStar* s = self.Get()) s->SetAlpha(alpha);
            })
            .OnComplete([self] {
                if (WinStar* s = self.Get()) s->Owner().SetActive(false);
            });
    });
}

void WinStar::Hide()
{
    Tweens().CancelAll(Owner());
    Owner().SetActive(false);
}

bool WinStar::IsShowing() const { return Owner().ActiveSelf(); }

void WinStar::SetAlpha(float alpha)
{
    if (engine::Image* image = GetComponent<engine::Image>()) image->SetAlpha(alpha);
}
