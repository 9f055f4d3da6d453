#pragma once

#include "game/board/PuzzleLayout.h"

#include <string>

// What the next game shows: the punch (cut pattern), the picture edition and the motif within it.
// The menus write it; the zoom table, the loader, the layouter and the stored star read it.
class GameSetup {
public:
    std::string PunchID = "3x2";
    std::string Edition = "Comics";
    std::string Motif = "00000_Mices";

    // The initial piece layout of every game; process-wide, and no screen changes it.
    static inline ::PuzzleLayout PuzzleLayout = ::PuzzleLayout::SpawnAroundSnapPreview;

    // Seconds a piece takes to glide to its place when it snaps.
    static constexpr float MOVE_ANIMATION_TIME = 0.1f;

    // The built-in resource path of the motif picture: "Textures/Motifs_<Edition>/<Motif>".
    std::string GetMotifPath() const;
};
