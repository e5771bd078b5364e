#pragma once

#include "network/DownloadTask.h"
#include "network/DownloaderHints.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace network {

class DownloaderCurlImpl;

/// The engine's downloader over libcurl. Data tasks hand their bytes to the progress callback;
/// file tasks write into "storage path + suffix" and rename that file to the storage path when
/// the download is complete, so an interrupted download never leaves a truncated file under the
/// final name and a later task for the same path resumes where it stopped.
///
/// The callbacks run inside `processEvents`, on the thread that calls it (the engine thread,
/// once per frame, in a game). A task whose server answers with a status of 400 or more fails,
/// and so does one whose answer is cut short, in its header as in its body.
class DownloaderCurl {
public:
    /// Error codes given to the finish callback.
    enum ErrorCode {
        ERROR_NO_ERROR = 0,
        ERROR_FILE_OP_FAILED = -2,  ///< internal code: errno
        ERROR_IMPL_INTERNAL = -3,   ///< internal code: libcurl's result, or the HTTP status
    };

    /// Copies whole received chunks into (buffer, length); returns the bytes copied. Empty for
    /// file tasks.
    using TransferFunction = std::function<std::int64_t(void* buffer, std::int64_t length)>;
    /// (task, bytes received now, total bytes received, total bytes expected or -1, transfer).
    using ProgressCallback =
        std::function<void(const DownloadTask& task, std::int64_t bytesReceived,
                           std::int64_t totalBytesReceived, std::int64_t totalBytesExpected,
                           const TransferFunction& transferDataToBuffer)>;
    /// (task, error code, internal error code, error text, data bytes).
    using FinishCallback =
        std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal,
                           const std::string& errorText, std::vector<unsigned char>& data)>;

    /// A downloader running its tasks as `hints` say.
    explicit DownloaderCurl(const DownloaderHints& hints = DownloaderHints());
    /// Cancels the running tasks; file tasks keep their partial data for a later resume. No
    /// callback runs afterwards.
    ~DownloaderCurl();

    DownloaderCurl(const DownloaderCurl&) = delete;
    DownloaderCurl& operator=(const DownloaderCurl&) = delete;

    /// Fetches `url` into memory; null (after a finish callback with -3) when it cannot start.
    std::shared_ptr<const DownloadTask> createDownloadDataTask(const std::string& url,
                                                                const std::string& identifier = "");
    /// Fetches `url` into `storagePath`; null (after a finish callback with -2 or -3) when it
    /// cannot start, and (-2, EBUSY) while another task of this downloader fetches into it.
    std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                                const std::string& storagePath,
                                                                const std::string& identifier = "");

    /// Lets the tasks progress for at most `maxWaitSeconds` and runs the callbacks that are due;
    /// returns the number of tasks still running. Callbacks must not destroy the downloader.
    int processEvents(double maxWaitSeconds);

    ProgressCallback onTaskProgress;
    FinishCallback onTaskFinish;

private:
    std::unique_ptr<DownloaderCurlImpl> _impl;
};

}  // namespace network
}  // namespace engine
