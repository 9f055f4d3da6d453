#include "game/menus/SafeAreaRect.h"

#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/ui/RectTransform.h"

void SafeAreaRect::Start()
{
    _rectTransform = GetComponent<engine::RectTransform>();
    if (!_rectTransform) engine::Log::Error("SafeAreaRect: " + Owner().Name() + " has no interface rectangle");
    UpdateSafeArea();
}

void SafeAreaRect::Update() { UpdateSafeArea(); }

void SafeAreaRect::UpdateSafeArea()
{
    const engine::Rect safeArea = Device().SafeArea();
    const int width = Device().ScreenWidth();
    const int height = Device().ScreenHeight();
    if (safeArea == _safeArea && width == _screenWidth && height == _screenHeight) return;
    // A screen of no size (a minimised window) has no shares to take: the anchors stay as they
    // were, and the next real size is applied since nothing was stored.
    if (width < 1 || height < 1) return;
    engine::RectTransform* rect = _rectTransform.Get();
    if (!rect) return;
    _safeArea = safeArea;
    _screenWidth = width;
    _screenHeight = height;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    rect->SetAnchors({safeArea.x / w, safeArea.y / h}, {(safeArea.x + safeArea.width) / w, (safeArea.y + safeArea.height) / h});
}
