/*
 * Shows one motif with its stars, border and progress mark, and passes a tap on to the detail
 * view. Initialize must come before ShowMotif, since the stars and border are drawn from the look
 * it stores. The motif ID set by ShowMotif is the key for the star and progress lookups and for
 * the next game's setup.
 */
#include "game/menus/ThumbnailView.h"

#include "game/app/SavedGames.h"
#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void ThumbnailView::SetStarImages(const std::array<engine::Image*, 4>& images)
{
    // Image k belongs to PUNCHES[k], so the caller's order decides which star stands for which
    // cut.
    for (std::size_t k = 0; k < images.size(); ++k) _starImages[k] = images[k];
}

void ThumbnailView::Initialize(ThumbnailLook look, std::function<void()> whenTapped)
{
    _look = std::move(look);
    _whenTapped = std::move(whenTapped);
    engine::Button* button = Owner().GetComponent<engine::Button>();
    // The look and the tap action are already stored, so without a button the thumbnail still
    // draws but takes no taps.
    if (!button) {
        engine::Log::Error("ThumbnailView: " + Owner().Name() + " has no button");
        return;
    }
    const engine::Ref<ThumbnailView> self(this);
    GUIHelper::Connect(*button, [self] {
        if (ThumbnailView* thumbnail = self.Get()) thumbnail->OnClick();
    });
}

void ThumbnailView::ShowMotif(const engine::Sprite& sprite)
{
    _motifID = sprite.Name();
    if (engine::Image* image = ThumbnailImage.Get()) {
        image->SetSprite(sprite);
        image->SetColor(engine::Color::White());
    }
    UpdateStars();
}

void ThumbnailView::UpdateStars()
{
    if (engine::Image* mark = ProgressMark.Get()) mark->Owner().SetActive(SavedGames::Instance().HasAnyPunch(_motifID));
    int earned = 0;
    // A star counts even when its image is missing, so the border depends on the stored stars
    // alone: three earned give white, four give gold.
    for (std::size_t k = 0; k < PUNCHES.size(); ++k) earned += UpdateStarImage(_starImages[k].Get(), PUNCHES[k]);
    if (engine::Image* border = Border.Get()) border->SetSprite(earned == 4 ? _look.BorderGold : _look.BorderWhite);
}

int ThumbnailView::UpdateStarImage(engine::Image* image, const std::string& punch)
{
    const bool earned = PersistenceManager::Instance().HasStar(_motifID, punch);
    if (image) image->SetSprite(earned ? _look.StarFilled : _look.StarEmpty);
    return earned ? 1 : 0;
}

void ThumbnailView::OnClick()
{
    MainMenu* menu = MainMenu::Instance();
    if (!menu) return;
    if (_whenTapped) _whenTapped();
    // Stored before Show, so the detail view opens with the tapped motif already in the setup.
    Game::Setup.Motif = _motifID;
    if (DetailView* detail = menu->DetailView.Get()) detail->Show(Owner().Transform());
}
