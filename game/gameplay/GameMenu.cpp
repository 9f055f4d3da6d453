/*
 * Runs the in-game buttons, the win star and the hand that shows where a loose piece belongs. The
 * hint is a loop of tweens and delayed calls on the hand object, in which each step starts the
 * next when it completes. A single flag says whether the hint is still wanted; the steps check it
 * before they run, and cancelling clears it. Initialize connects the buttons and leaves the menu
 * hidden until SetVisible shows it.
 */
#include "game/gameplay/GameMenu.h"

#include "game/app/AudioManager.h"
#include "game/board/Punch.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/PuzzlePiece.h"
#include "game/core/ColorHelper.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/gameplay/WinStar.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/MusicToggleButton.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <utility>

namespace {

void QuitGame()
{
    AudioManager::PlayClick();
    if (Game* game = Game::Instance()) game->Quit();
}

void RestartGame()
{
    AudioManager::PlayClick();
    if (Game* game = Game::Instance()) game->Restart();
    // The win jingle stopped the music: a game track starts again.
    AudioManager::PlayRandomGameMusic();
}

} // namespace

void GameMenu::Initialize()
{
    Owner().SetActive(false);
    if (engine::Image* hand = PointingHand.Get()) hand->Owner().SetActive(false);
    if (::MusicToggleButton* toggle = MusicToggleButton.Get()) toggle->Initialize();
    if (engine::Button* back = BackButton.Get()) GUIHelper::Connect(*back, &QuitGame);
    if (engine::Button* restart = RestartButton.Get()) GUIHelper::Connect(*restart, &RestartGame);
}

void GameMenu::SetVisible(bool visible)
{
    // The restart button is put away each time the menu is shown, so a new game starts without it
    // until ShowRestartButton is called.
    if (visible) {
        if (engine::Button* restart = RestartButton.Get()) restart->Owner().SetActive(false);
    }
    // A star still flying when the game is left or restarted goes with it.
    if (::WinStar* star = WinStar.Get()) star->Hide();
    Owner().SetActive(visible);
}

void GameMenu::ShowRestartButton()
{
    engine::Button* restart = RestartButton.Get();
    if (!restart) return;
    engine::Image* image = restart->Owner().GetComponentInChildren<engine::Image>(true);
    // Shrunk to nothing before the button is activated, so it never appears at full size ahead of
    // the pop-in. A button without an image simply appears.
    if (image) image->Owner().Transform().SetLocalScale({0.0f, 0.0f, 0.0f});
    restart->Owner().SetActive(true);
    if (image) Tweens().ScaleLocal(image->Owner(), {1.0f, 1.0f, 1.0f}, RESTART_POP_IN_TIME);
}

namespace {

// A sparkle burst at a screen point, as wide as `size` pixels across.
void BurstAt(engine::Vector2 screen, float size)
{
    Game* game = Game::Instance();
    GameInputController* controller = game ? game->GameInputController.Get() : nullptr;
    GameParticleSystem* particles = controller ? controller->ParticleSystem() : nullptr;
    engine::Camera* camera = engine::Camera::Main();
    // The height check also protects the division below.
    if (!particles || !camera || camera->PixelHeight() <= 0) return;
    // An orthographic size is half the view's height, hence the factor 2. At size 20 on a screen
    // 1000 pixels high, one pixel is 0.04 units, so a star 200 pixels wide gets a burst 8 units
    // wide.
    const float unitsPerPixel = 2.0f * camera->OrthographicSize() / static_cast<float>(camera->PixelHeight());
    particles->Burst(camera->ScreenToWorldPoint(screen), size * unitsPerPixel);
}

} // namespace

void GameMenu::ShowWinStar(float seconds)
{
    ::WinStar* star = WinStar.Get();
    engine::Button* restart = RestartButton.Get();
    engine::Camera* camera = engine::Camera::Main();
    // The restart button is required because the star lands on it.
    if (!star || !restart || !camera) return;
    // Over the middle of the picture, which the camera centres.
    const engine::Vector2 centre = camera->WorldToScreenPoint(camera->Owner().Transform().Position());
    // Measured against the shorter side of the screen, so the star's size suits both upright and
    // wide screens.
    const float grown = ::WinStar::GROWN_SHARE * static_cast<float>(std::min(camera->PixelWidth(), camera->PixelHeight()));
    // Read once and copied into the landing callback, so the closing burst appears where the star
    // was sent.
    const engine::Rect landing = engine::RectTransform::On(restart->Owner()).ScreenRect();
    // The star sets off with its sparkle burst and its own sound.
    star->Play(centre, grown, landing, seconds,
        [centre, grown] {
            BurstAt(centre, grown);
            AudioManager::PlayWinStar();
        },
        [landing] { BurstAt(landing.Center(), landing.width); });
}

void GameMenu::ShowPointingHand(engine::Vector3 worldPosition)
{
    engine::Image* hand = PointingHand.Get();
    if (!hand) return;
    // The hand is placed in screen pixels, so the world position goes through the camera first.
    // With no camera the hand is shown where it last was.
    if (engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector2 screen = camera->WorldToScreenPoint(worldPosition);
        hand->Owner().Transform().SetPosition({screen.x, screen.y, 0.0f});
    }
    hand->Owner().SetActive(true);
}

