#pragma once

#include "game/board/PlayArea.h"

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"

#include <string>
#include <vector>

class Game;
class PuzzlePiece;
struct RestingPiece;

// Chooses where every piece rests at the start of a play and sends the pieces there: in the
// standard layout a ring around the snap preview, each piece tilted a little, then fitted to the
// play area (whole on the screen and in the safe area, clear of the buttons, none hidden much by
// others; see RestingPlaces). When the screen changes during play (a resized window, a turned
// device) it fits the free pieces to the new view. Its object is the parent of all pieces and
// stands at the world origin.
class PuzzleLayouter : public engine::Component {
public:
    // Reorders `pieces` in place, gives every piece its resting place and tilt, shows it and starts
    // its flight there after `spawnDelay`. Gives the seconds until the last flight ends (0 for none).
    float Initialize(std::vector<PuzzlePiece*>& pieces, float spawnDelay, bool spawnFromTop,
        bool spawnFromCorrectPosition);

    // The second half of Initialize: shows every piece and starts its flight to the resting place
    // and tilt it already has (a resumed game keeps its own).
    float SendToRest(const std::vector<PuzzlePiece*>& pieces, float spawnDelay, bool spawnFromTop,
        bool spawnFromCorrectPosition);

    const engine::AnimationCurve& SpawnAnimationCurve() const { return _spawnAnimationCurve; }
    void SetSpawnAnimationCurve(engine::AnimationCurve curve) { _spawnAnimationCurve = std::move(curve); }

    // The screen bounds last measured, and for which punch (empty before the first ring).
    const std::string& LastPunch() const { return _lastPunch; }
    engine::Vector3 WorldPositionBottomLeft() const { return _worldPositionBottomLeft; }
    engine::Vector3 WorldPositionTopRight() const { return _worldPositionTopRight; }
    // How often the screen bounds have been measured.
    int BoundsMeasurements() const { return _boundsMeasurements; }

    // The play area of the current screen as the main camera shows it (at a layout and a re-fit:
    // the play zoom).
    PlayArea MeasurePlayArea() const;
    // Takes the current screen as the one the pieces lie fitted to (a resumed game keeps the
    // child's arrangement); only a later change of the screen re-fits them.
    void AcceptScreen();

    // Seconds of each flight to the resting place.
    static constexpr float FLIGHT_TIME = 0.5f;
    // Inset of the screen bounds, as a share of the screen's width and height.
    static constexpr float SCREEN_INSET = PlayArea::SCREEN_INSET;

protected:
    void Update() override;

private:
    void SpawnAroundSnapPreview(std::vector<PuzzlePiece*>& pieces);
    void FitRestingPlaces(const std::vector<PuzzlePiece*>& pieces);
    void RefitToScreen(Game& game);
    static RestingPiece AsRestingPiece(const PuzzlePiece& piece, engine::Vector2 position, float rotation, bool movable);

    engine::AnimationCurve _spawnAnimationCurve;
    std::string _lastPunch;
    engine::Vector3 _worldPositionBottomLeft{};
    engine::Vector3 _worldPositionTopRight{};
    int _boundsMeasurements = 0;
    // The screen and safe area the pieces were last fitted to.
    engine::Vector2 _fittedScreen{};
    engine::Rect _fittedSafeArea{};
};
