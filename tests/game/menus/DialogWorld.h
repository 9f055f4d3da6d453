#pragma once

#include "game/app/AudioManager.h"
#include "game/app/PersistenceManager.h"

#include "tests/support/World.h"

#include "engine/audio/Mixer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

#include <memory>

namespace test {

// A headless world set up for the menus' dialogs: a screen of the given size, the interface
// system routing the scripted touches, the mixer recording every sound started, the game's sound
// roster loaded, and one canvas to build under.
class DialogWorld {
public:
    explicit DialogWorld(int width = 2048, int height = 1536)
    {
        world.SetScreenSize(width, height);
        // Made here while the engine's services do not make them yet.
        AudioManager::Initialize();
        canvas = &engine::CreateCanvas(world.Scene(), "Canvas");
        world.Step();
    }
    DialogWorld(const DialogWorld&) = delete;
    DialogWorld& operator=(const DialogWorld&) = delete;

    engine::SceneObject& CanvasObject() { return canvas->Owner(); }

    // Click sounds started so far.
    int Clicks() const
    {
        int count = 0;
        for (const auto& record : world.Engine().Service<engine::Mixer>()->PlayLog()) {
            if (record.Clip == AudioManager::CLICK) ++count;
        }
        return count;
    }
    int SoundsStarted() const
    {
        return static_cast<int>(world.Engine().Service<engine::Mixer>()->PlayLog().size());
    }

    // The middle of an interface object on the screen, in pixels.
    static engine::Vector2 CentreOf(engine::SceneObject& object)
    {
        return engine::RectTransform::On(object).ScreenRect().Center();
    }

    // A press and release one frame later, at one point.
    void Tap(engine::Vector2 position, int finger = 0)
    {
        world.TouchDown(finger, position);
        world.Step();
        world.TouchUp(finger, position);
        world.Step();
    }

    mutable World world;
    // Declared after the world: gone before the engine they hook into.
    engine::Canvas* canvas = nullptr;
};

} // namespace test
