#pragma once

#include "engine/render/RenderSystem.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/World.h"

#include <memory>
#include <string>

namespace uitest {

// A headless world with a render system and the interface system, a screen of the given size and
// one canvas; helpers build widgets in canvas units and drive fingers in screen pixels.
class UiWorld : public test::World {
public:
    explicit UiWorld(int width = 2048, int height = 1536)
    {
        SetScreenSize(width, height);
        engine::FontLibrary::SetSharedFolder(std::string(LURV_DATA_DIR) + "/Fonts");
        render = &Services().Render();
        ui = &Services().Ui();
        canvas = &engine::CreateCanvas(Scene(), "Canvas");
    }
    // An object with a rectangle of the given size centred at a canvas point (lower-left origin).
    engine::SceneObject& Box(const std::string& name, engine::Vector2 canvasCentre, engine::Vector2 size,
                             engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& o = engine::CreateUiObject(Scene(), name, parent ? parent : &canvas->Owner());
        engine::RectTransform& r = engine::RectTransform::On(o);
        if (parent) r.Place({0.5f, 0.5f}, canvasCentre, size);
        else r.Place({0.0f, 0.0f}, canvasCentre, size);
        return o;
    }

    engine::Button& MakeButton(const std::string& name, engine::Vector2 canvasCentre, engine::Vector2 size,
                               int* clicks, engine::SceneObject* parent = nullptr)
    {
        engine::SceneObject& o = Box(name, canvasCentre, size, parent);
        o.AddComponent<engine::Image>();
        engine::Button& b = o.AddComponent<engine::Button>();
        if (clicks) b.OnClick().AddListener([clicks] { ++*clicks; });
        return b;
    }

    // A canvas point in screen pixels.
    engine::Vector2 Screen(engine::Vector2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

    void Tap(engine::Vector2 screen, int finger = 0)
    {
        TouchDown(finger, screen);
        Step();
        TouchUp(finger, screen);
        Step();
    }

    // A finger pressed at a, moved to b in steps (one frame each), then lifted at b.
    void Slide(engine::Vector2 a, engine::Vector2 b, int steps, int finger = 0, bool lift = true)
    {
        TouchDown(finger, a);
        Step();
        for (int i = 1; i <= steps; ++i) {
            TouchMove(finger, engine::Vector2::Lerp(a, b, float(i) / float(steps)));
            Step();
        }
        if (lift) {
            TouchUp(finger, b);
            Step();
        }
    }

    engine::RenderSystem* render = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::Canvas* canvas = nullptr;
};

} // namespace uitest
