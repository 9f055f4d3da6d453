#include "game/app/SplashScene.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/ui/Image.h"

void SplashScene::SetLogos(engine::Image& makerLogo, engine::Image& productLogo)
{
    _makerLogo = &makerLogo;
    _productLogo = &productLogo;
}

void SplashScene::Awake()
{
    _logos.push_back(_makerLogo);
    _logos.push_back(_productLogo);
    // Both logos are invisible from the first frame on.
    for (const engine::Ref<engine::Image>& logo : _logos) {
        if (engine::Image* image = logo.Get()) SetAlpha(*image, 0.0f);
    }
}

void SplashScene::Start()
{
    StartRoutine(ShowLogos());
}

engine::Routine SplashScene::ShowLogos()
{
    co_await engine::NextFrame{};
    Time().SetTimeScale(1.0f);
    const int gameRate = Time().TargetFrameRate();
    Time().SetTargetFrameRate(FADE_FRAME_RATE);
    for (const engine::Ref<engine::Image>& logo : _logos) {
        // Linear in time: each frame adds its duration. The last alpha may end a little above 1,
        // and the next logo starts within the same frame.
        float alpha = 0.0f;
        while (true) {
            alpha += Time().DeltaTime();
            if (engine::Image* image = logo.Get()) SetAlpha(*image, alpha);
            if (alpha >= 1.0f) break;
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitSeconds{HOLD_TIME};
    co_await engine::NextFrame{};
    Time().SetTargetFrameRate(gameRate);
    // The start-up benchmark times the title from this line, as it does from the title's own.
    engine::Log::Info("SplashScene: the splash is over");
    Scenes().LoadScene(MAIN_SCENE_NAME);
}

void SplashScene::SetAlpha(engine::Image& logo, float alpha)
{
    engine::Color color = logo.GetColor();
    color.a = alpha;
    logo.SetColor(color);
}
