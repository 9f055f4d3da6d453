#pragma once

#include <memory>

namespace engine {
class Scene;
class SceneObject;
class Texture;
}
class MainMenu;
class TitleScreenView;

// The main menu's root on an object of the menu canvas (usually the canvas object itself): the
// MainMenu component with its alpha group, stretched over the canvas, with its fade curves. The
// panel references are left for the caller to set from the panel builders below.
//
// Drawing order the transitions rely on (later siblings on top): gallery, detail view, title,
// then the privacy panel and the quit dialog; build the panels under the main menu in that order.
MainMenu& BuildMainMenuRoot(engine::SceneObject& object);

// Builds the title screen under `parent` (a rectangle covering the canvas): the 4:3 background
// scaled to cover by the title itself, the two edition buttons side by side in the middle band
// and the grown-ups' round button in the top right corner, clear of the bottom edge.
// MainMenu::Initialize initialises it.
TitleScreenView& BuildTitleScreen(engine::Scene& scene, engine::SceneObject& parent);

// The logo the title shows (the splash shows it too).
constexpr const char* TITLE_LOGO_PATH = "Logos/product_logo";

// Starts decoding the title screen's pictures in the background (the splash does, so they are
// ready when the main scene is built); the title builder then takes them. A logo texture given
// (the splash's, of TITLE_LOGO_PATH) is taken instead of decoding the logo again.
void PrefetchTitleScreenPictures(std::shared_ptr<engine::Texture> logo = nullptr);
