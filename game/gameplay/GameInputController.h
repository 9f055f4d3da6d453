#pragma once

#include "game/gameplay/GameState.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
}
class GameInput;
class GameParticleSystem;

// The input controller of play, under the play root: its phase of play, the running sorting
// orders handed to loose and snapped pieces, and the idle time that calls for the dragging hint.
// Every frame while Running it gives each finger down its own GameInput and runs them.
class GameInputController : public engine::Component {
public:
    GameInputController();
    ~GameInputController() override;

    GameState State() const { return _state; }
    void SetState(GameState state) { _state = state; }
    // The order most recently handed to a loose piece.
    int CurrentSortingOrder() const { return _currentSortingOrder; }
    void SetCurrentSortingOrder(int order) { _currentSortingOrder = order; }
    // The order most recently handed to a snapped piece; 1 until the first snap after a reset.
    int CurrentSnappedSortingOrder() const { return _currentSnappedSortingOrder; }
    void SetCurrentSnappedSortingOrder(int order) { _currentSnappedSortingOrder = order; }
    // Seconds in which no piece has been held, counted only until the first snap.
    float IdleTime() const { return _idleTime; }
    void SetIdleTime(float seconds) { _idleTime = seconds; }

    // Whether the dragging hint may be shown at all; a resumed game in which the child has moved
    // a piece before shows none.
    bool DraggingHintAllowed() const { return _draggingHintAllowed; }
    void SetDraggingHintAllowed(bool allowed) { _draggingHintAllowed = allowed; }

    // Both orders to 1, the idle time to 0, the hint allowed, every finger input forgotten; the
    // pieces those inputs held are left as they are.
    void Reset();

    // The main orthographic camera of the scene.
    engine::Camera* MainCamera() const;
    GameParticleSystem* ParticleSystem() const;
    // Set when the play root is assembled.
    void SetParticleSystem(GameParticleSystem* particleSystem);

    // The live finger inputs (between frames only those holding a piece).
    const std::vector<std::unique_ptr<GameInput>>& GameInputs() const { return _gameInputs; }

    // Idle seconds before the dragging hint is asked for.
    static constexpr float HINT_IDLE_TIME = 5.0f;

protected:
    void Update() override;

private:
    void ServeFingers();
    void CountIdleTime();

    engine::Ref<GameParticleSystem> _particleSystem;
    std::vector<std::unique_ptr<GameInput>> _gameInputs;
    GameState _state = GameState::Initializing;
    int _currentSortingOrder = 0;
    int _currentSnappedSortingOrder = 0;
    float _idleTime = 0.0f;
    bool _draggingHintAllowed = true;
    // Scratch lists reused every frame: the new inputs, and the inputs run this frame.
    std::vector<std::unique_ptr<GameInput>> _newInputs;
    std::vector<GameInput*> _running;
    // Inputs forgotten by a Reset during the walk, freed when it ends.
    std::vector<std::unique_ptr<GameInput>> _retired;
    bool _walking = false;
};
