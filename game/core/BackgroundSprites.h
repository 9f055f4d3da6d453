#pragma once

#include "engine/render/Sprite.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class SceneObject;
class Texture;
} // namespace engine

// The game's pictures through the engine's background texture loader: a sprite comes at once
// with its size, its pixels a frame or so later; a screen about to be shown waits for the
// pictures under it. Without a loader (a test world without the engine's services) the
// pictures are decoded at once.
namespace BackgroundSprites {

// A sprite over the whole picture at a resource path; none when missing or unreadable.
std::optional<engine::Sprite> Load(const std::string& path, float pixelsPerUnit = 100.0f);
// As Load, for a picture of a screen that may never open (a dialog): decoded only when the
// screen waits for it or draws it.
std::optional<engine::Sprite> LoadOnDemand(const std::string& path, float pixelsPerUnit = 100.0f);
// The picture itself, for a material or a sprite of its own.
std::shared_ptr<engine::Texture> LoadTexture(const std::string& path);
// Starts decoding a picture a later screen shows first, so it is ready when asked for.
void Prefetch(const std::string& path);
// A picture of the path already made (the screen before shows it too): the next Load of the path
// takes it instead of decoding the file again.
void Keep(const std::string& path, std::shared_ptr<engine::Texture> texture);
// Until the texture has its pixels (nothing for one that has them).
void WaitFor(const engine::Texture& texture);
// Until every image under `root` (hidden ones too, but for those loaded on demand: the dialogs
// under a menu) shows its picture's pixels.
void WaitForPictures(engine::SceneObject& root);
// The same, also for hidden images loaded on demand: a dialog about to open, whose parts show
// later without a wait of their own.
void WaitForEveryPicture(engine::SceneObject& root);
// Until every picture asked for so far has its pixels.
void WaitForAll();
// Pictures asked for from now on decode only once one of them is needed (a screen waits for
// it, or it is drawn), then all of them in the background.
void HoldBackUntilNeeded();

} // namespace BackgroundSprites
