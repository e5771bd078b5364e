/*
 * Runs one HTTP request at a time over a libcurl easy handle and keeps the outcome for callers to
 * poll. startRequest drops a request still running, resets the outcome, fills a Transfer and hands
 * the handle to the run loop, which runOnce then drives. What arrives goes through Transfer's
 * static callbacks to the delegate steps, which store status, header, body and errors under
 * _mutex. The getters copy under that lock, so another thread may poll, but _conn and the run loop
 * are used without it: startRequest and runOnce must not overlap.
 */
#include "network/HttpAsynConnection.h"

#include "base/Data.h"
#include "base/Log.h"
#include "base/base64.h"
#include "network/CurlRunLoop.h"
#include "storage/FileUtils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <utility>

namespace engine {
namespace network {

namespace {
namespace http_connection {

struct ReasonPhrase {
    int code;
    const char* text;
};

// The standard reason phrases.
const ReasonPhrase kReasonPhrases[] = {
    {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"},
    {202, "Accepted"}, {203, "Non-Authoritative Information"}, {204, "No Content"},
    {205, "Reset Content"}, {206, "Partial Content"}, {300, "Multiple Choices"},
    {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
    {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
    {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
    {406, "Not Acceptable"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
    {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Content Too Large"},
    {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"}, {422, "Unprocessable Content"}, {429, "Too Many Requests"},
    {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
    {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
};

// Names of the status classes, for codes the table does not list.
const char* const kStatusClasses[] = {"Informational", "Success", "Redirection", "Client Error",
                                      "Server Error"};

// Cuts blanks and line ends from both sides. For " \tgzip\r\n" the first kept index is 2 and the
// last 5, so 4 characters remain; a text of blanks alone gives "".
std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A certificate in PEM form: PEM is kept, DER is wrapped.
std::string pemCertificate(const Data& data)
{
    const auto* bytes = data.getBytes();
    const std::string text(reinterpret_cast<const char*>(bytes), data.getSize());
    if (text.find("-----BEGIN") != std::string::npos) return text;
    char* encoded = nullptr;
    // base64Encode allocates the buffer it hands back, so it is copied into a string and freed
    // here before the PEM text is built.
    base64Encode(bytes, static_cast<unsigned int>(data.getSize()), &encoded);
    if (!encoded) return "";
    std::string base64(encoded);
    std::free(encoded);
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    // PEM carries its base64 in lines of 64 characters; the last may be shorter, so 100 characters
    // become lines of 64 and 36.
    for (std::size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + "\n";
    return pem + "-----END CERTIFICATE-----\n";
}

// The certificate file name: ".der" is added to a name without extension.
std::string certificateFileName(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last slash: in "certs.v1/server" the dot (5) lies before the
    // slash (8), so the name becomes "certs.v1/server.der", while "server.pem" stays as it is.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? name : name + ".der";
}

}  // namespace http_connection
}  // namespace

// The domain tells how to read an error's code: an HTTP status under BACKEND_DOMAIN, a libcurl
// result under TRANSFER_DOMAIN.
const char* const HttpAsynConnection::BACKEND_DOMAIN = "CCBackendDomain";
const char* const HttpAsynConnection::TRANSFER_DOMAIN = "TransferErrorDomain";

// The state of the running request: the easy handle's buffers and the header block being read.
struct HttpAsynConnection::Transfer {
    HttpAsynConnection* owner = nullptr;
    // Null once the transfer has ended or could not start; startRequest cancels only a handle that
    // is still set.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // A copy of the request's body, because libcurl reads it in place while sending and the
    // caller's UrlRequest may be gone by then.
    std::string body;
    std::string pem;  // the pinned certificate, kept alive for the handle
    char errorText[CURL_ERROR_SIZE] = {0};

    // Status and fields of the block being read. They reach the owner only when endOfBlock accepts
    // the block, so the fields of a followed redirect never mix with those of the response.
    int blockCode = 0;
    HeaderFields blockFields;
    bool answered = false;  // the header of the response arrived whole

    ~Transfer()
    {
        // libcurl does not copy this list, so it may be freed only after the handle has stopped
        // using it; hence the cancel before a Transfer is replaced.
        if (headers) curl_slist_free_all(headers);
    }

    // One header line: a status line starts a block, an empty line ends it.
    void headerLine(const std::string& raw)
    {
        const std::string line = http_connection::trimmed(raw);
        if (raw.compare(0, 5, "HTTP/") == 0) {
            const std::size_t space = raw.find(' ');
            // atoi stops at the first character that is not a digit: "HTTP/1.1 404 Not Found"
            // gives 404. A status line without a space gives 0, which endOfBlock treats as
            // interim.
            blockCode = space == std::string::npos ? 0 : std::atoi(raw.c_str() + space + 1);
            blockFields.clear();
        } else if (line.empty()) {
            endOfBlock();
        } else {
            const std::size_t colon = line.find(':');
            // A line without a colon is no field and is skipped.
            if (colon == std::string::npos) return;
            const std::string name = line.substr(0, colon);
            const std::string value = http_connection::trimmed(line.substr(colon + 1));
            auto inserted = blockFields.emplace(name, value);
            // A repeated field is joined into one value in order of arrival: "Vary: a" and then
            // "Vary: b" become "a, b".
            if (!inserted.second) inserted.first->second += ", " + value;
        }
    }

    // Interim responses and redirects that are followed are not the response.
    void endOfBlock()
    {
        const bool interim = blockCode < 200;
        // A 3xx without a usable Location, such as a plain 304, leads nowhere and is therefore the
        // response itself.
        const bool followed = blockCode >= 300 && blockCode < 400 && hasValue("Location");
        if (interim || followed) return;
        answered = true;
        owner->didReceiveResponse(blockCode, blockFields);
    }

    // Whether the block holds the field with a value, its name in any case (HTTP/2 sends lower
    // case). An empty target is not followed.
    bool hasValue(const char* name) const
    {
        for (const auto& field : blockFields) {
            if (::strcasecmp(field.first.c_str(), name) == 0 && !field.second.empty()) return true;
        }
        return false;
    }

    // libcurl passes one whole header line per call, without a terminating null, so the length
    // must go into the string. Returning anything but the full size would abort the transfer.
    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->headerLine(std::string(data, size * count));
        return size * count;
    }

    static size_t onData(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Transfer*>(user)->owner->didReceiveData(data, size * count);
        return size * count;
    }
};

HttpAsynConnection::HttpAsynConnection() : _runLoop(new CurlRunLoop()) {}

HttpAsynConnection::~HttpAsynConnection()
{
    _runLoop.reset();  // frees a running handle before its buffers
}

void HttpAsynConnection::startRequest(const UrlRequest& request)
{
    // The running handle points into the old Transfer's buffers, so it has to leave the loop
    // before _conn is replaced below.
    if (_conn && _conn->easy) _runLoop->cancel(_conn->easy);
    {
        // The lock ends with this block: didFailWithError and configureTrust, called further down,
        // take the same non-recursive mutex and would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(_mutex);
        _finish = false;
        _responseHeader.clear();
        _responseCode = 0;
        _statusString.clear();
        _responseData.clear();
        _getDataTime = 0;
        _responseError.reset();
        _connError.reset();
    }
    _conn.reset(new Transfer());
    _conn->owner = this;
    _conn->body = request.body;
    _conn->easy = CurlRunLoop::createEasyHandle();
    CURL* easy = _conn->easy;
    if (!easy) {
        didFailWithError({TRANSFER_DOMAIN, CURLE_FAILED_INIT, "cannot create a transfer"});
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _conn->errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, _conn.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, _conn.get());
    if (request.method == "HEAD") {
        // Tells libcurl to expect no body; with only the method name changed it would wait for the
        // bytes that Content-Length announces.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" && request.method != "POST") {
        // Changes only the method word; a body for a PUT, say, still goes out through the POST
        // fields below.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    // A POST is libcurl's own (not a method name imposed on every request of the transfer), so a
    // 301, 302 or 303 turns it into a GET of the new place, as browsers do.
    if (!_conn->body.empty() || request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _conn->body.c_str());
        // With the size given, a body holding zero bytes is sent whole, and an empty POST sends a
        // length of 0.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(_conn->body.size()));
    }
    for (const auto& field : request.headers) {
        _conn->headers = curl_slist_append(_conn->headers, (field.first + ": " + field.second).c_str());
    }
    if (_conn->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _conn->headers);
    if (request.timeoutSeconds > 0) {
        // Idle for the whole timeout (less than a byte a second) fails the request.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutSeconds * 1000));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // This option takes whole seconds and 0 turns the check off, so the value is rounded up:
        // 0.5 gives a connect limit of 500 ms and an idle limit of 1 s.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(std::ceil(request.timeoutSeconds)));
    }
    configureTrust(easy);

    Transfer* transfer = _conn.get();
    const bool added = _runLoop->add(easy, [this, transfer](CURLcode result) {
        if (result == CURLE_OK && !transfer->answered) {
            // libcurl takes a connection closed inside the header for the end of the answer.
            didFailWithError({TRANSFER_DOMAIN, CURLE_PARTIAL_FILE, "the answer ended inside its header"});
        } else if (result == CURLE_OK) {
            connectionDidFinishLoading();
        } else {
            // libcurl leaves the buffer empty when it has no detail to give; the general text for
            // the result code then stands in.
            const std::string text = transfer->errorText[0] ? transfer->errorText
                                                            : curl_easy_strerror(result);
            didFailWithError({TRANSFER_DOMAIN, long(result), text});
        }
        // Marks the transfer as ended, so that the next startRequest does not cancel it.
        transfer->easy = nullptr;
    });
    if (!added) {
        _conn->easy = nullptr;
        didFailWithError({TRANSFER_DOMAIN, CURLE_FAILED_INIT, "cannot start the transfer"});
    }
}

bool HttpAsynConnection::runOnce(double maxWaitSeconds)
{
    _runLoop->runOnce(maxWaitSeconds);
    // True after a failure as well as a success; getConnError tells them apart.
    return isFinish();
}

// Sets what the server's certificate is checked against. It needs _conn in place, since the PEM
// text is kept there, and must be called without _mutex, which getSslFile locks.
void HttpAsynConnection::configureTrust(void* handle) const
{
    const std::string sslFile = getSslFile();
    if (sslFile.empty()) return;  // the system's store, as libcurl is built to use
    CURL* easy = static_cast<CURL*>(handle);
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(http_connection::certificateFileName(sslFile));
    const Data data = path.empty() ? Data() : files->getDataFromFile(path);
    _conn->pem = data.isNull() ? "" : http_connection::pemCertificate(data);
    if (_conn->pem.empty()) {
        log("HttpAsynConnection: certificate \"%s\" not found; verifying against the system store",
            sslFile.c_str());
        return;
    }
    // The certificate becomes the only trust anchor.
    curl_blob blob{&_conn->pem[0], _conn->pem.size(), CURL_BLOB_NOCOPY};
    // With CURL_BLOB_NOCOPY libcurl keeps only the pointer, so _conn->pem must stay unchanged
    // while the handle lives.
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    // Without this, a certificate directory built into libcurl would still be accepted beside the
    // blob.
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
}

// ---- Delegate steps ---------------------------------------------------------------------------

void HttpAsynConnection::didReceiveResponse(int code, const HeaderFields& headers)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _responseHeader = headers;
    _responseCode = code;
    _statusString = localizedStringForStatusCode(code);
    // A status outside 200-299 is recorded as a response error only: the body is still collected
    // and the request can finish without a connection error.
    if (code < 200 || code > 299) {
        _responseError.reset(new NetworkError{BACKEND_DOMAIN, code, "Bad HTTP Response Code"});
    }
    _responseData.clear();
}

void HttpAsynConnection::didReceiveData(const char* data, std::size_t length)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _responseData.insert(_responseData.end(), data, data + length);
    // Counts the chunks received, not a duration: a body arriving in three pieces gives 3.
    ++_getDataTime;
}

void HttpAsynConnection::didFailWithError(const NetworkError& error)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The status and the bytes stored so far stay readable beside the error.
    _connError.reset(new NetworkError(error));
    _finish = true;
}

void HttpAsynConnection::connectionDidFinishLoading()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _finish = true;
}

std::string HttpAsynConnection::localizedStringForStatusCode(int code)
{
    for (const auto& phrase : http_connection::kReasonPhrases) {
        if (phrase.code == code) return phrase.text;
    }
    // Maps the hundreds to an index: 418 is not in the table, 418 / 100 - 1 is 3, hence "Client
    // Error". Codes such as 0 (-1) or 600 (5) fall outside and give "Unknown".
    const int statusClass = code / 100 - 1;
    if (statusClass >= 0 && statusClass < 5) return http_connection::kStatusClasses[statusClass];
    return "Unknown";
}

// ---- Accessors ----------------------------------------------------------------------------------

std::string HttpAsynConnection::getSrcURL() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _srcURL;
}

void HttpAsynConnection::setSrcURL(const std::string& url)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _srcURL = url;
}

std::string HttpAsynConnection::getSslFile() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _sslFile;
}

void HttpAsynConnection::setSslFile(const std::string& file)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _sslFile = file;
}

HttpAsynConnection::HeaderFields HttpAsynConnection::getResponseHeader() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseHeader;
}

// Returns a copy, so a call during the transfer gets what has arrived up to then.
std::vector<char> HttpAsynConnection::getResponseData() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseData;
}

int HttpAsynConnection::getDataTime() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _getDataTime;
}

int HttpAsynConnection::getResponseCode() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseCode;
}

std::string HttpAsynConnection::getStatusString() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _statusString;
}

// Null when no response with a status outside 200-299 has been recorded; otherwise a copy that the
// caller owns and that outlives the next startRequest.
std::unique_ptr<NetworkError> HttpAsynConnection::getResponseError() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _responseError ? std::make_unique<NetworkError>(*_responseError) : nullptr;
}

// Null unless the transfer itself failed or could not start; an HTTP error status alone does not
// set it.
std::unique_ptr<NetworkError> HttpAsynConnection::getConnError() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _connError ? std::make_unique<NetworkError>(*_connError) : nullptr;
}

bool HttpAsynConnection::isFinish() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _finish;
}

}  // namespace network
}  // namespace engine
