/*
 * Shows and hides the quit dialog by scaling it, and connects its three buttons. Every change of
 * state goes through SetVisible: Initialize calls it without animation, the cancel and background
 * buttons with it. _scaleTweenID carries the running tween from one call to the next, or -1 when
 * there is none, so that a new request can stop the old one.
 */
#include "game/menus/QuitGameView.h"

#include "game/core/BackgroundSprites.h"
#include "game/menus/GUIHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"

void QuitGameView::SetBackgroundButton(engine::Button* button) { _backgroundButton = button; }
void QuitGameView::SetQuitGameButton(engine::Button* button) { _quitGameButton = button; }
void QuitGameView::SetCancelGameButton(engine::Button* button) { _cancelGameButton = button; }

void QuitGameView::Initialize()
{
    // Leaves the scale at zero, which is where the first animated opening then starts to grow.
    SetVisible(false, false);
    engine::Ref<QuitGameView> self(this);
    if (engine::Button* button = _quitGameButton.Get()) {
        GUIHelper::Connect(*button, [self] {
            if (QuitGameView* view = self.Get()) view->Device().Quit();
        });
    } else {
        engine::Log::Error("QuitGameView: the quit button is not set");
    }
    const auto close = [self] {
        if (QuitGameView* view = self.Get()) view->SetVisible(false, true);
    };
    if (engine::Button* button = _cancelGameButton.Get()) GUIHelper::Connect(*button, close);
    else engine::Log::Error("QuitGameView: the cancel button is not set");
    if (engine::Button* button = _backgroundButton.Get()) GUIHelper::Connect(*button, close);
    else engine::Log::Error("QuitGameView: the background button is not set");
}

void QuitGameView::SetVisible(bool visible, bool animated)
{
    engine::SceneObject& dialog = Owner();
    // An animated closing has to keep the object active for the shrinking to be seen; the
    // completion below deactivates it. Closing without animation deactivates it here.
    dialog.SetActive(animated || visible);
    if (visible) BackgroundSprites::WaitForEveryPicture(dialog);
    // Without this, the completion of an earlier closing would hide a dialog opened since.
    Tweens().Cancel(dialog, _scaleTweenID);
    _scaleTweenID = -1;
    const engine::Vector3 target = visible ? engine::Vector3{1.0f, 1.0f, 1.0f} : engine::Vector3{0.0f, 0.0f, 0.0f};
    if (!animated) {
        // Written when hiding too, so a later animated opening does not start at full size.
        dialog.Transform().SetLocalScale(target);
        return;
    }
    engine::Ref<engine::SceneObject> object(&dialog);
    // Reopened while closing at a scale of 0.4, the dialog grows from 0.4 to 1, still over the
    // full SCALE_TIME.
    _scaleTweenID = Tweens()
                        .ScaleLocal(dialog, target, SCALE_TIME)
                        .SetEase(engine::Ease::Linear)
                        .OnComplete([this, object, visible] {
                            // The captured value belongs to the call that began this tween, so the
                            // end of an opening leaves the dialog active.
                            _scaleTweenID = -1;
                            if (!visible) {
                                if (engine::SceneObject* o = object.Get()) o->SetActive(false);
                            }
                        });
}
