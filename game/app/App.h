#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <string>

namespace engine {
class SpriteAtlas;
}
class Game;
class MainMenu;

// The root of the main scene. When it is created it starts everything in a fixed order: input and
// frame rate, sound with the stored mute setting and the title track, the tweening facility, the
// main menu and the play root; it hands the platform's lifecycle events to AppLifecycle. Every
// frame it turns a release of the device's back key into one step back through the screens,
// innermost first. Other components reach the main menu through it, and run timed sequences on
// it because it is always active.
class App : public engine::Component {
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    // How many tweens may run at once before the tweening facility warns.
    static constexpr std::size_t TWEEN_CAPACITY = 500;

    // Set when the main scene is assembled.
    engine::Ref<::MainMenu> MainMenu;
    engine::Ref<::Game> Game;

    // The one application root; nullptr before the main scene is built and once it is gone.
    static App* Instance();

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The one step back for a released back key.
    void OnBackKeyReleased();
    // Answer to a request for a sprite atlas that was not bound when the assets were built. Every
    // atlas of this game is bound in its archive, so there is nothing to supply: the callback is
    // never called.
    static void RequestAtlas(const std::string& tag, const std::function<void(engine::SpriteAtlas&)>& callback);

    static inline engine::Ref<App> _instance;
};
