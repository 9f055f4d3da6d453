#include "game/scenes/DialogScaffold.h"

#include "game/core/BackgroundSprites.h"
#include "game/menus/AdjustView.h"
#include "game/menus/MipMapBiasAdjuster.h"
#include "game/menus/SafeAreaRect.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <utility>

namespace DialogScaffold {

Parts Build(engine::Scene& scene, engine::SceneObject& root, engine::Color dim, const PanelLayout& layout,
            const std::optional<engine::Sprite>& panelSprite,
            std::initializer_list<std::optional<engine::Sprite>> pictures)
{
    // The dimmed screen behind the panel: a tap anywhere on it closes the dialog. It covers the
    // whole screen, notch included, and does not shrink or darken when pressed.
    engine::SceneObject& background = engine::CreateUiObject(scene, "Background", &root);
    engine::RectTransform::On(background).Stretch();
    background.AddComponent<engine::Image>().SetColor(dim);
    auto& backgroundButton = background.AddComponent<engine::Button>();
    backgroundButton.PressedScale = 1.0f;
    backgroundButton.PressedColor = engine::Color::White();

    engine::SceneObject& safeArea = engine::CreateUiObject(scene, "SafeArea", &root);
    engine::RectTransform::On(safeArea).Stretch();
    safeArea.AddComponent<SafeAreaRect>();

    // The panel takes the taps that miss its widgets, so they do not reach the background.
    engine::SceneObject& panel = engine::CreateUiObject(scene, "Panel", &safeArea);
    engine::RectTransform::On(panel).Place({0.5f, 0.5f}, {0.0f, 0.0f}, layout.SizeOnPhone);
    panel.AddComponent<AdjustView>(layout.SizeOnTablet, layout.PositionOnTablet);
    panel.AddComponent<engine::Image>().SetSprite(panelSprite);
    std::vector<engine::Sprite> sharpened;
    if (panelSprite) sharpened.push_back(*panelSprite);
    for (const auto& sprite : pictures) {
        if (sprite) sharpened.push_back(*sprite);
    }
    panel.AddComponent<MipMapBiasAdjuster>(std::move(sharpened));
    return {&backgroundButton, &panel};
}

std::optional<engine::Sprite> LoadUiSprite(std::string_view owner, const std::string& name)
{
    // A dialog waits for its pictures as it opens; most runs never open most dialogs.
    std::optional<engine::Sprite> sprite = BackgroundSprites::LoadOnDemand("UI/" + name);
    if (!sprite) engine::Log::Warning(std::string(owner) + ": missing interface sprite UI/" + name);
    return sprite;
}

void PlaceInPanel(engine::RectTransform& rect, engine::Vector2 panelPixels, float left, float top, float right,
                  float bottom)
{
    rect.SetAnchors({left / panelPixels.x, 1.0f - bottom / panelPixels.y},
                    {right / panelPixels.x, 1.0f - top / panelPixels.y});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

} // namespace DialogScaffold
