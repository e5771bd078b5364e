#pragma once

#include "network/NetworkError.h"
#include "network/UrlRequest.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace network {

class CurlRunLoop;

/// One HTTP request whose response it collects: status, header fields and body. The request
/// runs on a run loop owned by the connection and driven by the thread that started it through
/// `runOnce`; every accessor may be called from any thread.
///
/// TLS is always verified: against the system's certificate store, or, with `sslFile`, against
/// that one certificate as the only trust anchor.
///
///   HttpAsynConnection connection;
///   connection.startRequest({"https://example.org/"});
///   while (!connection.runOnce(0.1)) {}
///   if (!connection.getConnError() && !connection.getResponseError()) use(connection.getResponseData());
class HttpAsynConnection {
public:
    /// Header fields by name as the server sent them; repeated fields are joined with ", ".
    using HeaderFields = std::map<std::string, std::string>;

    /// The domain of `responseError`.
    static const char* const BACKEND_DOMAIN;  // "CCBackendDomain"
    /// The domain of `connError` (the code is libcurl's result code).
    static const char* const TRANSFER_DOMAIN;  // "TransferErrorDomain"

    HttpAsynConnection();
    /// Cancels a request still running.
    ~HttpAsynConnection();

    HttpAsynConnection(const HttpAsynConnection&) = delete;
    HttpAsynConnection& operator=(const HttpAsynConnection&) = delete;

    /// Starts `request`: clears the response (status, header fields and body), the chunk count
    /// and both errors and schedules the connection on the run loop. When it cannot start, `connError` is set and `finish` is
    /// already true.
    void startRequest(const UrlRequest& request);

    /// Drives the request for at most `maxWaitSeconds`; returns `isFinish()`.
    bool runOnce(double maxWaitSeconds);

    /// The request's URL, for the caller.
    std::string getSrcURL() const;
    void setSrcURL(const std::string& url);
    /// The certificate to anchor trust on: a file name resolved through the search paths
    /// (".der" is added when it has no extension), DER or PEM. Empty: the system's store.
    std::string getSslFile() const;
    void setSslFile(const std::string& file);

    /// Header fields of the response.
    HeaderFields getResponseHeader() const;
    /// The body received so far.
    std::vector<char> getResponseData() const;
    /// Number of data chunks received.
    int getDataTime() const;
    /// HTTP status code (0 before a response).
    int getResponseCode() const;
    /// Text of the status: "OK" for 200, else the standard reason phrase of the code ("" before a
    /// response).
    std::string getStatusString() const;
    /// Set when the status is not 2xx: domain "CCBackendDomain", the status as code,
    /// "Bad HTTP Response Code" as description.
    std::unique_ptr<NetworkError> getResponseError() const;
    /// Set when the connection failed (refused, timed out, TLS refused, the answer cut short, ...).
    std::unique_ptr<NetworkError> getConnError() const;
    /// Whether the request has ended (success or failure).
    bool isFinish() const;

    /// The standard reason phrase of HTTP status `code` (a class name for unlisted codes).
    static std::string localizedStringForStatusCode(int code);

private:
    struct Transfer;

    void didReceiveResponse(int code, const HeaderFields& headers);
    void didReceiveData(const char* data, std::size_t length);
    void didFailWithError(const NetworkError& error);
    void connectionDidFinishLoading();
    /// Sets up verification of the server for the request on `easy`.
    void configureTrust(void* easy) const;

    mutable std::mutex _mutex;
    std::string _srcURL;
    std::string _sslFile;
    HeaderFields _responseHeader;
    std::vector<char> _responseData;
    int _getDataTime = 0;
    int _responseCode = 0;
    std::string _statusString;
    std::unique_ptr<NetworkError> _responseError;
    std::unique_ptr<NetworkError> _connError;
    bool _finish = false;

    std::unique_ptr<Transfer> _conn;       // the running request's state
    std::unique_ptr<CurlRunLoop> _runLoop;  // where the request runs
};

}  // namespace network
}  // namespace engine
