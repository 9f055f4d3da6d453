#pragma once

#include "tests/support/World.h"
#include "tests/game/gameplay/PlayedSounds.h"

#include "game/app/AudioManager.h"

#include "game/board/Punch.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

#include "engine/assets/ImageData.h"
#include "engine/audio/Mixer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace gameplay_test {

// A play root with a board made by hand: a grid of square pieces, each CELL punch pixels wide at
// one world unit per CELL, standing wherever the test puts them. The picture's centre is the
// world origin, the camera shows ZOOM units above and below it, and fingers are read as touches.
class HandBoard {
public:
    static constexpr float CELL = 100.0f;
    static constexpr float ZOOM = 5.0f;

    explicit HandBoard(int columns, int rows, int screenWidth = 1600, int screenHeight = 1200)
    {
        world.SetScreenSize(screenWidth, screenHeight);
        world.SetDpi(160.0f);
        MouseTouchInputController::SetUseTouchesOverride(true);
        AudioManager::Initialize();
        game = &BuildPlayRoot(world.Scene());
        BuildGameMenuWidgets(world.Scene(), *game->GameMenu);
        game->Initialize();
        Punch& punch = game->Punch;
        punch.PixelsPerUnit = CELL;
        punch.Columns = columns;
        punch.Rows = rows;
        punch.Width = CELL * static_cast<float>(columns);
        punch.Height = CELL * static_cast<float>(rows);
        punch.Initialize();
        game->SetInitialZoom(ZOOM);
        game->SetEndZoom(ZOOM * 0.5f);
        game->Owner().SetActive(true);
        game->GameMenu->SetVisible(true);
        camera = engine::Camera::Main();
        camera->SetOrthographicSize(ZOOM);
        // As at the start of a game: the loader counts on from here.
        game->GameInputController->Reset();

        auto texture = std::make_shared<engine::Texture>("cell", Opaque(static_cast<int>(CELL)));
        sprite = engine::Sprite::WholeTexture("cell", texture, CELL);
        mixer.ClearPlayLog();
    }

    // The effects played since the last call.
    std::vector<std::string> Effects() { return TakeEffects(mixer); }

    // A piece of the cell at (column, row), standing at a local position, built as the loader
    // builds one (renderer, collider, record, shadow, sorting order from the controller).
    PuzzlePiece& AddPiece(int column, int row, engine::Vector3 position, int initialRotation = 0)
    {
        engine::SceneObject& parent = game->PuzzleLayouter->Owner();
        const std::string name = "hand_" + std::to_string(column) + "x" + std::to_string(row);
        engine::SceneObject& object = world.Scene().CreateObject(name, &parent);
        auto& renderer = object.AddComponent<engine::SpriteRenderer>();
        renderer.SetSharedMaterial(game->PuzzlePieceMaterial());
        renderer.SetSprite(sprite);
        object.AddComponent<engine::BoxCollider2D>().FitToSprite();
        auto& piece = object.AddComponent<PuzzlePiece>();
        piece.PuzzlePieceConfig = PuzzlePieceConfig{row, column, static_cast<int>(CELL) * column,
            static_cast<int>(CELL) * row};
        piece.Initialize(game->Punch);
        engine::SceneObject& shadowObject = world.Scene().CreateObject("shadow_" + name, &object);
        auto& shadow = shadowObject.AddComponent<engine::SpriteRenderer>();
        shadow.SetSharedMaterial(game->PuzzlePieceShadowMaterial());
        shadow.SetSprite(sprite);
        piece.SetShadow(&shadow);

        GameInputController& controller = *game->GameInputController;
        controller.SetCurrentSortingOrder(controller.CurrentSortingOrder() + 2);
        piece.SetSortingOrder(controller.CurrentSortingOrder());
        piece.SetPosition(position);
        piece.SetInitialRotation(initialRotation);
        piece.Owner().Transform().SetLocalRotation(static_cast<float>(initialRotation));
        game->PuzzlePieces.push_back(&piece);
        return piece;
    }

    // Every cell of the grid, each piece standing `offset` away from its place.
    void AddAllPieces(engine::Vector3 offset = {0.0f, 0.0f, 0.0f})
    {
        for (int row = 0; row < game->Punch.Rows; ++row) {
            for (int column = 0; column < game->Punch.Columns; ++column) {
                PuzzlePiece& piece = AddPiece(column, row, {});
                piece.SetPosition(piece.GetPunch().GetPieceTargetPosition(piece) + offset);
            }
        }
    }

    // Play running, as at the end of the intro.
    void StartPlay() { game->GameInputController->SetState(GameState::Running); }

    engine::Vector2 Screen(engine::Vector3 worldPosition) const { return camera->WorldToScreenPoint(worldPosition); }
    engine::Vector2 ScreenOf(const PuzzlePiece& piece) const { return Screen(piece.Owner().Transform().Position()); }
    engine::Vector2 TargetScreenOf(const PuzzlePiece& piece) const
    {
        return Screen(piece.GetPunch().GetPieceTargetPosition(piece));
    }
    GameInputController& Controller() const { return *game->GameInputController; }

    test::World world;
    engine::UiSystem& ui = world.Services().Ui();
    engine::Mixer& mixer = world.Services().Mixer();
    Game* game = nullptr;
    engine::Camera* camera = nullptr;
    engine::Sprite sprite;

private:
    static engine::ImageData Opaque(int side)
    {
        engine::ImageData image;
        image.Width = side;
        image.Height = side;
        image.Pixels.assign(static_cast<std::size_t>(side * side * 4), 255);
        return image;
    }
};

} // namespace gameplay_test
