/*
 * Queues received chunks for one task until the caller drains them. addData raises both counters,
 * while transferDataToBuffer lowers only the count of bytes still held.
 */
#include "network/DownloadTaskWrapper.h"

#include "network/DownloadTask.h"

#include <cstring>
#include <utility>

namespace engine {
namespace network {

DownloadTaskWrapper::DownloadTaskWrapper(std::shared_ptr<const DownloadTask> task)
    : _task(std::move(task))
{
}

void DownloadTaskWrapper::addData(const char* data, std::size_t length)
{
    _dataArray.emplace_back(data, data + length);
    _bytesReceived += static_cast<std::int64_t>(length);
    _totalBytesReceived += static_cast<std::int64_t>(length);
}

std::int64_t DownloadTaskWrapper::transferDataToBuffer(void* buffer, std::int64_t length)
{
    auto* out = static_cast<char*>(buffer);
    std::int64_t copied = 0;
    while (!_dataArray.empty()) {
        const std::vector<char>& chunk = _dataArray.front();
        const auto size = static_cast<std::int64_t>(chunk.size());
        // Chunks are never split. With chunks of 4 and 6 bytes and a length of 8, the first is
        // copied, 4 is returned and 6 bytes stay held; an oldest chunk larger than length gives 0.
        if (size > length - copied) break;
        if (size > 0) std::memcpy(out + copied, chunk.data(), chunk.size());
        copied += size;
        _dataArray.pop_front();
    }
    _bytesReceived -= copied;
    return copied;
}

}  // namespace network
}  // namespace engine
