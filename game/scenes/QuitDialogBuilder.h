#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class QuitGameView;

// Builds the quit dialog under `parent` (the main menu's canvas or a panel filling it), as a
// scene editor would have set it: a dimmed full-screen background that closes the dialog, and
// inside the screen's safe area the panel with its question, a line of explanation and the quit
// and cancel buttons with their words beneath them; every text through LocalizedText. The
// dialog's references are set; QuitGameView::Initialize is left to the main menu.
QuitGameView& BuildQuitDialog(engine::Scene& scene, engine::SceneObject& parent);
