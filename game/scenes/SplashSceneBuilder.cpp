#include "game/scenes/SplashSceneBuilder.h"

#include "game/app/AudioManager.h"
#include "game/app/SplashScene.h"
#include "game/scenes/TitleScreenBuilder.h"

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <string>

namespace {

// Both logo pictures are 1024x512; on the 2048x1536 reference canvas they stack with a gap.
constexpr engine::Vector2 LOGO_SIZE{1024.0f, 512.0f};
constexpr float LOGO_OFFSET_Y = 300.0f;
const engine::Color BACKGROUND_COLOR{1.0f, 0.98f, 0.94f, 1.0f};

engine::Image& CreateLogo(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
    const std::string& path, float y)
{
    engine::SceneObject& object = engine::CreateUiObject(scene, name, &parent);
    engine::RectTransform::On(object).Place({0.5f, 0.5f}, {0.0f, y}, LOGO_SIZE);
    auto& image = object.AddComponent<engine::Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    if (std::optional<engine::Sprite> sprite = engine::Resources::LoadSprite(path)) {
        image.SetSprite(*sprite);
    } else {
        engine::Log::Warning("SplashSceneBuilder: missing logo " + path);
        // Without its picture the image would fade in as a flat rectangle: keep it hidden.
        object.SetActive(false);
    }
    return image;
}

} // namespace

void BuildSplashScene(engine::Scene& scene)
{
    // The plain background is the colour the screen is cleared to, not a picture drawn over
    // the whole screen each frame.
    scene.CreateObject("Splash Camera").AddComponent<engine::Camera>().SetBackgroundColor(BACKGROUND_COLOR);
    engine::Canvas& canvas = engine::CreateCanvas(scene, "SplashCanvas");
    engine::SceneObject& root = canvas.Owner();

    engine::Image& maker = CreateLogo(scene, root, "maker_logo", "Logos/maker_logo", LOGO_OFFSET_Y);
    engine::Image& product = CreateLogo(scene, root, "product_logo", TITLE_LOGO_PATH, -LOGO_OFFSET_Y);

    root.AddComponent<SplashScene>().SetLogos(maker, product);
    // The title comes straight after the splash: its pictures and the game's sounds decode in
    // the background meanwhile; the product logo it shows too is this one, not decoded again.
    const std::optional<engine::Sprite>& logo = product.GetSprite();
    PrefetchTitleScreenPictures(logo && logo->HasTexture() ? logo->GetTexture() : nullptr);
    AudioManager::PreloadSounds();
}
