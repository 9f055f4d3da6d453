#pragma once

namespace engine {
class Scene;
class SceneObject;
}
class DetailView;

// Builds the motif detail panel under `parent` (a rectangle covering the canvas, pivot in the
// middle, so the panel's resting place, the parent's origin, is the screen's centre): a dimming
// layer that keeps taps off the gallery, the panel with the framed motif picture, the close
// button top right, the punch selector row and the play button. The panel is built shown;
// DetailView::Initalize (from MainMenu::Initialize) hides it.
DetailView& BuildDetailView(engine::Scene& scene, engine::SceneObject& parent);
