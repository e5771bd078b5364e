/*
 * Public face of the libcurl downloader: it builds the task records and forwards the work to
 * DownloaderCurlImpl. A task reaches the caller only if the implementation accepts it, and
 * processEvents passes the caller's wait limit on to the implementation's runOnce.
 */
#include "network/DownloaderCurl.h"

#include "network/DownloaderCurlImpl.h"

#include <utility>

namespace engine {
namespace network {

namespace {
namespace curl_downloader_outer {

// Fills the record while it is still mutable; the create methods then hold and share it as const,
// so its fields are settled before the implementation sees it.
std::shared_ptr<DownloadTask> makeTask(const std::string& url, const std::string& storagePath,
                                       const std::string& identifier)
{
    auto task = std::make_shared<DownloadTask>();
    task->identifier = identifier;
    task->requestURL = url;
    task->storagePath = storagePath;
    return task;
}

}  // namespace curl_downloader_outer
}  // namespace

DownloaderCurl::DownloaderCurl(const DownloaderHints& hints)
    : _impl(new DownloaderCurlImpl(this, hints))
{
}

DownloaderCurl::~DownloaderCurl() { _impl->doDestory(); }

std::shared_ptr<const DownloadTask> DownloaderCurl::createDownloadDataTask(
    const std::string& url, const std::string& identifier)
{
    std::shared_ptr<const DownloadTask> task = curl_downloader_outer::makeTask(url, "", identifier);
    // A refused task comes back as null, and the reference held here is dropped on return.
    return _impl->createDataTask(task) ? task : nullptr;
}

std::shared_ptr<const DownloadTask> DownloaderCurl::createDownloadFileTask(
    const std::string& url, const std::string& storagePath, const std::string& identifier)
{
    std::shared_ptr<const DownloadTask> task =
        curl_downloader_outer::makeTask(url, storagePath, identifier);
    return _impl->createFileTask(task) ? task : nullptr;
}

int DownloaderCurl::processEvents(double maxWaitSeconds) { return _impl->runOnce(maxWaitSeconds); }

}  // namespace network
}  // namespace engine
