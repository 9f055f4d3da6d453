#include "game/menus/FadeCanvasGroup.h"

#include "game/menus/InteractionSpacer.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"

#include <memory>
#include <utility>

void FadeCanvasGroup::ResetStatics()
{
    FADE_TIME = 0.3f;
}

void FadeCanvasGroup::Awake()
{
    static const bool registered = [] {
        engine::Engine::RegisterStaticReset(&FadeCanvasGroup::ResetStatics);
        return true;
    }();
    (void)registered;
}

void FadeCanvasGroup::Initialize()
{
    _canvasGroup = Owner().GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup.Get()) engine::Log::Error("FadeCanvasGroup: " + Owner().Name() + " has no canvas group");
}

void FadeCanvasGroup::SetAnimationCurves(engine::AnimationCurve fadeAway, engine::AnimationCurve fadeToVisible)
{
    _animationCurveFadeAway = std::move(fadeAway);
    _animationCurveFadeToVisible = std::move(fadeToVisible);
}

void FadeCanvasGroup::FadeToVisible(std::function<void()> callback)
{
    StartFade(0.0f, 1.0f, _animationCurveFadeToVisible, std::move(callback));
}

void FadeCanvasGroup::FadeAway(std::function<void()> callback)
{
    StartRoutine(FadeAwaySequence(std::move(callback)));
}

engine::Routine FadeCanvasGroup::FadeAwaySequence(std::function<void()> callback)
{
    // One frame in which nothing changes: the frame that asked for the fade is drawn as it was.
    co_await engine::NextFrame{};
    StartFade(1.0f, 0.0f, _animationCurveFadeAway, std::move(callback));
}

void FadeCanvasGroup::StartFade(float from, float to, const engine::AnimationCurve& curve,
    std::function<void()> callback)
{
    // The block lives as long as the fade's tween: lifted when it completes, and also when the
    // tween is cancelled or the panel destroyed before that.
    auto fading = std::make_shared<InteractionSpacer::Hold>(InteractionSpacer::BlockInteractions());
    engine::Ref<engine::CanvasGroup> group = _canvasGroup;
    if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(from);
    Tweens()
        .Alpha(Owner(), from, to, FADE_TIME,
            [group](float alpha) {
                if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
            })
        .SetEase(curve)
        .OnComplete([fading, callback = std::move(callback)] {
            // The block is lifted first, so the completion may start the next transition.
            fading->Release();
            if (callback) callback();
        });
}
