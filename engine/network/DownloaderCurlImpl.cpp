#include "network/DownloaderCurlImpl.h"

#include "network/CurlRunLoop.h"
#include "network/DownloadTask.h"
#include "network/DownloadTaskWrapper.h"
#include "network/DownloaderCurl.h"
#include "storage/FileUtils.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace network {

namespace {
namespace curl_downloader {

constexpr const char* kDefaultSuffix = ".tmp";
constexpr const char* kFileScheme = "file://";

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::int64_t fileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(file);
    return size < 0 ? 0 : size;
}

}  // namespace curl_downloader
}  // namespace

// One running task: its transfer, its record and, for a file task, the file receiving data.
struct DownloaderCurlImpl::SessionTask {
    DownloaderCurlImpl* owner = nullptr;
    CURL* easy = nullptr;
    std::unique_ptr<DownloadTaskWrapper> wrapper;
    bool isFile = false;
    std::FILE* file = nullptr;
    std::string destination;
    std::string temporary;
    std::int64_t resumeOffset = 0;  // bytes already in the temporary file when resumed
    std::string range;              // the range asked for when resuming
    std::int64_t written = 0;       // bytes written by this transfer
    long status = 0;
    bool statusChecked = false;
    bool fileError = false;
    int fileErrno = 0;
    bool headerComplete = false;  // the header of the last answer arrived whole
    char errorText[CURL_ERROR_SIZE] = {0};

    ~SessionTask()
    {
        if (file) std::fclose(file);
    }

    const DownloadTask& task() const { return *wrapper->get(); }

    // Once, at the first byte of the answer's body or at its end when it has none: a resumed
    // task whose server sent the whole file again (any status but 206) starts its temporary
    // file over. False when the file cannot be emptied.
    bool checkStatus()
    {
        if (statusChecked) return true;
        statusChecked = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400 || resumeOffset == 0 || status == 206) return true;
        if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), 0) != 0) {
            fileError = true;
            fileErrno = errno;
            return false;
        }
        std::rewind(file);
        resumeOffset = 0;
        return true;
    }

    // Bytes the server still has to send, plus what an earlier transfer left; -1 when unknown.
    std::int64_t expectedBytes() const
    {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length < 0 ? -1 : resumeOffset + length;
    }

    // A status line starts an answer's header (redirects and interim answers have their own);
    // the empty line ends it.
    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* task = static_cast<SessionTask*>(user);
        const std::string line(data, size * count);
        if (line.compare(0, 5, "HTTP/") == 0) task->headerComplete = false;
        else if (line == "\r\n" || line == "\n") task->headerComplete = true;
        return size * count;
    }

    static size_t onData(char* data, size_t size, size_t count, void* user)
    {
        auto* task = static_cast<SessionTask*>(user);
        const std::size_t length = size * count;
        if (!task->isFile) {
            task->owner->didReceiveData(*task, data, length);
            return length;
        }
        return task->owner->didWriteData(*task, data, length) ? length : 0;
    }
};

DownloaderCurlImpl::DownloaderCurlImpl(DownloaderCurl* outer, const DownloaderHints& hints)
    : _outer(outer),
      _hints(hints),
      _downloadSession(new CurlRunLoop(static_cast<long>(hints.countOfMaxProcessingTasks)))
{
    if (_hints.tempFileNameSuffix.empty()) _hints.tempFileNameSuffix = curl_downloader::kDefaultSuffix;
}

DownloaderCurlImpl::~DownloaderCurlImpl()
{
    _downloadSession.reset();  // frees the transfers before the tasks they write into
    _taskDict.clear();
}

std::string DownloaderCurlImpl::destinationPath(const std::string& storagePath)
{
    using curl_downloader::kFileScheme;
    if (storagePath.compare(0, std::strlen(kFileScheme), kFileScheme) == 0) {
        return storagePath.substr(std::strlen(kFileScheme));
    }
    if (!storagePath.empty() && storagePath[0] == '/') return storagePath;
    std::string root = FileUtils::getInstance()->getWritablePath();
    if (!root.empty() && root.back() != '/') root += '/';
    return root + storagePath;
}

