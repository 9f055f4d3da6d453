#include "engine/assets/PackagedData.h"

#include <filesystem>

#include "engine/assets/Resources.h"

namespace engine {

namespace {

std::string& RootFolder()
{
    static std::string root;
    return root;
}

const std::vector<std::uint8_t>& NoBytes()
{
    static const std::vector<std::uint8_t> none;
    return none;
}

const std::string& NoError()
{
    static const std::string none;
    return none;
}

} // namespace

void PackagedData::SetRoot(std::string folder) { RootFolder() = std::move(folder); }
const std::string& PackagedData::Root() { return RootFolder(); }
void PackagedData::Reset() { RootFolder().clear(); }

std::string PackagedData::Resolve(std::string_view path)
{
    const std::filesystem::path p{std::string(path)};
    if (p.is_absolute() || RootFolder().empty()) return std::string(path);
    return (std::filesystem::path(RootFolder()) / p).string();
}

DataRequest::DataRequest(WorkQueue& queue, std::string_view path, const AssetLimits& limits)
    : _path(PackagedData::Resolve(path)), _queue(queue)
{
    const std::uint64_t maxBytes = limits.MaxFileBytes;
    // Done only once the frame loop hears of it (at the start of the frame after the read), never
    // in the middle of the frame that asked: a load takes the same frames however fast the disk.
    _job = _queue.Submit([this, maxBytes] { Run(maxBytes); }, [this] { _done.store(true, std::memory_order_release); });
}

DataRequest::~DataRequest() { Dispose(); }

void DataRequest::Run(std::uint64_t maxBytes)
{
    std::string why;
    auto bytes = ReadWholeFile(_path, maxBytes, &why);
    if (bytes) {
        _bytes = std::move(*bytes);
    } else {
        _error = "DataRequest: could not read '" + _path + "': " + why;
    }
}

void DataRequest::Wait() { _queue.Wait(_job); }

const std::vector<std::uint8_t>& DataRequest::Bytes() const { return IsDone() ? _bytes : NoBytes(); }

std::vector<std::uint8_t> DataRequest::TakeBytes()
{
    if (!IsDone()) return {};
    return std::move(_bytes);
}

const std::string& DataRequest::Error() const { return IsDone() ? _error : NoError(); }

void DataRequest::Dispose()
{
    _queue.Cancel(_job);
    std::vector<std::uint8_t>().swap(_bytes);
}

} // namespace engine
