#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <vector>

namespace engine {
class Image;
}

// Drives the scene the application starts with: the maker's logo and then the product's logo
// fade in from transparent, each over frames adding up to one second; both are held for a second
// and then the main scene "MainMenu" replaces the splash. The game's time scale is set to 1 here,
// so every later scene starts at normal speed whatever it was before. While the logos fade the
// splash asks for FADE_FRAME_RATE frames a second: a fade over a still picture looks the same at
// half the game's rate, and each frame redraws and presents the fading logo, the start-up's main
// cost on a software GL. The rate it found comes back before the main scene loads.
class SplashScene : public engine::Component {
public:
    static constexpr const char* MAIN_SCENE_NAME = "MainMenu";
    static constexpr float HOLD_TIME = 1.0f;
    static constexpr int FADE_FRAME_RATE = 30;

    // Set when the scene is assembled.
    void SetLogos(engine::Image& makerLogo, engine::Image& productLogo);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine ShowLogos();
    // Sets the logo's colour alpha and keeps its red, green and blue.
    static void SetAlpha(engine::Image& logo, float alpha);

    engine::Ref<engine::Image> _makerLogo;
    engine::Ref<engine::Image> _productLogo;
    // The logos in the order in which they fade in.
    std::vector<engine::Ref<engine::Image>> _logos;
};
