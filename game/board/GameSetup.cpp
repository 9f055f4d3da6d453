/*
 * Joins edition and motif into a resource path; the defaults give
 * "Textures/Motifs_Comics/00000_Mices".
 */
#include "game/board/GameSetup.h"

std::string GameSetup::GetMotifPath() const { return "Textures/Motifs_" + Edition + "/" + Motif; }
