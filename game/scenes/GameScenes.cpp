/*
 * Ties each scene name to the function that builds that scene.
 */
#include "game/scenes/GameScenes.h"

#include "game/app/SplashScene.h"
#include "game/scenes/MainSceneBuilder.h"
#include "game/scenes/SplashSceneBuilder.h"

#include "engine/scene/SceneManager.h"

#include <string_view>

// Compared as string_view, so the characters must match; bare pointers would compare addresses.
static_assert(std::string_view(SplashScene::MAIN_SCENE_NAME) == MAIN_SCENE_NAME,
    "the splash loads the main scene by the name it is registered under");

void RegisterGameScenes(engine::SceneManager& scenes)
{
    scenes.RegisterScene(SPLASH_SCENE_NAME, &BuildSplashScene);
    scenes.RegisterScene(MAIN_SCENE_NAME, &BuildMainScene);
}
