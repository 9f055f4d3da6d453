#pragma once

#include "game/app/SavedGame.h"

#include <optional>
#include <vector>

class Game;
class PuzzlePiece;

// The board of a game in play turned into a saved game and back: every piece's resting place,
// tilt, lock and stacking, the play zoom and the running sorting orders.
namespace GameProgress {

// The game being played, as it would be kept now. A held piece counts as dropped where it is,
// a gliding piece as arrived.
SavedGame Capture(const Game& game, bool pieceMoved);

// True when `saved` describes exactly the pieces of the loaded punch (every grid cell once).
bool Matches(const SavedGame& saved, const std::vector<PuzzlePiece*>& pieces);

// Gives every piece its saved resting place and tilt (kept inside the play area) and locks the
// snapped ones at their place; the layouter then sends them there. The pieces must match.
void ApplyRestingPlaces(const SavedGame& saved, Game& game);

} // namespace GameProgress
