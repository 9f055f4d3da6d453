#pragma once

namespace engine {
class Scene;
}
class GameMenu;

// Builds the in-game menu's interface on the menu's own object, as a scene editor would have set
// it: a canvas over the play area with the back button (top left), the music toggle (top right),
// the restart button (top centre, hidden until a puzzle is finished) and the pointing hand of the
// dragging hint with its two sprites; every reference of the menu is set. GameMenu::Initialize is
// left to the play root's initialisation.
void BuildGameMenuWidgets(engine::Scene& scene, GameMenu& menu);
