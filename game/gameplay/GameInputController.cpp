#include "game/gameplay/GameInputController.h"

#include "engine/render/SpriteRenderer.h"
#include "game/board/PuzzlePiece.h"
#include "game/core/RandomHelper.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/gameplay/MouseTouchInputController.h"

#include "engine/render/Camera.h"
#include "engine/time/Clock.h"

#include <algorithm>

GameInputController::GameInputController() = default;
GameInputController::~GameInputController() = default;

void GameInputController::Reset()
{
    _idleTime = 0.0f;
    _draggingHintAllowed = true;
    _currentSortingOrder = 1;
    _currentSnappedSortingOrder = 1;
    // Inputs being run this frame stay alive until the walk over them ends.
    if (_walking) {
        for (auto& input : _gameInputs) _retired.push_back(std::move(input));
    }
    _gameInputs.clear();
}

GameParticleSystem* GameInputController::ParticleSystem() const { return _particleSystem.Get(); }

void GameInputController::SetParticleSystem(GameParticleSystem* particleSystem) { _particleSystem = particleSystem; }

engine::Camera* GameInputController::MainCamera() const { return engine::Camera::Main(); }

void GameInputController::Update()
{
    if (_state != GameState::Running) return;
    ServeFingers();
    CountIdleTime();
}

void GameInputController::ServeFingers()
{
    const MouseTouchInputs& samples = MouseTouchInputController::GetInputs(GetInput());
    for (auto& input : _gameInputs) input->TouchInput.reset();
    // A finger lifted in this frame may have moved in it too: its piece goes there first.
    for (const MouseTouchInput& lift : MouseTouchInputController::GetLiftedInputs(GetInput())) {
        for (auto& input : _gameInputs) {
            const PuzzlePiece* piece = input->CurrentPiece();
            if (piece && piece->CurrentFinger == lift.FingerID) input->ApplyLift(lift);
        }
    }

    // A finger that holds a piece keeps its input; every other finger down gets a new one, which
    // tries a pick-up under it in this same frame.
    _newInputs.clear();
    for (const MouseTouchInput& sample : samples) {
        GameInput* owner = nullptr;
        for (auto& input : _gameInputs) {
            const PuzzlePiece* piece = input->CurrentPiece();
            if (piece && piece->CurrentFinger == sample.FingerID) {
                owner = input.get();
                break;
            }
        }
        if (owner) {
            owner->TouchInput = sample;
        } else {
            auto input = std::make_unique<GameInput>(*this);
            input->TouchInput = sample;
            _newInputs.push_back(std::move(input));
        }
    }
    for (auto& input : _newInputs) _gameInputs.push_back(std::move(input));
    _newInputs.clear();

    _running.clear();
    for (auto& input : _gameInputs) _running.push_back(input.get());
    _walking = true;
    for (GameInput* input : _running) input->Update();
    _walking = false;
    std::erase_if(_gameInputs, [](const std::unique_ptr<GameInput>& input) {
        return input->State == GameInputState::Finished;
    });
    _running.clear();
    _retired.clear();
}

void GameInputController::CountIdleTime()
{
    // Only until the first snap: the counter of snapped orders stays 1 until then.
    if (!_draggingHintAllowed || !_gameInputs.empty() || _currentSnappedSortingOrder != 1) return;
    _idleTime += Time().DeltaTime();
    if (_idleTime <= HINT_IDLE_TIME) return;
    _idleTime = 0.0f;

    Game* game = Game::Instance();
    GameMenu* menu = game ? game->GameMenu.Get() : nullptr;
    if (!menu) return;
    std::vector<PuzzlePiece*> free;
    for (PuzzlePiece* piece : game->PuzzlePieces) {
        if (piece && piece->IsPickupEnabled()) free.push_back(piece);
    }
    // A board with nothing left to pick up has nothing to show.
    if (free.empty()) return;
    menu->ShowPuzzlePieceDraggingHint(*Orvendale::RandomHelper::GetRandomElement(free));
}
