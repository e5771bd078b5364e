#pragma once

#include <memory>
#include <string>

namespace engine {
namespace network {

/// The platform's part of a download task.
class IDownloadTask {
public:
    virtual ~IDownloadTask() = default;
};

/// One download: what to fetch and, for a file task, where to store it.
struct DownloadTask {
    /// The caller's name for the task.
    std::string identifier;
    /// The URL to fetch (http:// or https://).
    std::string requestURL;
    /// The file that receives the data: an absolute path, a "file://" URL, or a path relative to
    /// the writable directory. Empty for a data task.
    std::string storagePath;
    /// The platform's part (owned; may be null).
    std::unique_ptr<IDownloadTask> _coTask;
};

}  // namespace network
}  // namespace engine
