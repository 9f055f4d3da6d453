/*
 * Puts the board's sprites into a picture held by the render system and takes them out again. The
 * picture's id is the only state kept, and zero means none is on. Begin must have the id before
 * sprites can join; End releases them before giving it up.
 */
#include "game/gameplay/BoardPicture.h"

#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"

#include "engine/Engine.h"
#include "engine/platform/IDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

namespace {

// The sprites of the board: the preview (while shown) and every piece.
template <class F>
void ForEachBoardSprite(F&& f)
{
    Game* game = Game::Instance();
    if (!game) return;
    if (::SnapPreview* preview = game->SnapPreview.Get()) {
        if (auto* sprite = preview->GetComponent<engine::SpriteRenderer>()) f(*sprite);
    }
    for (PuzzlePiece* piece : game->PuzzlePieces)
        if (piece && piece->GetSpriteRenderer()) f(*piece->GetSpriteRenderer());
}

} // namespace

void BoardPicture::Begin(const engine::Component& from, float closestZoom)
{
    engine::RenderSystem* render = from.GetEngine().Service<engine::RenderSystem>();
    const engine::Camera* camera = engine::Camera::Main();
    const int width = from.Device().ScreenWidth();
    const int height = from.Device().ScreenHeight();
    // A second Begin would overwrite the id End needs; zoom and height are divisors below.
    if (_id != 0 || !render || !camera || closestZoom <= 0.0f || width <= 0 || height <= 0) return;
    // The screen's pixel edges at that zoom: from the view's lower left corner, 2 * zoom / height
    // world units apart.
    const engine::Vector2 eye = camera->Owner().Transform().Position().XY();
    // At zoom 5 on 1920x1080 the corner lies about 8.89 left of and 5 below the eye, with 1080 /
    // 10 = 108 pixels per world unit.
    const float aspect = float(width) / float(height);
    _id = render->AddWorldPicture({eye.x - closestZoom * aspect, eye.y - closestZoom}, float(height) / (2.0f * closestZoom));
    ForEachBoardSprite([this](engine::SpriteRenderer& sprite) { Join(sprite); });
}

void BoardPicture::End(const engine::Component& from)
{
    // Game::Quit calls this whether or not a picture was begun.
    if (_id == 0) return;
    ForEachBoardSprite([](engine::SpriteRenderer& sprite) { Leave(sprite); });
    if (engine::RenderSystem* render = from.GetEngine().Service<engine::RenderSystem>()) render->RemoveWorldPicture(_id);
    // Cleared even without a render system, so Begin can work again.
    _id = 0;
}

void BoardPicture::Join(engine::SpriteRenderer& sprite) const
{
    if (_id != 0) sprite.SetWorldPicture(_id);
}

void BoardPicture::Leave(engine::SpriteRenderer& sprite) { sprite.SetWorldPicture(0); }
