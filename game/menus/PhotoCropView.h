#pragma once

#include "engine/photo/PhotoImport.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <array>
#include <memory>

namespace engine {
class Image;
class RectTransform;
class Texture;
} // namespace engine

// Where a grown-up places the motif's cut on a chosen photo: the photo fitted inside its area,
// the motif-shaped frame over it and the rest of the photo shaded. A drag anywhere on the photo
// moves the frame by as much as the finger moves, kept inside the photo. The view sits on the
// area, which takes the drags; the picture, frame and shades are laid out by anchors, so they
// follow the area at any screen size.
class PhotoCropView : public engine::Component, public engine::IPointerHandler {
public:
    struct Parts {
        engine::Image* Picture = nullptr;
        engine::Image* Frame = nullptr;
        // Left, right, above and below the frame.
        std::array<engine::Image*, 4> Shades{};
    };
    void SetParts(const Parts& parts);

    // Shows `preview` (the photo, any size) for a photo of `width` x `height` upright pixels,
    // the frame in the middle, shaped as `shapeWidth` x `shapeHeight`.
    void Show(std::shared_ptr<engine::Texture> preview, int width, int height, int shapeWidth, int shapeHeight);
    // Lets the preview go.
    void Clear();

    engine::PhotoCrop Crop() const { return _crop; }
    // Places the frame (fractions of the room it has, clamped to 0..1).
    void SetCrop(engine::PhotoCrop crop);
    // The frame's part of the picture, as fractions from its bottom-left corner.
    engine::Rect FrameRect() const;

    bool HandlesPointerEvent(engine::PointerEventType type) const override;
    void OnPointerEvent(engine::PointerEventType type, engine::PointerEventData& data) override;
    void Update() override;

private:
    void Layout();
    // The pointer's place on the picture in fractions of its size, from its bottom-left corner.
    bool PictureFraction(engine::Vector2 screen, engine::Vector2& fraction) const;

    struct Refs {
        engine::Ref<engine::Image> Picture, Frame;
        std::array<engine::Ref<engine::Image>, 4> Shades;
    } _parts;
    std::shared_ptr<engine::Texture> _preview;
    // The photo's shape (width over height) and the frame's size as fractions of the photo.
    float _aspect = 4.0f / 3.0f;
    engine::Vector2 _frameSize{1.0f, 1.0f};
    engine::PhotoCrop _crop;
    engine::Vector2 _areaSize;
    bool _dragging = false;
    int _dragPointer = 0;
    engine::Vector2 _dragStart;
    engine::PhotoCrop _cropAtStart;
};
