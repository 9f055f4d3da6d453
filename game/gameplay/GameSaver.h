#pragma once

#include "engine/scene/Component.h"

// Keeps the puzzle in play saved, under the play root. A drop or a snap asks for a save; the
// write happens after the frame's drawing, and at most once every MIN_SECONDS_BETWEEN_WRITES,
// so a flurry of drops costs a few writes a second and no frame waits for the disk. Leaving the
// game and the platform's lifecycle events write at once. Only a running game with a change
// since its last write is saved; a finished one forgets its saved state.
class GameSaver : public engine::Component {
public:
    // A piece was dropped or snapped.
    void RequestSave();
    // Writes the running game now if it changed since the last write or a piece is held; true
    // when it wrote.
    bool SaveNow();
    // The game was won: its saved state is deleted and no pending save brings it back.
    void ForgetGame();
    // A new game starts: nothing pending; `pieceMoved` is whether the child has moved a piece
    // of it before (a resumed game).
    void BeginGame(bool pieceMoved);

    bool SavePending() const { return _pending; }
    bool PieceMoved() const { return _pieceMoved; }

    static constexpr double MIN_SECONDS_BETWEEN_WRITES = 0.25;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void AfterFrame();

    bool _pending = false;
    bool _pieceMoved = false;
    // Real time of the last write; a first save is never held back.
    double _lastWrite = -1.0e9;
    int _hookId = -1;
};