// ---- Creating tasks -----------------------------------------------------------------------------

bool DownloaderCurlImpl::createDataTask(const std::shared_ptr<const DownloadTask>& task)
{
    std::unique_ptr<SessionTask> session(new SessionTask());
    session->wrapper.reset(new DownloadTaskWrapper(task));
    return startTask(std::move(session));
}

bool DownloaderCurlImpl::createFileTask(const std::shared_ptr<const DownloadTask>& task)
{
    std::unique_ptr<SessionTask> session(new SessionTask());
    session->wrapper.reset(new DownloadTaskWrapper(task));
    session->isFile = true;
    session->destination = destinationPath(task->storagePath);
    session->temporary = session->destination + _hints.tempFileNameSuffix;

    // Two transfers writing the same temporary file would interleave their bytes.
    for (const auto& entry : _taskDict) {
        if (entry.second->isFile && entry.second->temporary == session->temporary) {
            reportFinish(*task, DownloaderCurl::ERROR_FILE_OP_FAILED, EBUSY, std::strerror(EBUSY));
            return false;
        }
    }

    // An existing temporary file holds the data of an interrupted download: resume after it.
    const std::string directory = curl_downloader::directoryOf(session->destination);
    if (!directory.empty()) FileUtils::getInstance()->createDirectory(directory);
    const bool resume = curl_downloader::fileExists(session->temporary);
    session->file = std::fopen(session->temporary.c_str(), resume ? "ab" : "wb");
    if (!session->file) {
        const int error = errno;
        reportFinish(*task, DownloaderCurl::ERROR_FILE_OP_FAILED, error, std::strerror(error));
        return false;
    }
    if (resume) session->resumeOffset = curl_downloader::fileSize(session->file);
    return startTask(std::move(session));
}

bool DownloaderCurlImpl::startTask(std::unique_ptr<SessionTask> session)
{
    session->owner = this;
    session->easy = CurlRunLoop::createEasyHandle();
    CURL* easy = session->easy;
    if (!easy) {
        reportFinish(session->task(), DownloaderCurl::ERROR_IMPL_INTERNAL, CURLE_FAILED_INIT,
                     "cannot create a transfer");
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_URL, session->task().requestURL.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, session->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &SessionTask::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, session.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &SessionTask::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, session.get());
    if (session->resumeOffset > 0) {
        // Asked as a plain range, so that a server sending the whole file again is accepted
        // (checkStatus then starts the temporary file over).
        session->range = std::to_string(session->resumeOffset) + "-";
        curl_easy_setopt(easy, CURLOPT_RANGE, session->range.c_str());
    }
    if (_hints.timeoutInSeconds > 0) {
        const long timeout = static_cast<long>(_hints.timeoutInSeconds);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    }
    SessionTask* raw = session.get();
    _taskDict[easy] = std::move(session);
    const bool added = _downloadSession->add(easy, [this, raw](CURLcode result) {
        didComplete(*raw, static_cast<int>(result));
    });
    if (!added) {
        std::unique_ptr<SessionTask> failed = std::move(_taskDict[easy]);
        _taskDict.erase(easy);
        reportFinish(failed->task(), DownloaderCurl::ERROR_IMPL_INTERNAL, CURLE_FAILED_INIT,
                     "cannot start the transfer");
        return false;
    }
    return true;
}

// ---- Running ------------------------------------------------------------------------------------

int DownloaderCurlImpl::runOnce(double maxWaitSeconds)
{
    return _downloadSession->runOnce(maxWaitSeconds);
}

void DownloaderCurlImpl::doDestory()
{
    for (auto& entry : _taskDict) {
        SessionTask& task = *entry.second;
        _downloadSession->cancel(task.easy);
        // The temporary file keeps what arrived, for a later task to resume from.
        if (task.file) {
            std::fclose(task.file);
            task.file = nullptr;
        }
    }
    _taskDict.clear();
    _outer = nullptr;
}

void DownloaderCurlImpl::reportFinish(const DownloadTask& task, int code, int internalCode,
                                      const std::string& text)
{
    if (!_outer || !_outer->onTaskFinish) return;
    std::vector<unsigned char> noData;
    _outer->onTaskFinish(task, code, internalCode, text, noData);
}

