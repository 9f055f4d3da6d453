/*
 * Writes the packaged-data root into a fresh stream, so callers' appends follow it.
 */
#include "game/board/AssetManager.h"

#include "engine/assets/PackagedData.h"

std::ostringstream AssetManager::GetPackagedDataBasePath()
{
    std::ostringstream path;
    path << engine::PackagedData::Root();
    return path;
}
