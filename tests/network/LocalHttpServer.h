#pragma once

// A small HTTP/1.1 server for tests, listening on 127.0.0.1 on a free port and answering one
// connection at a time from its own thread with a handler the test gives:
//
//   test::LocalHttpServer server([](const auto& request, auto& connection) {
//       connection.send(test::LocalHttpServer::response(200, "hello"));
//   });
//   fetch(server.url("/hello"));
//
// The handler writes raw bytes, so it can send chunks, stop in the middle or hang (until the
// server is destroyed).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace test {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;                            // read when Content-Length says so
    };

    class Connection {
    public:
        /// Sends every byte (ignores a peer that has gone).
        void send(const std::string& bytes);
        /// Waits `milliseconds`, or less when the server is stopping; false when stopping.
        bool pause(int milliseconds);
        /// Waits until the server stops: a server that never answers.
        void hang();

    private:
        friend class LocalHttpServer;
        Connection(int fd, LocalHttpServer& server) : _fd(fd), _server(server) {}
        int _fd;
        LocalHttpServer& _server;
    };

    using Handler = std::function<void(const Request& request, Connection& connection)>;

    /// Starts listening; the test fails (ADD_FAILURE) when no port can be had.
    explicit LocalHttpServer(Handler handler);
    /// Stops waiting handlers, closes the socket and joins the thread.
    ~LocalHttpServer();

    /// "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    int port() const { return _port; }
    /// The requests received so far.
    std::vector<Request> requests() const;

    /// A whole response with Content-Length and "Connection: close".
    static std::string response(int code, const std::string& body,
                                const std::vector<std::string>& headerLines = {});

private:
    void serve();
    bool readRequest(int fd, Request& request);

    Handler _handler;
    int _listenFd = -1;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    std::vector<Request> _requests;
};

}  // namespace test
}  // namespace engine
