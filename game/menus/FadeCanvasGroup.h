#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"
#include "engine/tween/AnimationCurve.h"

#include <functional>

namespace engine {
class CanvasGroup;
}

// A panel that fades as a whole through the alpha group on its own object: the main menu and the
// title screen. A fade lasts FADE_TIME seconds along the panel's curve and blocks every throttled
// interaction while it runs. Neither fade shows or hides the panel: the caller shows it before a
// fade to visible and hides it in the completion of a fade away.
class FadeCanvasGroup : public engine::Component {
public:
    // Length of every fade in seconds.
    static inline float FADE_TIME = 0.3f;

    // Takes the alpha group of the panel's own object.
    void Initialize();
    // Alpha 0 at once, then up to 1; `callback` runs after the block is lifted.
    void FadeToVisible(std::function<void()> callback);
    // One frame later, alpha 1 at once, then down to 0; `callback` runs after the block is lifted.
    // Runs as a routine of the panel, so the panel must be shown when it is asked.
    void FadeAway(std::function<void()> callback);

    // The curves map the elapsed fraction of a fade to the fraction of the alpha change done.
    void SetAnimationCurves(engine::AnimationCurve fadeAway, engine::AnimationCurve fadeToVisible);
    const engine::AnimationCurve& AnimationCurveFadeAway() const { return _animationCurveFadeAway; }
    const engine::AnimationCurve& AnimationCurveFadeToVisible() const { return _animationCurveFadeToVisible; }

    engine::CanvasGroup* GetCanvasGroup() const { return _canvasGroup.Get(); }

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

protected:
    FadeCanvasGroup() = default;
    void Awake() override;

private:
    engine::Routine FadeAwaySequence(std::function<void()> callback);
    void StartFade(float from, float to, const engine::AnimationCurve& curve, std::function<void()> callback);

    engine::AnimationCurve _animationCurveFadeAway = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve _animationCurveFadeToVisible = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};
