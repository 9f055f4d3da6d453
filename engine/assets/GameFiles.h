#pragma once

#include <memory>

namespace engine {

class IFileSystem;

// The file system every read of game data goes through (resources, packaged data, records,
// fonts): the local disk unless the application or a test sets another one.
class GameFiles {
public:
    // Shared, so a background read keeps the one it started with.
    static std::shared_ptr<const IFileSystem> Get();
    // Null puts the disk back.
    static void Set(std::shared_ptr<const IFileSystem> files);
};

} // namespace engine
