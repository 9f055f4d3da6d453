#pragma once

namespace engine {
class Scene;
class SceneObject;
}
class Game;

// Builds the play root's subtree in code, as a scene editor would have set it: the object "Game"
// (hidden) with the layouter that parents the pieces, the snap preview with its renderer and
// material, the piece and shadow materials, the input controller with its snap particle burst,
// the end-of-game controller and the in-game menu, every reference of the Game set. The main
// camera is used when the scene has one; otherwise one is made beside the root. Game::Initialize
// is left to the application's start-up.
Game& BuildPlayRoot(engine::Scene& scene, engine::SceneObject* parent = nullptr);
