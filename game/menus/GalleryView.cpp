/*
 * Fills a fixed set of thumbnail views with one edition's motifs followed by the user's own
 * photos, and remembers for each edition how far the row was scrolled. Initialize comes first: it
 * loads both editions, collects the views and wires the buttons. ShowEdition assigns the sprites,
 * sizes the row and shows the gallery; Close stores the position and hides the gallery once the
 * title screen has faded in. RefreshPhotos repeats the filling when the photos change. A pointing
 * hand appears after a delay and goes at the first scroll or tap.
 */
#include "game/menus/GalleryView.h"

#include "game/app/AudioManager.h"
#include "game/app/OwnPhotos.h"
#include "game/core/BackgroundSprites.h"
#include "game/gameplay/Game.h"
#include "game/menus/GUIHelper.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MusicToggleButton.h"
#include "game/menus/PhotoPanelView.h"
#include "game/menus/ThumbnailView.h"
#include "game/menus/TitleScreenView.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>

// Meant to run once: the thumbnail list is cleared before it is filled, but each call adds further
// listeners to the buttons and the scroll view.
void GalleryView::Initialize()
{
    SetVisible(false);
    GameEditionAnimals = GameEditionConfig::Load(GameEditionConfig::ANIMALS_PATH);
    GameEditionComics = GameEditionConfig::Load(GameEditionConfig::COMICS_PATH);

    const engine::Ref<GalleryView> self(this);
    const ThumbnailLook look{StarSpriteEmpty, StarSpriteFilled, BorderWhite, BorderGold};
    _thumbnails.clear();
    for (ThumbnailView* thumbnail : Owner().GetComponentsInChildren<ThumbnailView>(true)) {
        _thumbnails.emplace_back(thumbnail);
        thumbnail->Initialize(look, [self] {
            if (GalleryView* gallery = self.Get()) gallery->HidePointingHand();
        });
    }

    if (engine::Button* add = _addPhotoButton.Get()) {
        GUIHelper::Connect(*add, [self] {
            GalleryView* gallery = self.Get();
            MainMenu* menu = MainMenu::Instance();
            ::PhotoPanelView* panel = menu ? menu->PhotoPanelView.Get() : nullptr;
            // Without a gallery or a photo panel the click is dropped before any sound is played.
            if (!gallery || !panel) return;
            gallery->HidePointingHand();
            AudioManager::PlayClick();
            panel->OpenToAdd();
        });
    }
    if (engine::ScrollView* scroll = _scrollRect.Get()) {
        scroll->OnValueChanged().AddListener([self](engine::Vector2) {
            if (GalleryView* gallery = self.Get()) gallery->HidePointingHand();
        });
    } else {
        engine::Log::Error("GalleryView: the scroll view is not set");
    }
    if (engine::Button* back = _backButton.Get()) {
        GUIHelper::Connect(*back, [self] {
            if (GalleryView* gallery = self.Get()) gallery->OnBackButton();
        });
    } else {
        engine::Log::Error("GalleryView: the back button is not set");
    }
    if (::MusicToggleButton* toggle = _musicToggleButton.Get()) {
        toggle->Initialize();
    } else {
        engine::Log::Error("GalleryView: the music toggle is not set");
    }
}

