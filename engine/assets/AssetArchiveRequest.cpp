/*
 * Turns a finished background read into an opened archive, at most once, applying the same limits
 * to the read and to the open.
 */
#include "engine/assets/AssetArchiveRequest.h"

#include "engine/core/Log.h"

namespace engine {

AssetArchiveRequest::AssetArchiveRequest(WorkQueue& queue, std::string_view path, const AssetLimits& limits)
    : _request(queue, path, limits), _limits(limits)
{
}

std::unique_ptr<AssetArchive> AssetArchiveRequest::TakeArchive()
{
    if (!_request.IsDone() || _taken) return nullptr;
    // Set before the outcome is checked, so a failed read warns once and later calls return null
    // silently.
    _taken = true;
    if (!_request.Succeeded()) {
        Log::Warning("AssetArchiveRequest: " + _request.Error());
        return nullptr;
    }
    return AssetArchive::Open(_request.TakeBytes(), _limits, _request.Path());
}

} // namespace engine
