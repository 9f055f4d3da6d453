#pragma once

#include "game/gameplay/BoardPicture.h"
#include "game/menus/InteractionSpacer.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <cstdint>
#include <vector>

class PuzzlePiece;

// The end-of-game controller, under the play root: watches the board every frame while the child
// plays, and once every piece has snapped stops input, plays the win jingle, stores the star and
// runs the celebration, in which the pieces pulse one after the other along a spiral over the
// grid while the camera closes in; then the big star grows over the finished picture and flies
// to the restart button, which is shown as it lands.
class GameModeController : public engine::Component {
public:
    // One step on the punch grid.
    struct Direction {
        std::int32_t X = 0;
        std::int32_t Y = 0;
        Direction() = default;
        Direction(std::int32_t x, std::int32_t y) : X(x), Y(y) {}
        bool operator==(const Direction&) const = default;
    };

    // Pulse time and scale of the celebration for a punch of that many pieces.
    struct PulseTiming {
        float Time = 0.2f;
        float Scale = 1.25f;
    };
    static PulseTiming GetPulseTiming(int numberOfPieces);

    // The grid cells in spiral order: up column 0 from the last row, along row 0, down the last
    // column, back along the last row, and so on inwards. A single cell gives none.
    static std::vector<Direction> GetSpiralCells(int columns, int rows);
    // The registered pieces of the loaded punch in spiral order; stops at a cell without a piece.
    std::vector<PuzzlePiece*> GetPuzzlePiecesInSpiralOrder() const;
    // Starts the pulse of every piece, in list order, and gives the seconds until the last pulse
    // has ended: (number of pieces + 1) times the pulse time.
    float AnimatePuzzlePices(const std::vector<PuzzlePiece*>& puzzlePieces);
    // Where a piece standing at `position` (its centre, relative to the picture's centre) stands
    // at the height of its pulse: out from the centre by the fraction t of its distance (the pull
    // at most `pullLimit` each way), then drawn back so that the piece, swollen by `scale` about
    // its centre, stays inside the picture's frame. A piece too wide or tall for that keeps its
    // place on that axis. Half sizes in world units, like the position.
    static engine::Vector2 PulsePeak(engine::Vector2 position, engine::Vector2 pullLimit,
        engine::Vector2 pieceHalfSize, engine::Vector2 pictureHalfSize, float t, float scale);

    // Seconds from the end of the game to the pulses, and from the finished look to the restart
    // button.
    static constexpr float CELEBRATION_DELAY = 0.1f;
    static constexpr float RESTART_BUTTON_DELAY = 0.7f;
    static constexpr float FINISHED_LOOK_TIME = 1.0f;

protected:
    void Update() override;
    void OnDisable() override;

private:
    // The finished board drawn once while the camera closes in (see BoardPicture): begun with
    // the preview and every piece in it, ended when the pulses end or the game goes.
    void BeginBoardPicture();
    void EndBoardPicture();
    BoardPicture _boardPicture;

    bool IsGameFinished() const;
    void EndOfGame();
    // The celebration; `celebration` blocks the interface until the pieces look finished, and
    // lets go however the routine ends.
    static engine::Routine EndOfGameSequence(engine::Ref<GameModeController> self, InteractionSpacer::Hold celebration);
};
