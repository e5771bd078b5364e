#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace engine {
namespace network {

struct DownloadTask;

/// The downloader's record of one running task: the task and the data chunks received but not
/// yet taken by the caller.
class DownloadTaskWrapper {
public:
    /// A record of `task` with no data.
    explicit DownloadTaskWrapper(std::shared_ptr<const DownloadTask> task);

    /// The task.
    const std::shared_ptr<const DownloadTask>& get() const { return _task; }

    /// Keeps a copy of a received chunk; counts it in both byte counters.
    void addData(const char* data, std::size_t length);
    /// Copies whole chunks, oldest first, while the next one fits into what is left of
    /// `buffer` (`length` bytes), drops them and returns the bytes copied. Total bytes
    /// received is never reduced.
    std::int64_t transferDataToBuffer(void* buffer, std::int64_t length);

    /// Bytes held and not yet transferred.
    std::int64_t bytesReceived() const { return _bytesReceived; }
    void setBytesReceived(std::int64_t bytes) { _bytesReceived = bytes; }
    /// Bytes received since the task began.
    std::int64_t totalBytesReceived() const { return _totalBytesReceived; }
    void setTotalBytesReceived(std::int64_t bytes) { _totalBytesReceived = bytes; }

private:
    std::shared_ptr<const DownloadTask> _task;
    std::deque<std::vector<char>> _dataArray;
    std::int64_t _bytesReceived = 0;
    std::int64_t _totalBytesReceived = 0;
};

}  // namespace network
}  // namespace engine
