#pragma once

// For the network .cpp files only: this header includes libcurl, which the network layer links
// privately.

#include <curl/curl.h>

#include <functional>
#include <map>
#include <vector>

namespace engine {
namespace network {

/// The loop on which the network layer's transfers run: a libcurl multi handle driven by the
/// thread that calls `runOnce`. Every callback of a transfer (header, body, completion) runs
/// inside `runOnce`, on that thread.
class CurlRunLoop {
public:
    /// Called once when a transfer ends, with libcurl's result.
    using Completion = std::function<void(CURLcode result)>;

    /// A loop with no transfers; at most `maxConnections` at once when it is positive.
    explicit CurlRunLoop(long maxConnections = 0);
    /// Removes and frees every transfer still running (their completions are not called).
    ~CurlRunLoop();

    CurlRunLoop(const CurlRunLoop&) = delete;
    CurlRunLoop& operator=(const CurlRunLoop&) = delete;

    /// A new easy handle with the engine's defaults (HTTP and HTTPS only, redirects followed,
    /// peer verification on, no signals); null when libcurl cannot make one.
    static CURL* createEasyHandle();

    /// Starts `easy` (now owned by the loop); `completion` runs when it ends. False when
    /// libcurl refuses it (the handle is then freed). Added from inside a transfer's header or
    /// body callback, it joins the loop as soon as libcurl returns from that call.
    bool add(CURL* easy, Completion completion);
    /// Stops and frees `easy` without calling its completion; nothing for an unknown handle.
    void cancel(CURL* easy);

    /// Lets the transfers progress, waiting at most `maxWaitSeconds` for activity, and calls the
    /// completions of those that ended. Returns the number of transfers still running.
    int runOnce(double maxWaitSeconds);
    /// Number of transfers not yet ended.
    int getTransferCount() const { return static_cast<int>(_transfers.size()); }

private:
    void perform();
    void addWaitingTransfers();
    void completeFinishedTransfers();

    CURLM* _multi = nullptr;
    std::map<CURL*, Completion> _transfers;
    bool _performing = false;     // inside libcurl, which takes no new transfer then
    std::vector<CURL*> _waiting;  // added while performing, not yet given to libcurl
};

}  // namespace network
}  // namespace engine
