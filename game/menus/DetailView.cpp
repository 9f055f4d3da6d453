/*
 * Runs the motif panel from the tap on a thumbnail to the start of play. Show places the hidden
 * panel over the thumbnail, loads the picture and hands the growing to ShowDelayed; Hide plays the
 * way back to the remembered position. The play button leads through Game::Play, OnGameReady and
 * OnMainMenuFadedAway, with `_starting` blocking the interface all the way. The picture, stars and
 * saved progress follow Game::Setup.Motif, so it has to be set before Show. Initalize comes before
 * all of this, as it wires the buttons.
 */
#include "game/menus/DetailView.h"

#include "game/app/OwnPhotos.h"
#include "game/menus/PhotoPanelView.h"

#include "game/app/SavedGames.h"
#include "game/app/App.h"
#include "game/app/AudioManager.h"
#include "game/app/PersistenceManager.h"
#include "game/board/PuzzleLoader.h"
#include "game/core/BackgroundSprites.h"
#include "game/core/HardwareUtils.h"
#include "game/gameplay/Game.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectPunchItem.h"
#include "game/menus/SelectPunchView.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void DetailView::ResetStatics()
{
    SCALE_SMALL_SHOW = {0.4f, 0.4f, 1.0f};
    SCALE_SMALL_HIDE = {0.44f, 0.44f, 1.0f};
}

void DetailView::Awake()
{
    // A function-local static runs its initialiser once, so the reset is registered a single time
    // however many panels wake.
    static const bool registered = [] {
        engine::Engine::RegisterStaticReset(&DetailView::ResetStatics);
        return true;
    }();
    (void)registered;
}

void DetailView::Initalize()
{
    Owner().SetActive(false);
    // The listeners hold a reference that can come up empty instead of a bare `this`, so a click
    // after the panel is gone does nothing.
    const engine::Ref<DetailView> self(this);
    if (engine::Button* play = PlayButton.Get()) {
        GUIHelper::Connect(*play, [self] {
            if (DetailView* view = self.Get()) view->OnPlayButton();
        });
    } else {
        engine::Log::Error("DetailView: the play button is not set");
    }
    if (engine::Button* hide = HideButton.Get()) {
        GUIHelper::Connect(*hide, [self] {
            if (DetailView* view = self.Get()) view->Hide(true);
        });
    } else {
        engine::Log::Error("DetailView: the close button is not set");
    }
    if (engine::Button* remove = RemovePhotoButton.Get()) {
        GUIHelper::Connect(*remove, [] {
            MainMenu* menu = MainMenu::Instance();
            if (PhotoPanelView* panel = menu ? menu->PhotoPanelView.Get() : nullptr) {
                AudioManager::PlayClick();
                // The motif is read at the click, so this one listener serves whichever motif the
                // panel is showing.
                panel->OpenToRemove(Game::Setup.Motif);
            }
        });
    }
    if (engine::Image* motif = MotifImage.Get()) motif->SetColor(engine::Color::White());
    if (Kestrune::HardwareUtils::DisplayHeightInInch() < PHONE_DISPLAY_HEIGHT) {
        if (::SelectPunchView* selector = SelectPunchView.Get()) {
            selector->Owner().Transform().SetLocalScale(PHONE_SELECTOR_SCALE);
        }
        SCALE_SMALL_SHOW = {0.32f, 0.32f, 1.0f};
        SCALE_SMALL_HIDE = {0.34f, 0.34f, 1.0f};
    }
}

void DetailView::Show(engine::Transform& startPosition)
{
    // Taken before anything else so that a second tap cannot start another opening. If the motif
    // fails to load, the early return destroys the hold, which lifts the block and leaves the
    // panel hidden.
    InteractionSpacer::Hold opening = InteractionSpacer::BlockInteractions();
    // Kept for Hide, which shrinks the panel back to this same point.
    _lastStartPosition = startPosition.Position();
    // Wait hidden, small and on top of the thumbnail.
    engine::SceneObject& panel = Owner();
    // A close still shrinking the panel would hide it again in the middle of this opening.
    Tweens().CancelAll(panel);
    panel.SetActive(true);
    panel.Transform().SetPosition(_lastStartPosition);
    panel.Transform().SetLocalScale(SCALE_SMALL_SHOW);
    panel.SetActive(false);

    std::shared_ptr<engine::Texture> texture = PuzzleLoader::LoadMotif();
    if (!texture) {
        engine::Log::Warning("DetailView: could not load motif " + Game::Setup.Motif);
        return;
    }
    ShowStars();
    if (engine::Button* remove = RemovePhotoButton.Get()) remove->Owner().SetActive(OwnPhotos::IsPhoto(Game::Setup.Motif));
    if (engine::Image* motif = MotifImage.Get()) {
        motif->SetSprite(engine::Sprite(texture->Name(), texture,
            engine::SpriteRect{0.0f, 0.0f, float(texture->Width()), float(texture->Height())}, {0.5f, 0.5f}));
    }
    // Comes after the load, so a motif that could not be loaded opens nothing and makes no sound.
    AudioManager::PlayClick();

    // The panel is hidden now and runs nothing; the always-active application root runs the
    // opening.
    engine::Component* host = App::Instance();
    if (!host) host = MainMenu::Instance();
    if (!host) {
        engine::Log::Error("DetailView: there is no application root to run the opening on");
        return;
    }
    // The hold moves into the routine; left as a local it would lift the block as soon as Show
    // returns, before the panel has grown.
    host->StartRoutine(ShowDelayed(std::move(opening)));
}

