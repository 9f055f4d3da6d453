/*
 * Assembles the play screen's object tree under one root and wires it together. BuildPlayRoot
 * first makes sure the scene has a camera, then creates the layouter, table, snap preview, input,
 * game mode controller and menu beneath the root. Last it gives the Game component its references
 * to them and the two materials for pieces and shadows, and hides the root.
 */
#include "game/scenes/PlayRootBuilder.h"

#include "game/board/PuzzleLayouter.h"
#include "game/board/SnapPreview.h"
#include "game/core/BackgroundSprites.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameModeController.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/gameplay/GameSaver.h"
#include "game/gameplay/PlayTable.h"

#include "engine/core/Log.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/AnimationCurve.h"

#include <memory>

namespace {

// The camera looks at the board's origin from in front of the pieces (which lie at z = 0).
constexpr engine::Vector3 CAMERA_POSITION{0.0f, 0.0f, -10.0f};
// Behind the table picture, its own mean colour: where the picture is missing the table still
// has its colour.
constexpr engine::Color TABLE_COLOR{0.965f, 0.788f, 0.820f, 1.0f};
// The preview lies under every piece and shadow.
constexpr int SNAP_PREVIEW_SORTING_ORDER = -10;

// Returns the scene's main camera, or makes one when Camera::Main() gives null. A camera found
// this way is left as it is: position and background colour are set only on a new one.
engine::Camera& MainCamera(engine::Scene& scene)
{
    if (engine::Camera* camera = engine::Camera::Main()) return *camera;
    engine::SceneObject& object = scene.CreateObject("Main Camera");
    object.Transform().SetPosition(CAMERA_POSITION);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetBackgroundColor(TABLE_COLOR);
    return camera;
}

} // namespace

Game& BuildPlayRoot(engine::Scene& scene, engine::SceneObject* parent)
{
    // Called for its effect alone, the result is not needed. A new camera is created outside the
    // root, so hiding the root below does not switch it off.
    MainCamera(scene);

    engine::SceneObject& root = scene.CreateObject("Game", parent);
    auto& game = root.AddComponent<Game>();
    auto& saver = root.AddComponent<GameSaver>();

    engine::SceneObject& layouterObject = scene.CreateObject("PuzzleLayouter", &root);
    auto& layouter = layouterObject.AddComponent<PuzzleLayouter>();
    // The flights leave gently and settle softly on their resting places.
    layouter.SetSpawnAnimationCurve(engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));

    // The table under everything of the board.
    engine::SceneObject& tableObject = scene.CreateObject("PlayTable", &root);
    auto& tableRenderer = tableObject.AddComponent<engine::SpriteRenderer>();
    // Decoded in the background like the play screen's other pictures, which it waits for.
    std::optional<engine::Sprite> tableSprite = BackgroundSprites::Load("UI/play_table");
    // Tested before the move on the next line, after which the optional should no longer be read.
    // A missing picture is not fatal: the camera's background shows instead, which is TABLE_COLOR
    // if MainCamera made the camera.
    if (!tableSprite) engine::Log::Warning("PlayRootBuilder: missing sprite UI/play_table; the table is a flat colour");
    tableRenderer.SetSprite(std::move(tableSprite));
    tableRenderer.SetSortingOrder(PlayTable::SORTING_ORDER);
    tableObject.AddComponent<PlayTable>();

    engine::SceneObject& previewObject = scene.CreateObject("SnapPreview", &root);
    auto& previewRenderer = previewObject.AddComponent<engine::SpriteRenderer>();
    previewRenderer.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::PREVIEW));
    previewRenderer.SetSortingOrder(SNAP_PREVIEW_SORTING_ORDER);
    auto& preview = previewObject.AddComponent<SnapPreview>();
    // Hidden on its own account, so showing the root later does not bring up the preview with it.
    previewObject.SetActive(false);

    engine::SceneObject& inputObject = scene.CreateObject("GameInputController", &root);
    auto& input = inputObject.AddComponent<GameInputController>();
    // Placed under the input object, so the particles are shown and hidden together with the
    // controller that refers to them.
    engine::SceneObject& particlesObject = scene.CreateObject("GameParticleSystem", &inputObject);
    auto& particles = particlesObject.AddComponent<GameParticleSystem>();
    input.SetParticleSystem(&particles);

    engine::SceneObject& modeObject = scene.CreateObject("GameModeController", &root);
    auto& mode = modeObject.AddComponent<GameModeController>();

    engine::SceneObject& menuObject = scene.CreateObject("GameMenu", &root);
    auto& menu = menuObject.AddComponent<GameMenu>();
    BuildGameMenuWidgets(scene, menu);

    // One material for pieces and a separate one for shadows, each with its own shader. Both are
    // moved into the Game below, so the local pointers must not be used after that.
    auto pieceMaterial = std::make_shared<engine::Material>(engine::shaders::PIECE);
    pieceMaterial->SetName("PuzzlePiece");
    auto shadowMaterial = std::make_shared<engine::Material>(engine::shaders::SHADOW);
    shadowMaterial->SetName("PuzzlePieceShadow");

    // The references are set once all the components exist; a new child that the Game needs has to
    // be added here as well.
    game.GameInputController = &input;
    game.PuzzleLayouter = &layouter;
    game.GameModeController = &mode;
    game.GameMenu = &menu;
    game.SnapPreview = &preview;
    game.GameSaver = &saver;
    game.SetPuzzlePieceMaterial(std::move(pieceMaterial));
    game.SetPuzzlePieceShadowMaterial(std::move(shadowMaterial));

    // Hides the whole subtree at once, after everything in it has been built and connected.
    root.SetActive(false);
    return game;
}
