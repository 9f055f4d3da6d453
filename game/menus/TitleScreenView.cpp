#include "game/menus/TitleScreenView.h"

#include "game/app/AudioManager.h"
#include "game/core/BackgroundSprites.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/GalleryView.h"
#include "game/menus/InteractionSpacer.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PrivacyPolicyView.h"

#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

#include <algorithm>

void TitleScreenView::SetBackground(engine::SceneObject& background)
{
    _background = engine::Ref<engine::SceneObject>(&background);
}

void TitleScreenView::Initialize()
{
    FadeCanvasGroup::Initialize();
    SetVisible(true);
    const engine::Ref<TitleScreenView> self(this);
    const auto connect = [](const engine::Ref<engine::Button>& button, const char* name, std::function<void()> action) {
        if (engine::Button* b = button.Get()) {
            GUIHelper::Connect(*b, std::move(action));
        } else {
            engine::Log::Error(std::string("TitleScreenView: the ") + name + " is not set");
        }
    };
    connect(PlayButtonComics, "comics play button", [self] {
        if (TitleScreenView* title = self.Get()) title->ShowGallery(EDITION_COMICS);
    });
    connect(PlayButtonAnimals, "animals play button", [self] {
        if (TitleScreenView* title = self.Get()) title->ShowGallery(EDITION_ANIMALS);
    });
    connect(PrivacyPolicyButton, "privacy-policy button", [self] {
        if (TitleScreenView* title = self.Get()) title->OnPrivacyPolicyButton();
    });
    ScaleBackground();
}

bool TitleScreenView::TakesTaps() const
{
    const engine::Button* play = PlayButtonAnimals.Get();
    return play && play->IsActiveAndEnabled() && play->IsInteractable() && !InteractionSpacer::Blocked();
}

void TitleScreenView::Update()
{
    // Said once, the first frame a tap would be taken: how long a player waits for the title is
    // timed from this line (the start-up benchmark reads it on the real clock).
    if (_saidItTakesTaps || !TakesTaps()) return;
    _saidItTakesTaps = true;
    engine::Log::Info("TitleScreenView: the title takes taps");
}

void TitleScreenView::SetVisible(bool visible)
{
    // Back from the gallery, pictures that went while it was away decode again first.
    if (visible) BackgroundSprites::WaitForPictures(Owner());
    Owner().SetActive(visible);
}

float TitleScreenView::BackgroundScale(int screenWidth, int screenHeight)
{
    const float width = float(std::max(screenWidth, 1));
    const float height = float(std::max(screenHeight, 1));
    // The aspect ratio over 4/3, in this order of float operations: a wide screen's canvas is
    // wider than the picture by that much. A screen narrower than 4:3 has a canvas taller than
    // the picture by its inverse.
    const float scale = width / height * 1536.0f * 0.00048828125f;
    return std::max({scale, 1.0f / scale, MINIMUM_BACKGROUND_SCALE});
}

void TitleScreenView::ScaleBackground()
{
    engine::SceneObject* background = _background.Get();
    if (!background) {
        engine::Log::Error("TitleScreenView: the background is not set");
        return;
    }
    const float s = BackgroundScale(Device().ScreenWidth(), Device().ScreenHeight());
    background->Transform().SetLocalScale({s, s, 1.0f});
}

void TitleScreenView::ShowGallery(const std::string& edition)
{
    AudioManager::PlayClick();
    if (MainMenu* menu = MainMenu::Instance()) {
        if (GalleryView* gallery = menu->GalleryView.Get()) gallery->ShowEdition(edition);
    }
    const engine::Ref<TitleScreenView> self(this);
    FadeAway([self] {
        if (TitleScreenView* title = self.Get()) title->SetVisible(false);
    });
}

void TitleScreenView::OnPrivacyPolicyButton()
{
    AudioManager::PlayClick();
    if (MainMenu* menu = MainMenu::Instance()) {
        if (PrivacyPolicyView* privacy = menu->PrivacyPolicyView.Get()) privacy->SetVisible(true);
    }
}
