#pragma once

#include <cstddef>

namespace engine {
class Scene;
class SceneObject;
}
class GalleryView;

// How many thumbnail views the gallery is built with: as many as the larger edition has motifs
// (views an edition does not fill are hidden when it is shown).
std::size_t GalleryThumbnailCount();

// Builds the gallery under `parent` (a rectangle covering the canvas): background, a scrolling
// band of thumbnails (picture, border, four stars each) in the middle of the screen, the back
// button top left, the music toggle top right and the scroll hint's hand over the row; every
// reference and sprite of the gallery is set. MainMenu::Initialize initialises it.
GalleryView& BuildGallery(engine::Scene& scene, engine::SceneObject& parent);
