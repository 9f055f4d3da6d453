#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/PackagedData.h"

namespace engine {

// Reads an asset archive from the packaged-data folder as a job of the work queue and opens it
// when asked: the file read is the slow part, the open only checks the directory and
// the manifest. Poll IsDone() once per frame, then TakeArchive().
class AssetArchiveRequest {
public:
    AssetArchiveRequest(WorkQueue& queue, std::string_view path, const AssetLimits& limits = {});

    const std::string& Path() const { return _request.Path(); }
    bool IsDone() const { return _request.IsDone(); }
    void Wait() { _request.Wait(); }
    // The opened archive, once; none with a warning when the file could not be read or
    // is no valid archive, and none before IsDone().
    std::unique_ptr<AssetArchive> TakeArchive();
    void Dispose() { _request.Dispose(); }

private:
    DataRequest _request;
    AssetLimits _limits;
    bool _taken = false;
};

} // namespace engine
