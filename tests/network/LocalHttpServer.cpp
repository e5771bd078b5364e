/*
 * Answers HTTP requests from a thread of its own, so that a test can run its client on another.
 * The constructor binds a port and starts the thread; serve takes one connection at a time, reads
 * the request, records it, runs the handler and closes the socket, so a connection carries one
 * request. _mutex guards the recorded requests and works with _stopped to wake handlers that are
 * waiting. The destructor sets the stop flag, wakes them and joins the thread.
 */
#include "network/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace test {

namespace {
namespace local_http {

const char* reason(int code)
{
    switch (code) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace local_http
}  // namespace

void LocalHttpServer::Connection::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // ::send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE, which would end the test program.
        const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

bool LocalHttpServer::Connection::pause(int milliseconds)
{
    std::unique_lock<std::mutex> lock(_server._mutex);
    return !_server._stopped.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                      [this] { return _server._stopping.load(); });
}

void LocalHttpServer::Connection::hang()
{
    std::unique_lock<std::mutex> lock(_server._mutex);
    _server._stopped.wait(lock, [this] { return _server._stopping.load(); });
}

LocalHttpServer::LocalHttpServer(Handler handler) : _handler(std::move(handler))
{
    _listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname below writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listenFd, 8) != 0 ||
        ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    _port = ntohs(address.sin_port);
    // Started last, when the socket is listening and all members exist, since serve uses them at
    // once. After a failure above no thread runs and _port stays 0.
    _thread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the mutex so that a handler cannot test the flag, miss the notification and
        // then wait for good.
        _stopping = true;
    }
    _stopped.notify_all();
    if (_thread.joinable()) _thread.join();
    if (_listenFd >= 0) ::close(_listenFd);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

std::string LocalHttpServer::response(int code, const std::string& body,
                                      const std::vector<std::string>& headerLines)
{
    std::ostringstream out;
    out << "HTTP/1.1 " << code << " " << local_http::reason(code) << "\r\n";
    for (const auto& line : headerLines) out << line << "\r\n";
    out << "Content-Length: " << body.size() << "\r\nConnection: close\r\n\r\n" << body;
    return out.str();
}

void LocalHttpServer::serve()
{
    while (!_stopping) {
        pollfd waiting{_listenFd, POLLIN, 0};
        // The 20 ms limit lets an idle server notice _stopping soon; a timeout just goes round the
        // loop again.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        Request request;
        if (readRequest(fd, request)) {
            {
                // The lock ends before the handler runs: pause and hang take the same mutex and
                // would deadlock if it were still held.
                std::lock_guard<std::mutex> lock(_mutex);
                _requests.push_back(request);
            }
            Connection connection(fd, *this);
            _handler(request, connection);
        }
        ::close(fd);
    }
}

bool LocalHttpServer::readRequest(int fd, Request& request)
{
    std::string data;
    std::size_t headEnd;
    char buffer[4096];
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        pollfd readable{fd, POLLIN, 0};
        if (_stopping || ::poll(&readable, 1, 2000) <= 0) return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    std::istringstream head(data.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream requestLine(line);
    requestLine >> request.method >> request.path;
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // For an empty or all-space value find_first_not_of gives npos, and erase then clears the
        // whole string.
        value.erase(0, value.find_first_not_of(' '));
        request.headers[local_http::lower(line.substr(0, colon))] = value;
    }
    // recv may have read past the blank line, so whatever follows its 4 characters is already the
    // start of the body.
    request.body = data.substr(headEnd + 4);
    auto length = request.headers.find("content-length");
    const std::size_t wanted = length == request.headers.end() ? 0 : std::strtoul(length->second.c_str(), nullptr, 10);
    while (request.body.size() < wanted) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.body.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace test
}  // namespace engine
