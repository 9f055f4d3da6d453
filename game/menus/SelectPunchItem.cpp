/*
 * Switches one punch card between its selected and inactive looks and sets its star and progress
 * mark. A missing image is skipped, while the scale changes regardless.
 */
#include "game/menus/SelectPunchItem.h"

#include "game/gameplay/Game.h"
#include "game/menus/GalleryView.h"
#include "game/menus/MainMenu.h"

#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

void SelectPunchItem::ShowStar(bool showStar)
{
    // The star sprites belong to the gallery, reached through the main menu; without either, the
    // star keeps the sprite it has.
    MainMenu* menu = MainMenu::Instance();
    GalleryView* gallery = menu ? menu->GalleryView.Get() : nullptr;
    engine::Image* star = StarImage.Get();
    if (!gallery || !star) return;
    star->SetSprite(showStar ? gallery->StarSpriteFilled : gallery->StarSpriteEmpty);
}

void SelectPunchItem::ShowProgress(bool inProgress)
{
    if (engine::Image* mark = ProgressMark.Get()) mark->Owner().SetActive(inProgress);
}

void SelectPunchItem::SetSelected(bool selected, bool animated)
{
    engine::SceneObject& item = Owner();
    // A tween still running would go on pulling the scale towards its older target.
    Tweens().CancelAll(item);
    engine::Vector3 target{INACTIVE_SCALE, INACTIVE_SCALE, 1.0f};
    engine::Image* image = item.GetComponent<engine::Image>();
    if (selected) {
        if (image) image->SetSprite(_spriteSelected);
        target = {1.0f, 1.0f, 1.0f};
        // Deselecting leaves the setup alone, so a row can be updated in any order without losing
        // the chosen punch.
        Game::Setup.PunchID = PunchID;
    } else if (image) {
        image->SetSprite(_spriteInactive);
    }
    if (animated) {
        Tweens().ScaleLocal(item, target, SELECT_ANIMATION_TIME).SetEase(engine::Ease::Linear);
    } else {
        item.Transform().SetLocalScale(target);
    }
}