void GameMenu::SetHandAlpha(float alpha)
{
    if (engine::Image* hand = PointingHand.Get()) hand->SetAlpha(alpha);
}

void GameMenu::SetHandSprite(const std::optional<engine::Sprite>& sprite)
{
    if (engine::Image* hand = PointingHand.Get()) hand->SetSprite(sprite);
}

// Wraps a step of the hint so that it does nothing once the hint is cancelled or the menu is gone.
// The steps rely on this: they use the menu from their own reference without testing it for null.
std::function<void()> GameMenu::ContinueWithHint(std::function<void()> callback)
{
    const engine::Ref<GameMenu> self(this);
    return [self, callback = std::move(callback)] {
        if (GameMenu* menu = self.Get(); menu && menu->_isShowingPuzzlePieceDraggingHint) callback();
    };
}

void GameMenu::ShowPuzzlePieceDraggingHint(PuzzlePiece& piece)
{
    // A second request while the hand is moving is ignored, as two chains would pull the same
    // object about.
    if (_isShowingPuzzlePieceDraggingHint) return;
    engine::Image* hand = PointingHand.Get();
    if (!hand) return;
    _isShowingPuzzlePieceDraggingHint = true;

    SetHandSprite(PointingHandSpriteUp);
    // Made transparent before it is activated, so the hand fades in instead of flashing up at the
    // piece.
    hand->SetColor(Orvendale::ColorHelper::CreateWhite(0.0f));
    ShowPointingHand(piece.Owner().Transform().Position());

    engine::SceneObject& handObject = hand->Owner();
    engine::TweenSystem& tweens = Tweens();
    const engine::Ref<PuzzlePiece> pieceRef(&piece);
    const engine::Ref<GameMenu> self(this);
    const auto setAlpha = [self](float alpha) {
        if (GameMenu* menu = self.Get()) menu->SetHandAlpha(alpha);
    };

    // Fade in, press, drag to the target, lift, fade out; then the same again.
    const auto restart = ContinueWithHint([self, pieceRef] {
        GameMenu* menu = self.Get();
        PuzzlePiece* p = pieceRef.Get();
        // The piece can be destroyed while the hand is moving; the loop then ends and the hand is
        // hidden.
        if (!p) {
            menu->CancelPuzzlePieceDraggingHint();
            return;
        }
        // The flag has to be cleared first, or the guard at the top of ShowPuzzlePieceDraggingHint
        // would refuse the next round. That round reads the piece's position again.
        menu->_isShowingPuzzlePieceDraggingHint = false;
        menu->ShowPuzzlePieceDraggingHint(*p);
    });
    // The steps are built from last to first because each one captures the step that follows it.
    const auto fadeOut = ContinueWithHint([self, &tweens, setAlpha, restart] {
        GameMenu* menu = self.Get();
        if (engine::Image* h = menu->PointingHand.Get()) {
            tweens.Alpha(h->Owner(), h->Alpha(), 0.0f, HINT_FADE_TIME, setAlpha).OnComplete(restart);
        }
    });
    const auto lift = ContinueWithHint([self, &tweens, fadeOut] {
        GameMenu* menu = self.Get();
        menu->SetHandSprite(menu->PointingHandSpriteUp);
        if (engine::Image* h = menu->PointingHand.Get()) tweens.DelayedCall(h->Owner(), HINT_LIFT_TIME, fadeOut);
    });
    const auto drag = ContinueWithHint([self, &tweens, pieceRef, lift] {
        GameMenu* menu = self.Get();
        engine::Image* h = menu->PointingHand.Get();
        engine::Camera* camera = engine::Camera::Main();
        PuzzlePiece* p = pieceRef.Get();
        if (!h || !camera || !p) return;
        // The target is worked out when the drag begins, not when the hint starts, so it fits the
        // camera as it is by then.
        const engine::Vector2 target = camera->WorldToScreenPoint(p->GetPunch().GetPieceTargetPosition(*p));
        tweens.Move(h->Owner(), {target.x, target.y, 0.0f}, HINT_DRAG_TIME).OnComplete(lift);
    });
    const auto press = ContinueWithHint([self, &tweens, drag] {
        GameMenu* menu = self.Get();
        menu->SetHandSprite(menu->PointingHandSpriteDown);
        if (engine::Image* h = menu->PointingHand.Get()) tweens.DelayedCall(h->Owner(), HINT_PRESS_TIME, drag);
    });
    // Only this first fade is started here; the rest of the chain follows from its completion.
    tweens.Alpha(handObject, hand->Alpha(), 1.0f, HINT_FADE_TIME, setAlpha).OnComplete(press);
}

void GameMenu::CancelPuzzlePieceDraggingHint()
{
    // Every successful pick-up calls this, so it must cost nothing and change nothing when no hint
    // is showing.
    if (!_isShowingPuzzlePieceDraggingHint) return;
    _isShowingPuzzlePieceDraggingHint = false;
    if (engine::Image* hand = PointingHand.Get()) {
        // Stops whichever step is pending on the hand. With the flag already cleared, a wrapped
        // step that still got called would do nothing.
        Tweens().CancelAll(hand->Owner());
        hand->Owner().SetActive(false);
    }
}
