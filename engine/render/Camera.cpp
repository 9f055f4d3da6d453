/*
 * Converts between screen pixels and world units around the camera object's position, and keeps
 * one camera registered with the engine as the main one. Both conversions scale by HalfExtents,
 * which follows the device's current screen size, so results change when the screen does.
 */
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/platform/IDevice.h"

namespace engine {

int Camera::PixelWidth() const { return Device().ScreenWidth(); }
int Camera::PixelHeight() const { return Device().ScreenHeight(); }

float Camera::Aspect() const
{
    const int h = PixelHeight();
    return h > 0 ? float(PixelWidth()) / float(h) : 1.0f;
}

Vector2 Camera::HalfExtents() const { return {_orthographicSize * Aspect(), _orthographicSize}; }

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const
{
    const float w = float(PixelWidth());
    const float h = float(PixelHeight());
    const Vector3 centre = Owner().Transform().Position();
    if (w <= 0.0f || h <= 0.0f) return centre;
    const Vector2 half = HalfExtents();
    // On a 1600 x 800 screen with size 5, half is (10, 5); pixel (1200, 400) lies 5 units right of
    // the centre.
    return {centre.x + (screen.x / w * 2.0f - 1.0f) * half.x, centre.y + (screen.y / h * 2.0f - 1.0f) * half.y,
            centre.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const
{
    const float w = float(PixelWidth());
    const float h = float(PixelHeight());
    const Vector3 centre = Owner().Transform().Position();
    const Vector2 half = HalfExtents();
    if (half.x == 0.0f || half.y == 0.0f) return {};
    return {((world.x - centre.x) / half.x * 0.5f + 0.5f) * w, ((world.y - centre.y) / half.y * 0.5f + 0.5f) * h};
}

Camera* Camera::Main()
{
    Engine* e = Engine::TryCurrent();
    return e ? e->Service<Camera>() : nullptr;
}

void Camera::OnEnable()
{
    if (!GetEngine().Service<Camera>()) GetEngine().SetService<Camera>(this);
}

void Camera::OnDestroy()
{
    // Another camera may hold the slot, so only the holder empties it; the next camera enabled
    // then takes it.
    if (GetEngine().Service<Camera>() == this) GetEngine().SetService<Camera>(nullptr);
}

} // namespace engine
