/*
 * Builds the warning here, so the template's header needs no logging include.
 */
#include "game/core/ListUtils.h"

#include "engine/core/Log.h"

#include <string>

namespace Kestrune {

void ListUtils::WarnNegativeLimit(int limit)
{
    engine::Log::Warning("ListUtils: cannot limit a list to " + std::to_string(limit) + " elements");
}

} // namespace Kestrune
