#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLimits.h"
#include "engine/core/WorkQueue.h"

namespace engine {

// Where the read-only packaged-data folder lies. The application sets it at start-up
// from the data folder; code builds file locations by appending to Root().
class PackagedData {
public:
    static void SetRoot(std::string folder);
    static const std::string& Root();
    // Root() joined with a relative path; a path that is already absolute stays as it is.
    static std::string Resolve(std::string_view path);
    static void Reset();
};

// Reads one file of the packaged-data folder as a job of the engine's work queue, so the
// frame loop never waits for the disk. Poll IsDone() once per frame (it turns true at the start
// of the frame after the read has ended, or in Wait()); afterwards Bytes() holds
// the content, or Error() says why there is none. The owner reads the results only after
// IsDone() is true, so it needs no locks. Dispose() (or the destructor) drops a read that has
// not started, waits for one that has, and drops the bytes; the queue must outlive the request.
class DataRequest {
public:
    // `path` is relative to the packaged-data folder or absolute.
    DataRequest(WorkQueue& queue, std::string_view path, const AssetLimits& limits = {});
    ~DataRequest();
    DataRequest(const DataRequest&) = delete;
    DataRequest& operator=(const DataRequest&) = delete;

    const std::string& Path() const { return _path; }
    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    // Blocks until the read has ended (tests, tools); on a main-thread queue it reads now.
    void Wait();
    bool Succeeded() const { return IsDone() && _error.empty(); }
    // Valid once IsDone(); empty before. Moving them out with TakeBytes() is allowed.
    const std::vector<std::uint8_t>& Bytes() const;
    std::vector<std::uint8_t> TakeBytes();
    // Empty on success; "DataRequest: ..." naming the file otherwise.
    const std::string& Error() const;
    void Dispose();

private:
    void Run(std::uint64_t maxBytes);

    std::string _path;
    std::vector<std::uint8_t> _bytes;
    std::string _error;
    std::atomic<bool> _done{false};
    WorkQueue& _queue;
    WorkQueue::JobId _job = 0;
};

} // namespace engine