void GalleryView::ShowEdition(const std::string& editionName)
{
    // Set first because Close files the scroll position under this name, and RefreshPhotos shows
    // this edition again.
    Game::Setup.Edition = editionName;
    // Any name other than EDITION_ANIMALS selects the comics.
    const GameEditionConfig& config = editionName == EDITION_ANIMALS ? GameEditionAnimals : GameEditionComics;
    // The edition's motifs, then the grown-up's own photos, which every edition shows.
    std::vector<const engine::Sprite*> shown;
    // `shown` holds pointers into the edition's list and `_photoThumbnails`, so neither may drop
    // or move its sprites until the loop below has used them.
    for (const engine::Sprite& sprite : config.Thumbnails) shown.push_back(&sprite);
    // The photos' thumbnails are read from the title on; a gallery opened sooner waits for them.
    OwnPhotos::Instance().WaitUntilOpen();
    for (const std::string& id : OwnPhotos::Instance().Ids()) {
        // A photo whose thumbnail cannot be loaded is left out, and the next one closes the gap.
        if (const engine::Sprite* sprite = PhotoThumbnail(id)) shown.push_back(sprite);
    }
    // Photos stand at the end, so they are cut first: 24 motifs and 8 photos on 30 views lose the
    // last two photos.
    if (shown.size() > _thumbnails.size()) {
        engine::Log::Warning("GalleryView: " + std::to_string(shown.size()) + " motifs for " +
                             std::to_string(_thumbnails.size()) + " thumbnails; the last are not shown");
        shown.resize(_thumbnails.size());
    }
    for (std::size_t i = 0; i < _thumbnails.size(); ++i) {
        ThumbnailView* thumbnail = _thumbnails[i].Get();
        if (!thumbnail) continue;
        // The views left over are hidden rather than shown with another motif.
        const bool used = i < shown.size();
        thumbnail->Owner().SetActive(used);
        if (used) thumbnail->ShowMotif(*shown[i]);
    }
    // The grown-ups' entry follows the last photo while there is room for another.
    std::size_t entries = shown.size();
    if (engine::Button* add = _addPhotoButton.Get()) {
        const bool room = !OwnPhotos::Instance().IsFull();
        add->Owner().SetActive(room);
        if (room) {
            engine::RectTransform& rect = engine::RectTransform::On(add->Owner());
            // Entries count from 0, so after 10 shown motifs the button takes entry 10, and the
            // count of 11 then sets the content width. Only x changes; the height set in the scene
            // is kept.
            rect.SetAnchoredPosition({Layout.CentreX(entries), rect.AnchoredPosition().y});
            ++entries;
        }
    }
    // The thumbnails and the gallery's pictures decode in the background from the title on; a
    // gallery opened before they are all in waits for the rest here.
    BackgroundSprites::WaitForPictures(Owner());
    if (engine::ScrollView* scroll = _scrollRect.Get()) {
        if (engine::RectTransform* content = scroll->Content())
            content->SetSizeDelta({Layout.ContentWidth(entries), content->SizeDelta().y});
    }
    if (engine::ScrollView* scroll = _scrollRect.Get()) {
        if (engine::RectTransform* content = scroll->Content()) {
            // Positions are stored on closing, so an edition that was never closed starts at 0.
            const auto it = lastScrollPositionByEdition.find(editionName);
            const float x = it != lastScrollPositionByEdition.end() ? it->second : 0.0f;
            content->SetAnchoredPosition({x, content->AnchoredPosition().y});
        }
    }
    // Last, so the gallery appears with its row already filled, sized and scrolled. This also
    // starts the wait for the pointing hand.
    SetVisible(true);
}

float GalleryView::ContentX() const
{
    engine::ScrollView* scroll = _scrollRect.Get();
    engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
    return content ? content->AnchoredPosition().x : 0.0f;
}

// Unlike ContentX, this tells an edition that was never closed (nullopt) from one closed at
// position 0.
std::optional<float> GalleryView::LastScrollPosition(const std::string& editionName) const
{
    const auto it = lastScrollPositionByEdition.find(editionName);
    if (it == lastScrollPositionByEdition.end()) return std::nullopt;
    return it->second;
}

