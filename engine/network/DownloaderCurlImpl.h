#pragma once

#include "network/DownloaderHints.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {
namespace network {

class CurlRunLoop;
class DownloaderCurl;
struct DownloadTask;

/// The transfers of a DownloaderCurl: one libcurl transfer per task on a run loop of its own,
/// reported to the downloader's callbacks.
class DownloaderCurlImpl {
public:
    /// Keeps `outer` (not owned) and a copy of `hints`.
    DownloaderCurlImpl(DownloaderCurl* outer, const DownloaderHints& hints);
    /// Frees what is still running, without callbacks.
    ~DownloaderCurlImpl();

    DownloaderCurlImpl(const DownloaderCurlImpl&) = delete;
    DownloaderCurlImpl& operator=(const DownloaderCurlImpl&) = delete;

    /// The hints as stored (an empty suffix already replaced by ".tmp").
    const DownloaderHints& getHints() const { return _hints; }

    /// Starts a transfer into memory; false (after a finish callback) when it cannot start.
    bool createDataTask(const std::shared_ptr<const DownloadTask>& task);
    /// Starts a transfer into the task's temporary file, resuming from it when it exists;
    /// false (after a finish callback) when it cannot start.
    bool createFileTask(const std::shared_ptr<const DownloadTask>& task);

    /// Cancels every task (file tasks keep their partial data in the temporary file) and
    /// forgets the downloader: no callback runs afterwards.
    void doDestory();

    /// Drives the transfers for at most `maxWaitSeconds`; returns the tasks still running.
    int runOnce(double maxWaitSeconds);
    /// Number of running tasks.
    std::size_t getTaskCount() const { return _taskDict.size(); }

    /// Where a file task stores its data: an absolute path as it is, a "file://" URL as its
    /// path, anything else under the writable directory.
    static std::string destinationPath(const std::string& storagePath);

private:
    struct SessionTask;

    bool startTask(std::unique_ptr<SessionTask> task);
    void reportFinish(const DownloadTask& task, int code, int internalCode, const std::string& text);
    void didReceiveData(SessionTask& task, const char* data, std::size_t length);
    bool didWriteData(SessionTask& task, const char* data, std::size_t length);
    void didFinishDownloading(SessionTask& task);
    void didComplete(SessionTask& task, int result);

    DownloaderCurl* _outer;
    DownloaderHints _hints;
    std::unique_ptr<CurlRunLoop> _downloadSession;
    std::map<void*, std::unique_ptr<SessionTask>> _taskDict;  // easy handle -> its task
};

}  // namespace network
}  // namespace engine