void DownloaderCurlImpl::didReceiveData(SessionTask& task, const char* data, std::size_t length)
{
    if (!_outer) return;
    DownloadTaskWrapper& wrapper = *task.wrapper;
    wrapper.addData(data, length);
    if (!_outer->onTaskProgress) return;
    const DownloaderCurl::TransferFunction transfer = [&wrapper](void* buffer, std::int64_t size) {
        return wrapper.transferDataToBuffer(buffer, size);
    };
    _outer->onTaskProgress(task.task(), wrapper.bytesReceived(), wrapper.totalBytesReceived(),
                           task.expectedBytes(), transfer);
}

bool DownloaderCurlImpl::didWriteData(SessionTask& task, const char* data, std::size_t length)
{
    if (!task.checkStatus()) return false;
    if (task.status >= 400) return true;  // an error page is not the file
    if (std::fwrite(data, 1, length, task.file) != length) {
        task.fileError = true;
        task.fileErrno = errno;
        return false;
    }
    task.written += static_cast<std::int64_t>(length);
    if (_outer && _outer->onTaskProgress) {
        _outer->onTaskProgress(task.task(), static_cast<std::int64_t>(length),
                               task.resumeOffset + task.written, task.expectedBytes(), nullptr);
    }
    return true;
}

void DownloaderCurlImpl::didFinishDownloading(SessionTask& task)
{
    const bool closed = std::fclose(task.file) == 0;
    task.file = nullptr;
    if (!closed || std::rename(task.temporary.c_str(), task.destination.c_str()) != 0) {
        const int error = errno;
        reportFinish(task.task(), DownloaderCurl::ERROR_FILE_OP_FAILED, error, std::strerror(error));
        return;
    }
    reportFinish(task.task(), DownloaderCurl::ERROR_NO_ERROR, 0, "");
}

void DownloaderCurlImpl::didComplete(SessionTask& task, int result)
{
    std::unique_ptr<SessionTask> owned = std::move(_taskDict[task.easy]);
    _taskDict.erase(task.easy);
    curl_easy_getinfo(task.easy, CURLINFO_RESPONSE_CODE, &task.status);
    if (result == CURLE_OK && !task.headerComplete) {
        // libcurl takes a connection closed inside the header for the end of the answer.
        result = CURLE_PARTIAL_FILE;
        std::snprintf(task.errorText, sizeof task.errorText, "the answer ended inside its header");
    }
    if (result == CURLE_OK && task.isFile) task.checkStatus();  // an answer with no body

    if (task.file && (task.fileError || result != CURLE_OK)) {
        // What arrived goes to disk before the caller hears of the failure: a retry from the
        // finish callback resumes after all of it.
        std::fclose(task.file);
        task.file = nullptr;
    }

    if (task.fileError) {
        reportFinish(task.task(), DownloaderCurl::ERROR_FILE_OP_FAILED, task.fileErrno,
                     std::strerror(task.fileErrno));
    } else if (result != CURLE_OK) {
        const std::string text = task.errorText[0] ? task.errorText
                                                   : curl_easy_strerror(CURLcode(result));
        reportFinish(task.task(), DownloaderCurl::ERROR_IMPL_INTERNAL, result, text);
    } else if (task.status >= 400) {
        if (task.isFile) {
            std::fclose(task.file);
            task.file = nullptr;
            // A server error (5xx) says nothing against the part an earlier transfer left: it
            // stays for a later resume.
            const bool serverError = task.status >= 500 && task.status < 600;
            if (task.resumeOffset == 0 || !serverError) std::remove(task.temporary.c_str());
        }
        reportFinish(task.task(), DownloaderCurl::ERROR_IMPL_INTERNAL, static_cast<int>(task.status),
                     "HTTP status " + std::to_string(task.status));
    } else if (task.isFile) {
        didFinishDownloading(task);
    } else {
        reportFinish(task.task(), DownloaderCurl::ERROR_NO_ERROR, 0, "");
    }
}

}  // namespace network
}  // namespace engine