engine::Routine DetailView::ShowDelayed(InteractionSpacer::Hold opening)
{
    // The routine runs on another component: the panel may be gone by the time it resumes.
    const engine::Ref<DetailView> self(this);
    co_await engine::WaitSeconds{GROW_DELAY};
    if (DetailView* view = self.Get()) {
        engine::SceneObject& panel = view->Owner();
        // The motif and the panel's pictures decoded in the background meanwhile; whatever is
        // still missing is decoded now, before the panel grows.
        BackgroundSprites::WaitForPictures(panel);
        panel.SetActive(true);
        view->Tweens().ScaleLocal(panel, {1.0f, 1.0f, 1.0f}, ANIMATION_TIME).SetEase(engine::Ease::OutSine);
        // The start was set as a world position, while the goal is the origin of the parent, so
        // the panel ends at its resting place wherever the thumbnail was.
        view->Tweens().MoveLocal(panel, {0.0f, 0.0f, 0.0f}, ANIMATION_TIME).SetEase(engine::Ease::OutSine);
    }
    // Outside the check above, so the block is released even when the panel has gone. In all it
    // lasts about 0.4 s, 0.1 waiting and 0.3 growing, plus the time spent waiting for pictures.
    co_await engine::WaitSeconds{ANIMATION_TIME};
    opening.Release();
}

void DetailView::Hide(bool animated)
{
    engine::SceneObject& panel = Owner();
    if (!animated) {
        panel.SetActive(false);
        return;
    }
    AudioManager::PlayCloseView();
    Tweens().ScaleLocal(panel, SCALE_SMALL_HIDE, ANIMATION_TIME).SetEase(engine::Ease::OutSine);
    const engine::Ref<engine::SceneObject> panelRef(&panel);
    // Scale and move run for the same time, so the completion of the move alone can switch the
    // panel off.
    Tweens()
        .Move(panel, _lastStartPosition, ANIMATION_TIME)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([panelRef] {
            if (engine::SceneObject* p = panelRef.Get()) p->SetActive(false);
        });
}

void DetailView::ShowStars()
{
    int earned = 0;
    for (int k = 0; k < 4; ++k) earned += UpdateStar(k, PUNCHES[k]);
    // `earned` runs from 0 to 4, and the two tests exclude each other: 4 shows gold only, 3 or
    // fewer shows white only.
    if (engine::SceneObject* gold = BorderGold.Get()) gold->SetActive(earned > 3);
    if (engine::SceneObject* white = BorderWhite.Get()) white->SetActive(earned < 4);
}

// The result comes from the stored stars alone, so the frame is right even when the selector or
// one of its items is not set.
int DetailView::UpdateStar(int index, const std::string& punch)
{
    const bool earned = PersistenceManager::Instance().HasStar(Game::Setup.Motif, punch);
    ::SelectPunchView* selector = SelectPunchView.Get();
    if (selector && index < int(selector->SelectPunchItems.size())) {
        if (SelectPunchItem* item = selector->SelectPunchItems[std::size_t(index)].Get()) {
            item->ShowStar(earned);
            item->ShowProgress(SavedGames::Instance().Has(Game::Setup.Motif, punch));
        }
    }
    return earned ? 1 : 0;
}

void DetailView::OnPlayButton()
{
    AudioManager::PlayClick();
    ::Game* game = ::Game::Instance();
    if (!game) {
        engine::Log::Error("DetailView: there is no play root to start the game on");
        return;
    }
    // Held until the menu has faded away behind the laid-out game, or the game gives up.
    _starting = InteractionSpacer::BlockInteractions();
    const engine::Ref<DetailView> self(this);
    game->Play(
        [self] {
            if (DetailView* view = self.Get()) view->OnGameReady();
        },
        [self] {
            if (DetailView* view = self.Get()) view->_starting.Release();
        });
}

void DetailView::OnGameReady()
{
    // Without a menu there is nothing to fade, but the last step still has to run, or the
    // interface would stay blocked.
    MainMenu* menu = MainMenu::Instance();
    if (!menu) {
        OnMainMenuFadedAway();
        return;
    }
    const engine::Ref<DetailView> self(this);
    menu->FadeAway([self] {
        if (DetailView* view = self.Get()) view->OnMainMenuFadedAway();
    });
}

// The menu's fade has already lifted its own block when this is called, so `_starting` goes last:
// it keeps clicks out until menu and panel are both hidden.
void DetailView::OnMainMenuFadedAway()
{
    if (MainMenu* menu = MainMenu::Instance()) menu->SetVisible(false);
    Hide(false);
    _starting.Release();
}
