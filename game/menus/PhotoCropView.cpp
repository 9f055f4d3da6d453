/*
 * Lays a frame of fixed shape over a photo and lets drags move it. The frame's place is held in
 * _crop as fractions of the room the frame has left, with CentreY counted from the top; Show
 * resets it, SetCrop and drags change it, and FrameRect turns it into the rectangle that Layout
 * applies. Pointer positions are first converted to fractions of the picture, so a drag works
 * alike at any screen size. Show resets the crop, so a SetCrop meant for a photo has to follow it.
 */
#include "game/menus/PhotoCropView.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

// Stretches the image over the given part of its parent; zero size delta and position leave no
// margin. If the anchors already match, the image is left as it is, offsets included.
void Anchor(engine::Image* image, engine::Vector2 min, engine::Vector2 max)
{
    if (!image) return;
    engine::RectTransform& rect = engine::RectTransform::On(image->Owner());
    if (rect.AnchorMin() == min && rect.AnchorMax() == max) return;
    rect.SetAnchors(min, max);
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
}

// The place along the frame's room for an edge at `edge` (fractions), or the middle when the
// frame fills the photo that way.
float CentreOf(float edge, float frameSize)
{
    // A frame of width 0.75 has 0.25 of room, so a left edge at 0.1 gives 0.4 and one at 0.3 is
    // held at 1. The threshold keeps a frame without room from dividing by zero.
    const float room = 1.0f - frameSize;
    return room > 1e-4f ? std::clamp(edge / room, 0.0f, 1.0f) : 0.5f;
}

} // namespace

void PhotoCropView::SetParts(const Parts& parts)
{
    _parts.Picture = parts.Picture;
    _parts.Frame = parts.Frame;
    for (std::size_t i = 0; i < parts.Shades.size(); ++i) _parts.Shades[i] = parts.Shades[i];
}

void PhotoCropView::Show(std::shared_ptr<engine::Texture> preview, int width, int height, int shapeWidth,
    int shapeHeight)
{
    _preview = std::move(preview);
    _aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const engine::PixelRect cut = engine::CropToShape(width, height, shapeWidth, shapeHeight, {});
    // Only the size of the cut is used here: a cut 3000 wide in a photo 4000 wide makes the frame
    // 0.75 wide. An empty photo gets a full frame.
    _frameSize = {width > 0 ? float(cut.Width) / float(width) : 1.0f, height > 0 ? float(cut.Height) / float(height) : 1.0f};
    _crop = {};
    _dragging = false;
    if (engine::Image* picture = _parts.Picture.Get()) {
        if (_preview) picture->SetSprite(engine::Sprite::WholeTexture(_preview->Name(), _preview));
        else picture->ClearSprite();
    }
    _areaSize = {};
    Layout();
}

void PhotoCropView::Clear()
{
    _preview.reset();
    _dragging = false;
    if (engine::Image* picture = _parts.Picture.Get()) picture->ClearSprite();
}

void PhotoCropView::SetCrop(engine::PhotoCrop crop)
{
    // FrameRect does not check the range, so this clamp is what keeps the frame inside the
    // picture.
    _crop = {std::clamp(crop.CentreX, 0.0f, 1.0f), std::clamp(crop.CentreY, 0.0f, 1.0f)};
    Layout();
}

engine::Rect PhotoCropView::FrameRect() const
{
    // With a frame 0.6 high and CentreY 0.25, the frame starts 0.1 below the top, which puts its
    // bottom at 1 - 0.6 - 0.1 = 0.3.
    const float left = _crop.CentreX * (1.0f - _frameSize.x);
    // The crop counts down from the top, the interface up from the bottom.
    const float bottom = 1.0f - _frameSize.y - _crop.CentreY * (1.0f - _frameSize.y);
    return {left, bottom, _frameSize.x, _frameSize.y};
}

