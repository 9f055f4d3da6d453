#pragma once

namespace engine {
class SceneManager;
}

// The game's two scenes by name: the splash the application starts with, and the main scene it
// loads after its logos.
constexpr const char* SPLASH_SCENE_NAME = "Splash";
constexpr const char* MAIN_SCENE_NAME = "MainMenu";

// Registers the builders of both scenes; the application then loads SPLASH_SCENE_NAME.
void RegisterGameScenes(engine::SceneManager& scenes);
