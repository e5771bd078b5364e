/*
 * Runs the HTTPS server as a python3 child process. The constructor makes a temporary directory,
 * start() fills it with two certificates and their keys, forks, and waits on a pipe for the child
 * to print its port, which url() then uses. The destructor stops the child before it deletes the
 * directory.
 */
#include "network/TlsTestServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace test {

namespace {
namespace tls_server {

// Port 0 lets the system pick a free port, so parallel runs don't collide. The number is printed
// once the socket is listening, and flushed because a piped stdout is buffered.
const char* const kServerScript = R"(
import http.server, ssl, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"secure"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace tls_server
}  // namespace

TlsTestServer::TlsTestServer()
{
    char pattern[] = "/tmp/tls-test-XXXXXX";
    if (::mkdtemp(pattern)) _directory = std::string(pattern) + "/";
}

TlsTestServer::~TlsTestServer()
{
    // kill() with -1 would signal every process the user may signal, so a server that never
    // started is skipped.
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    if (!_directory.empty()) tls_server::run("rm -rf '" + _directory + "'");
}

bool TlsTestServer::makeCertificate(const std::string& name)
{
    // The quote opened here is closed by each use below, after its extension.
    const std::string base = "'" + _directory + name;
    return tls_server::run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                           "-nodes -days 1 -subj /CN=127.0.0.1 "
                           "-addext subjectAltName=IP:127.0.0.1 -keyout " + base + ".key' -out " +
                           base + ".pem'") &&
           tls_server::run("openssl x509 -in " + base + ".pem' -outform der -out " + base + ".der'");
}

bool TlsTestServer::start()
{
    if (_directory.empty() || !makeCertificate("server") || !makeCertificate("other")) return false;
    int output[2];
    if (::pipe(output) != 0) return false;
    const std::string pem = certificatePem();
    const std::string key = _directory + "server.key";
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execlp("python3", "python3", "-c", tls_server::kServerScript, pem.c_str(), key.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // The parent's write end is closed by now, so a child that dies early ends the pipe and
    // fscanf() returns instead of waiting for ever.
    FILE* portLine = ::fdopen(output[0], "r");
    if (!portLine) return false;
    if (_pid < 0 || std::fscanf(portLine, "%d", &_port) != 1) _port = 0;
    std::fclose(portLine);
    return _port > 0;
}

std::string TlsTestServer::url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace test
}  // namespace engine
