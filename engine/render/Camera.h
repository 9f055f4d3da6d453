#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The orthographic camera that frames the world: its object's position is the centre of the
// view, its orthographic size half the visible height in world units. Screen space is pixels
// with the origin at the bottom-left and y up. The first camera enabled becomes the main one.
class Camera : public Component {
public:
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& color) { _backgroundColor = color; }

    // The screen the camera draws to, from the device.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    // Half the visible width and height in world units.
    Vector2 HalfExtents() const;

    static Camera* Main();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    float _orthographicSize = 5.0f;
    Color _backgroundColor{0.55f, 0.78f, 0.93f, 1.0f};
};

} // namespace engine