void PhotoCropView::Layout()
{
    _areaSize = engine::RectTransform::On(Owner()).Size();
    // The picture as large as the area allows, in its own shape, in the middle.
    const float areaAspect = _areaSize.y > 0.0f ? _areaSize.x / _areaSize.y : 1.0f;
    // A photo of aspect 1.5 in an area of aspect 2 fills the height and 0.75 of the width, from
    // 0.125 to 0.875.
    const engine::Vector2 fill = _aspect > areaAspect ? engine::Vector2{1.0f, areaAspect / _aspect}
                                                      : engine::Vector2{_aspect / areaAspect, 1.0f};
    Anchor(_parts.Picture.Get(), {0.5f - fill.x / 2.0f, 0.5f - fill.y / 2.0f}, {0.5f + fill.x / 2.0f, 0.5f + fill.y / 2.0f});
    const engine::Rect frame = FrameRect();
    const float right = frame.x + frame.width;
    const float top = frame.y + frame.height;
    // From here the anchors are fractions of the picture, not of the area, so the frame and the
    // shades have to lie directly in the picture's rectangle.
    Anchor(_parts.Frame.Get(), {frame.x, frame.y}, {right, top});
    // The side shades take the full height and the other two only the frame's width, so no corner
    // is shaded twice.
    Anchor(_parts.Shades[0].Get(), {0.0f, 0.0f}, {frame.x, 1.0f});
    Anchor(_parts.Shades[1].Get(), {right, 0.0f}, {1.0f, 1.0f});
    Anchor(_parts.Shades[2].Get(), {frame.x, top}, {right, 1.0f});
    Anchor(_parts.Shades[3].Get(), {frame.x, 0.0f}, {right, frame.y});
}

// On false the fraction is not set and must not be used. On true it may lie outside 0..1, so a
// finger beyond the picture still pushes the frame to the edge.
bool PhotoCropView::PictureFraction(engine::Vector2 screen, engine::Vector2& fraction) const
{
    engine::Image* picture = _parts.Picture.Get();
    if (!picture) return false;
    const engine::RectTransform& rect = engine::RectTransform::On(picture->Owner());
    engine::Vector2 local;
    if (!rect.ScreenToLocalPoint(screen, local)) return false;
    const engine::Rect area = rect.GetRect();
    if (area.width <= 0.0f || area.height <= 0.0f) return false;
    fraction = {(local.x - area.x) / area.width, (local.y - area.y) / area.height};
    return true;
}

bool PhotoCropView::HandlesPointerEvent(engine::PointerEventType type) const
{
    return type == engine::PointerEventType::BeginDrag || type == engine::PointerEventType::Drag ||
           type == engine::PointerEventType::EndDrag;
}

void PhotoCropView::OnPointerEvent(engine::PointerEventType type, engine::PointerEventData& data)
{
    switch (type) {
    case engine::PointerEventType::BeginDrag:
        // Measuring from the press keeps the distance covered before the drag was recognised. A
        // second finger cannot take over a running drag.
        if (_dragging || !PictureFraction(data.PressPosition, _dragStart)) return;
        _dragging = true;
        _dragPointer = data.PointerId;
        _cropAtStart = _crop;
        [[fallthrough]];
    case engine::PointerEventType::Drag: {
        engine::Vector2 now;
        if (!_dragging || data.PointerId != _dragPointer || !PictureFraction(data.Position, now)) return;
        // The frame moves with the finger from where it was when the drag began.
        const float leftAtStart = _cropAtStart.CentreX * (1.0f - _frameSize.x);
        const float topAtStart = _cropAtStart.CentreY * (1.0f - _frameSize.y);
        const float left = leftAtStart + (now.x - _dragStart.x);
        // Fractions of the picture grow upwards while the crop's top grows downwards, hence the
        // minus: a finger going from 0.5 to 0.4 moves the frame down by 0.1.
        const float top = topAtStart - (now.y - _dragStart.y);
        _crop.CentreX = CentreOf(left, _frameSize.x);
        _crop.CentreY = CentreOf(top, _frameSize.y);
        Layout();
        data.Used = true;
        break;
    }
    case engine::PointerEventType::EndDrag:
        if (data.PointerId == _dragPointer) _dragging = false;
        break;
    default:
        break;
    }
}

void PhotoCropView::Update()
{
    // The area changes size with the screen; the picture keeps its shape inside it.
    if (engine::RectTransform::On(Owner()).Size() != _areaSize) Layout();
}
