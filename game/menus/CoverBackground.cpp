/*
 * Rescales the backdrop from the start and then only on updates that find a changed screen size.
 */
#include "game/menus/CoverBackground.h"

#include "game/menus/TitleScreenView.h"

#include "engine/platform/IDevice.h"
#include "engine/scene/SceneObject.h"

void CoverBackground::Start() { Apply(); }

void CoverBackground::Update() { Apply(); }

void CoverBackground::Apply()
{
    const int width = Device().ScreenWidth();
    const int height = Device().ScreenHeight();
    // The stored size begins at -1 by -1, so the first call gets past this check.
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    const float scale = TitleScreenView::BackgroundScale(width, height);
    Owner().Transform().SetLocalScale({scale, scale, 1.0f});
}
