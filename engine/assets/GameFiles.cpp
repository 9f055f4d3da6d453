#include "engine/assets/GameFiles.h"

#include "engine/assets/DiskFileSystem.h"

#include <mutex>

namespace engine {

namespace {

struct GameFilesState {
    std::mutex lock; // background reads ask for it while the main thread may set it
    std::shared_ptr<const IFileSystem> files = std::make_shared<DiskFileSystem>();
};

GameFilesState& State()
{
    static GameFilesState state;
    return state;
}

} // namespace

std::shared_ptr<const IFileSystem> GameFiles::Get()
{
    std::lock_guard guard(State().lock);
    return State().files;
}

void GameFiles::Set(std::shared_ptr<const IFileSystem> files)
{
    std::lock_guard guard(State().lock);
    State().files = files ? std::move(files) : std::make_shared<DiskFileSystem>();
}

} // namespace engine
