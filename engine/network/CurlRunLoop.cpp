/*
 * Drives transfers on the calling thread through one libcurl multi handle. A handle accepted by
 * add is owned here and stays in _transfers with its completion until it ends, is cancelled or the
 * loop is destroyed. runOnce lets libcurl work, hands over the transfers added meanwhile, then
 * reports the finished ones. Completions therefore run outside curl_multi_perform and may add or
 * cancel transfers.
 */
#include "network/CurlRunLoop.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace network {

namespace {
namespace curl_run_loop {

constexpr long kMaxRedirects = 10;

void initialiseLibraryOnce()
{
    // Both the constructor and the static createEasyHandle come through here, since either may be
    // the first to use libcurl.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace curl_run_loop
}  // namespace

CurlRunLoop::CurlRunLoop(long maxConnections)
{
    curl_run_loop::initialiseLibraryOnce();
    _multi = curl_multi_init();
    if (_multi && maxConnections > 0) {
        curl_multi_setopt(_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, maxConnections);
    }
}

CurlRunLoop::~CurlRunLoop()
{
    // Waiting handles are in _transfers too, so this loop frees each handle exactly once. The
    // multi handle goes last, after its easy handles have left it.
    for (auto& transfer : _transfers) {
        if (_multi) curl_multi_remove_handle(_multi, transfer.first);
        curl_easy_cleanup(transfer.first);
    }
    if (_multi) curl_multi_cleanup(_multi);
}

CURL* CurlRunLoop::createEasyHandle()
{
    curl_run_loop::initialiseLibraryOnce();
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, curl_run_loop::kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    return easy;
}

bool CurlRunLoop::add(CURL* easy, Completion completion)
{
    if (!easy) return false;
    if (_multi && _performing) {
        // libcurl refuses a handle from inside its own callbacks: it joins after the call.
        _waiting.push_back(easy);
        _transfers[easy] = std::move(completion);
        return true;
    }
    // On this path the handle is freed and the completion dropped uncalled, so the false result is
    // the caller's only notice.
    if (!_multi || curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return false;
    }
    _transfers[easy] = std::move(completion);
    return true;
}

void CurlRunLoop::cancel(CURL* easy)
{
    auto found = _transfers.find(easy);
    if (found == _transfers.end()) return;
    _transfers.erase(found);
    // A cancelled handle left in the queue would reach addWaitingTransfers after being freed, with
    // no entry in _transfers to find.
    _waiting.erase(std::remove(_waiting.begin(), _waiting.end(), easy), _waiting.end());
    curl_multi_remove_handle(_multi, easy);
    curl_easy_cleanup(easy);
}

int CurlRunLoop::runOnce(double maxWaitSeconds)
{
    if (!_multi || _transfers.empty()) return 0;
    perform();
    completeFinishedTransfers();
    if (!_transfers.empty() && maxWaitSeconds > 0) {
        // The wait is cut to whole milliseconds: 0.25 gives 250, and anything below 0.001 gives 0,
        // a poll that does not block.
        curl_multi_poll(_multi, nullptr, 0, static_cast<int>(maxWaitSeconds * 1000.0), nullptr);
        perform();
        completeFinishedTransfers();
    }
    return getTransferCount();
}

void CurlRunLoop::perform()
{
    int running = 0;
    _performing = true;
    curl_multi_perform(_multi, &running);
    // Cleared before the waiting transfers join, so an add made by a completion there goes
    // straight to libcurl.
    _performing = false;
    addWaitingTransfers();
}

void CurlRunLoop::addWaitingTransfers()
{
    // One at a time: a completion below may add or cancel waiting transfers.
    while (!_waiting.empty()) {
        CURL* easy = _waiting.front();
        _waiting.erase(_waiting.begin());
        if (curl_multi_add_handle(_multi, easy) == CURLM_OK) continue;
        // Refused now: the transfer ends at once, as a transfer libcurl could not start.
        auto found = _transfers.find(easy);
        Completion completion = std::move(found->second);
        _transfers.erase(found);
        if (completion) completion(CURLE_FAILED_INIT);
        curl_easy_cleanup(easy);
    }
}

void CurlRunLoop::completeFinishedTransfers()
{
    // Collected first: a completion may add or cancel transfers.
    std::vector<std::pair<CURL*, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
        if (message->msg == CURLMSG_DONE) finished.emplace_back(message->easy_handle, message->data.result);
    }
    for (const auto& done : finished) {
        auto found = _transfers.find(done.first);
        // An earlier completion in this pass may have cancelled this transfer, which also freed
        // its handle.
        if (found == _transfers.end()) continue;
        Completion completion = std::move(found->second);
        // The entry goes before the completion runs: a cancel of the same handle from inside it
        // finds nothing, and the handle is freed only once, below.
        _transfers.erase(found);
        curl_multi_remove_handle(_multi, done.first);
        if (completion) completion(done.second);
        curl_easy_cleanup(done.first);
    }
}

}  // namespace network
}  // namespace engine
