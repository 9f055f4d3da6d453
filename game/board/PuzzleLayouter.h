#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"

#include <string>
#include <vector>

class PuzzlePiece;

// Chooses where every piece rests at the start of a play and sends the pieces there: in the
// standard layout a ring around the snap preview, each piece tilted a little, inside the visible
// screen. Its object is the parent of all pieces and stands at the world origin.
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

    // Seconds of each flight to the resting place.
    static constexpr float FLIGHT_TIME = 0.5f;
    // Inset of the screen bounds, as a share of the screen's width and height.
    static constexpr float SCREEN_INSET = 0.02f;

private:
    void SpawnAroundSnapPreview(std::vector<PuzzlePiece*>& pieces);

    engine::AnimationCurve _spawnAnimationCurve;
    std::string _lastPunch;
    engine::Vector3 _worldPositionBottomLeft{};
    engine::Vector3 _worldPositionTopRight{};
    int _boundsMeasurements = 0;
};
