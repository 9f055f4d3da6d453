#include "game/menus/ThumbnailView.h"

#include "game/app/SavedGames.h"
#include "game/app/PersistenceManager.h"
#include "game/gameplay/Game.h"
#include "game/menus/DetailView.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

GalleryView* Gallery()
{
    MainMenu* menu = MainMenu::Instance();
    return menu ? menu->GalleryView.Get() : nullptr;
}

} // namespace

void ThumbnailView::SetStarImages(const std::array<engine::Image*, 4>& images)
{
    for (std::size_t k = 0; k < images.size(); ++k) _starImages[k] = images[k];
}

void ThumbnailView::Initialize()
{
    engine::Button* button = Owner().GetComponent<engine::Button>();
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
    for (std::size_t k = 0; k < PUNCHES.size(); ++k) earned += UpdateStarImage(_starImages[k].Get(), PUNCHES[k]);
    GalleryView* gallery = Gallery();
    engine::Image* border = Border.Get();
    if (!gallery || !border) return;
    border->SetSprite(earned == 4 ? gallery->BorderGold : gallery->BorderWhite);
}

int ThumbnailView::UpdateStarImage(engine::Image* image, const std::string& punch)
{
    const bool earned = PersistenceManager::Instance().HasStar(_motifID, punch);
    GalleryView* gallery = Gallery();
    if (image && gallery) image->SetSprite(earned ? gallery->StarSpriteFilled : gallery->StarSpriteEmpty);
    return earned ? 1 : 0;
}

void ThumbnailView::OnClick()
{
    MainMenu* menu = MainMenu::Instance();
    if (!menu) return;
    if (GalleryView* gallery = menu->GalleryView.Get()) gallery->HidePointingHand();
    Game::Setup.Motif = _motifID;
    if (DetailView* detail = menu->DetailView.Get()) detail->Show(Owner().Transform());
}
