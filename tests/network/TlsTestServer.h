#pragma once

// An HTTPS server on 127.0.0.1 for tests: python3's http.server behind a certificate made for
// the test with the openssl command (subject alternative name IP:127.0.0.1). Every GET is
// answered with 200 and the body "secure".
//
//   test::TlsTestServer server;
//   ASSERT_TRUE(server.start());
//   connection.setSslFile(server.certificateDer());   // trust anchored on it

#include <string>
#include <sys/types.h>

namespace engine {
namespace test {

class TlsTestServer {
public:
    TlsTestServer();
    /// Stops the server and removes its files.
    ~TlsTestServer();

    /// Makes the certificates and starts the server; false when openssl or python3 fail.
    bool start();
    /// "https://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

    /// The server's certificate, DER form.
    std::string certificateDer() const { return _directory + "server.der"; }
    /// The server's certificate, PEM form.
    std::string certificatePem() const { return _directory + "server.pem"; }
    /// Another self-signed certificate for 127.0.0.1 that the server does not use (DER).
    std::string unrelatedCertificateDer() const { return _directory + "other.der"; }

private:
    bool makeCertificate(const std::string& name);

    std::string _directory;
    pid_t _pid = -1;
    int _port = 0;
};

}  // namespace test
}  // namespace engine
