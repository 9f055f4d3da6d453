#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class PhotoPanelView;

// Builds the grown-ups' photo panel under `parent` (the main menu's canvas): the shared
// grown-ups' panel with its gate and two instructions (to add, to remove), and past the gate the
// chooser: how to choose, a list of picture files, and the messages for none found and for a
// file that cannot be used. PhotoPanelView::Initialize is left to the main menu.
PhotoPanelView& BuildPhotoPanel(engine::Scene& scene, engine::SceneObject& parent);
