#include "game/core/VectorUtils.h"

// Every operation is constexpr in the header; this unit keeps the header compiled on its own.