void GalleryView::Close()
{
    // Stored before the title screen is looked up, so the position is kept even when that lookup
    // fails and the gallery is simply hidden.
    lastScrollPositionByEdition[Game::Setup.Edition] = ContentX();
    MainMenu* menu = MainMenu::Instance();
    ::TitleScreenView* title = menu ? menu->TitleScreenView.Get() : nullptr;
    if (!title) {
        engine::Log::Error("GalleryView: there is no title screen to return to");
        SetVisible(false);
        return;
    }
    // The fade runs on the title screen but does not show it, so it has to be visible first. The
    // gallery stays up until the fade completes, which avoids an empty screen in between.
    title->SetVisible(true);
    const engine::Ref<GalleryView> self(this);
    title->FadeToVisible([self] {
        if (GalleryView* gallery = self.Get()) gallery->SetVisible(false);
    });
}

void GalleryView::OnBackButton()
{
    AudioManager::PlayClick();
    Close();
}

// Hiding also cancels a pointing hand that is still waiting, so it cannot turn up after the
// gallery has closed.
void GalleryView::SetVisible(bool visible)
{
    if (visible) {
        ShowPointingHandSoon();
    } else {
        HidePointingHand();
    }
    Owner().SetActive(visible);
}

void GalleryView::ShowPointingHandSoon()
{
    const engine::Ref<GalleryView> self(this);
    Tweens().DelayedCall(Owner(), POINTING_HAND_DELAY, [self] {
        if (GalleryView* gallery = self.Get()) gallery->ShowPointingHand();
    });
}

void GalleryView::ShowPointingHand()
{
    if (engine::Image* hand = _pointingHandScrolling.Get()) hand->Owner().SetActive(true);
}

void GalleryView::HidePointingHand()
{
    // This cancels every tween on the gallery's own object, not just the delayed hand. Another
    // animation placed on that object would be cut off by the first scroll or tap.
    Tweens().CancelAll(Owner());
    if (engine::Image* hand = _pointingHandScrolling.Get()) hand->Owner().SetActive(false);
}

// Loads each photo's sprite once and keeps it under its identifier. A failed load is not
// remembered, so the next showing tries again. The pointer is good until RefreshPhotos erases the
// entry.
const engine::Sprite* GalleryView::PhotoThumbnail(const std::string& id)
{
    auto it = _photoThumbnails.find(id);
    if (it == _photoThumbnails.end()) {
        std::shared_ptr<engine::Texture> texture = OwnPhotos::Instance().LoadThumbnail(id);
        if (!texture) return nullptr;
        it = _photoThumbnails.emplace(id, engine::Sprite::WholeTexture(id, texture)).first;
    }
    return &it->second;
}

void GalleryView::RefreshPhotos()
{
    // Thumbnails of removed photos are let go; a later photo never reuses an identifier.
    const auto& ids = OwnPhotos::Instance().Ids();
    // erase returns the following element, so the loop advances by either branch: with a, b and c
    // kept and only a and c still listed, b goes and the walk continues at c.
    for (auto it = _photoThumbnails.begin(); it != _photoThumbnails.end();) {
        it = std::find(ids.begin(), ids.end(), it->first) == ids.end() ? _photoThumbnails.erase(it) : std::next(it);
    }
    // A hidden gallery needs no more than the clean-up above, since ShowEdition reads the current
    // photos when it next opens.
    if (!Owner().ActiveSelf()) return;
    // The row stays where the grown-up left it, by the entry that added the photo.
    const float x = ContentX();
    // ShowEdition scrolls to the position stored at the last close, so the present one is read
    // before the call and put back after it. With 0 stored and the row at -600, it would otherwise
    // jump to the start.
    ShowEdition(Game::Setup.Edition);
    if (engine::ScrollView* scroll = _scrollRect.Get()) {
        if (engine::RectTransform* content = scroll->Content())
            content->SetAnchoredPosition({x, content->AnchoredPosition().y});
    }
}

// Goes through all the views, including those ShowEdition has hidden, and skips any that no longer
// exist.
void GalleryView::UpdateThumbnailStars()
{
    for (const engine::Ref<ThumbnailView>& ref : _thumbnails) {
        if (ThumbnailView* thumbnail = ref.Get()) thumbnail->UpdateStars();
    }
}
