#pragma once

#include "game/gameplay/GameInputState.h"
#include "game/gameplay/MouseTouchInput.h"

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

#include <optional>

namespace engine {
class Camera;
}
class GameInputController;
class PuzzlePiece;

// One finger that is down, and the drag it makes: on its first frame it tries to pick up the
// topmost free piece under the finger; while the finger stays down the piece follows it within
// the view; when the finger is gone the piece is dropped, where it either snaps home or stays.
// Owned by the input controller, which feeds it its finger's sample every frame.
class GameInput {
public:
    explicit GameInput(GameInputController& controller) : _controller(&controller) {}

    // This finger's sample in the current frame; none when the finger was not found.
    std::optional<MouseTouchInput> TouchInput;
    GameInputState State = GameInputState::Initialized;

    PuzzlePiece* CurrentPiece() const { return _currentPiece.Get(); }
    // The controller of the play that created this input.
    GameInputController& Controller() const { return *_controller; }
    engine::Vector3 DragOffset() const { return _dragOffset; }

    // One step of the finger's state machine.
    void Update();
    // Moves the held piece to where its finger left the screen, before the drop is judged, so a
    // quick flick lands where it was let go rather than where the previous frame left it.
    void ApplyLift(const MouseTouchInput& lift);

    // The offset in world units from the centre of piece2 to the centre of piece1.
    static engine::Vector2 CalculateSceneOffset(const PuzzlePiece& piece1, const PuzzlePiece& piece2);

    // The position nearest to `position` (world units) that keeps at least half the piece inside
    // the camera's view at the play zoom, with the piece's centre inside the safe area.
    static engine::Vector2 KeepInPlayArea(
        const PuzzlePiece& piece, engine::Vector2 position, float playZoom, const engine::Camera& camera);

    // Seconds of the colour change of a piece picked up or dropped.
    static constexpr float RENDER_STATE_TIME = 0.3f;
    // Added to a held piece's order so it lies above every loose and snapped piece.
    static constexpr int HELD_SORTING_ORDER_OFFSET = 2000;
    static constexpr const char* DRAG_SOUND = "kids_drag";
    static constexpr const char* SNAP_SOUND = "kids_snap";
    static constexpr const char* DROP_SOUND = "kids_drop";

private:
    void UpdatePickUp();
    void UpdateDrag(const MouseTouchInput& sample);
    void UpdateDrop();
    // The piece picked up under a screen position in pixels, or nullptr.
    PuzzlePiece* PickUpPiece(engine::Vector2 position);
    // The preferred of two candidates: the one drawn on top, the first on a tie.
    static PuzzlePiece* SelectPiece(PuzzlePiece* piece1, PuzzlePiece* piece2);

    engine::Ref<PuzzlePiece> _currentPiece;
    engine::Vector3 _dragOffset{};
    GameInputController* _controller;
};
