#include "game/core/BackgroundSprites.h"

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextureLoader.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace BackgroundSprites {

namespace {

engine::TextureLoader* Loader()
{
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? engine->Service<engine::TextureLoader>() : nullptr;
}

} // namespace

std::optional<engine::Sprite> Load(const std::string& path, float pixelsPerUnit)
{
    if (engine::TextureLoader* loader = Loader()) return loader->LoadSprite(path, pixelsPerUnit);
    return engine::Resources::LoadSprite(path, pixelsPerUnit);
}

std::optional<engine::Sprite> LoadOnDemand(const std::string& path, float pixelsPerUnit)
{
    if (engine::TextureLoader* loader = Loader()) return loader->LoadSpriteOnDemand(path, pixelsPerUnit);
    return engine::Resources::LoadSprite(path, pixelsPerUnit);
}

std::shared_ptr<engine::Texture> LoadTexture(const std::string& path)
{
    if (engine::TextureLoader* loader = Loader()) return loader->Load(path);
    return engine::Resources::LoadTexture(path);
}

void WaitFor(const engine::Texture& texture)
{
    if (engine::TextureLoader* loader = Loader()) loader->Wait(texture);
}

void Prefetch(const std::string& path)
{
    if (engine::TextureLoader* loader = Loader()) loader->Prefetch(path);
}

void Keep(const std::string& path, std::shared_ptr<engine::Texture> texture)
{
    if (engine::TextureLoader* loader = Loader()) loader->Keep(path, std::move(texture));
}

namespace {

// Whether the object shows once `root` does: it and every parent up to the root are active.
bool ShownWith(const engine::SceneObject& object, const engine::SceneObject& root)
{
    for (const engine::SceneObject* o = &object; o && o != &root; o = o->Parent()) {
        if (!o->ActiveSelf()) return false;
    }
    return true;
}

} // namespace

namespace {

void WaitUnder(engine::SceneObject& root, bool hiddenOnDemand)
{
    engine::TextureLoader* loader = Loader();
    if (!loader) return;
    const std::vector<engine::Image*> images = root.GetComponentsInChildren<engine::Image>(true);
    // Pictures that went with a screen not shown for a while decode again, all at once in the
    // background; only those the screen shows (a hidden part waits until it is shown). Those
    // loaded on demand start decoding together too: the shown ones, or all for a dialog.
    for (engine::Image* image : images) {
        const std::optional<engine::Sprite>& sprite = image->GetSprite();
        if (!sprite || !sprite->HasTexture()) continue;
        const bool shown = ShownWith(image->Owner(), root);
        if (shown || hiddenOnDemand) loader->Queue(*sprite->GetTexture());
        if (shown) loader->Refill(sprite->GetTexture());
    }
    if (loader->Loading() == 0) return;
    for (engine::Image* image : images) {
        const std::optional<engine::Sprite>& sprite = image->GetSprite();
        if (sprite && sprite->HasTexture() && !loader->WaitsForNeed(*sprite->GetTexture()))
            loader->Wait(*sprite->GetTexture());
    }
}

} // namespace

void WaitForPictures(engine::SceneObject& root) { WaitUnder(root, false); }

void WaitForEveryPicture(engine::SceneObject& root) { WaitUnder(root, true); }

void WaitForAll()
{
    if (engine::TextureLoader* loader = Loader()) loader->WaitAll();
}

void HoldBackUntilNeeded()
{
    if (engine::TextureLoader* loader = Loader()) loader->HoldBackUntilNeeded();
}

} // namespace BackgroundSprites
