/*
 * Runs HttpAsynConnection against servers on this machine and checks what it reports once a
 * request has ended. A test writes a handler that sends chosen bytes, calls fetch, which drives
 * the connection on the test's own thread, and then reads the getters. Two kinds of failure are
 * kept apart: getConnError for a transfer that did not complete, getResponseError for a whole
 * answer with a bad status. Tests that loop over cases reuse one connection, so a case also checks
 * that nothing is left from the one before.
 */
#include "network/HttpAsynConnection.h"

#include "network/LocalHttpServer.h"
#include "network/NetworkTestEnvironment.h"
#include "network/TlsTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {
namespace network {
namespace {

using test::LocalHttpServer;

// gtest builds a new fixture for each test, so the connection's state passes between the requests
// of one test but not between tests.
class HttpAsynConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { test::useNoProxy(); }

    // Runs `request` to its end (at most 10 s).
    void fetch(const UrlRequest& request)
    {
        connection.startRequest(request);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The body is empty because runOnce does the work; the loop ends when it returns true or
        // the deadline has passed. The isFinish check then turns a missed deadline into a failure.
        while (!connection.runOnce(0.05) && std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_TRUE(connection.isFinish());
    }

    void fetch(const std::string& url) { fetch(UrlRequest{url}); }

    // A URL on a port nothing listens on any more: its connection is refused.
    static std::string refusedUrl()
    {
        int port;
        {
            // The port comes from a server that did listen. Leaving the inner block runs its
            // destructor, which closes the socket, so the port has to be copied out first.
            LocalHttpServer closed([](const LocalHttpServer::Request&, LocalHttpServer::Connection&) {});
            port = closed.port();
        }
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

    std::string body() const
    {
        const std::vector<char> data = connection.getResponseData();
        return std::string(data.begin(), data.end());
    }

    HttpAsynConnection connection;
};

TEST_F(HttpAsynConnectionTest, status_codes_set_the_status_text_and_the_response_error)
{
    // The server sends the phrase "Status" for 204 and 299, so the expected "No Content" and
    // "Success" show that the text follows from the code and is not read from the status line. 299
    // comes after 500, so an error kept from the case before would be noticed.
    const struct {
        int code;
        const char* statusString;
        bool error;
    } kCases[] = {
        {200, "OK", false},
        {204, "No Content", false},
        {404, "Not Found", true},
        {500, "Internal Server Error", true},
        {299, "Success", false},
    };
    for (const auto& c : kCases) {
        LocalHttpServer server([&c](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
            out.send(LocalHttpServer::response(c.code, c.code == 204 ? "" : "body of " + std::to_string(c.code)));
        });
        fetch(server.url("/status"));
        EXPECT_EQ(connection.getConnError(), nullptr) << c.code;
        EXPECT_EQ(connection.getResponseCode(), c.code);
        EXPECT_EQ(connection.getStatusString(), c.statusString);
        EXPECT_EQ(body(), c.code == 204 ? "" : "body of " + std::to_string(c.code));  // kept on errors
        const auto error = connection.getResponseError();
        ASSERT_EQ(error != nullptr, c.error) << c.code;
        if (error) {
            EXPECT_EQ(error->domain, "CCBackendDomain");
            EXPECT_EQ(error->code, c.code);
            EXPECT_EQ(error->description, "Bad HTTP Response Code");
        }
    }
}

TEST_F(HttpAsynConnectionTest, sends_method_headers_and_body_and_collects_response_headers)
{
    LocalHttpServer server([](const LocalHttpServer::Request& request, LocalHttpServer::Connection& out) {
        out.send(LocalHttpServer::response(
            201, request.method + " " + request.headers.at("x-token") + " " + request.body,
            {"Content-Type: text/plain", "X-Repeated: one", "X-Repeated: two"}));
    });
    UrlRequest request{server.url("/submit")};
    request.method = "POST";
    request.headers = {{"X-Token", "t-42"}};
    request.body = "name=lark";
    fetch(request);

    EXPECT_EQ(body(), "POST t-42 name=lark");
    const auto headers = connection.getResponseHeader();
    EXPECT_EQ(headers.at("Content-Type"), "text/plain");
    // Two lines with the same name are joined by a comma and a space, in the order sent.
    EXPECT_EQ(headers.at("X-Repeated"), "one, two");
    // "POST t-42 name=lark" is 4 + 1 + 4 + 1 + 9 = 19 bytes.
    EXPECT_EQ(headers.at("Content-Length"), "19");
}

TEST_F(HttpAsynConnectionTest, a_chunked_body_arrives_piece_by_piece)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        out.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        for (const char* piece : {"first,", "second,", "third"}) {
            char size[16];
            // A chunk is its size in hexadecimal, a line end, the data and another line end:
            // "first," goes out as "6\r\nfirst,\r\n".
            std::snprintf(size, sizeof size, "%zx\r\n", std::strlen(piece));
            out.send(std::string(size) + piece + "\r\n");
            // Gives each piece time to reach the client before the next is sent. Without it the
            // pieces could arrive together and the count of at least 3 below might not be met.
            out.pause(40);
        }
        out.send("0\r\n\r\n");
    });
    fetch(server.url("/chunks"));
    EXPECT_EQ(body(), "first,second,third");
    EXPECT_GE(connection.getDataTime(), 3);
    EXPECT_EQ(connection.getResponseError(), nullptr);
}

// An answer the server cuts short is a failed connection, wherever it stops: libcurl itself
// accepts a header cut before its end.
TEST_F(HttpAsynConnectionTest, an_answer_cut_short_is_a_connection_error)
{
    // Each entry stops at another point: the first two before the blank line that ends a header,
    // the third after an interim 100 with no final answer, the fourth with 4 of 100 promised
    // bytes, the last after a whole chunk but before the zero-size chunk that ends a body.
    const struct {
        const char* label;
        const char* bytes;
    } kCases[] = {
        {"inside a header field", "HTTP/1.1 200 OK\r\nContent-Len"},
        {"after the status line", "HTTP/1.1 200 OK\r\n"},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\n"},
        {"inside a sized body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nhalf"},
        {"inside a chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        LocalHttpServer server([&c](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
            // Returning from the handler makes the server close the socket, and that is the cut.
            out.send(c.bytes);
        });
        fetch(server.url("/"));
        const auto error = connection.getConnError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain, HttpAsynConnection::TRANSFER_DOMAIN);
        EXPECT_NE(error->code, 0);
    }
}

TEST_F(HttpAsynConnectionTest, a_followed_redirect_is_not_the_response)
{
    // Header names are case-insensitive (HTTP/2 sends them all in lower case).
    for (const char* location : {"Location: /new", "location: /new", "LOCATION: /new"}) {
        SCOPED_TRACE(location);
        // response() copies header lines unchanged, so the spelling under test reaches the client
        // as written.
        LocalHttpServer server([location](const LocalHttpServer::Request& request, LocalHttpServer::Connection& out) {
            if (request.path == "/old") {
                out.send(LocalHttpServer::response(302, "moved", {location}));
            } else {
                out.send(LocalHttpServer::response(200, "arrived"));
            }
        });
        fetch(server.url("/old"));
        EXPECT_EQ(connection.getResponseCode(), 200);
        EXPECT_EQ(connection.getResponseError(), nullptr);
        EXPECT_EQ(body(), "arrived");
    }
}

// A form posted to a page that answers "see the result over there" (code 0: the page answers
// itself).
TEST_F(HttpAsynConnectionTest, a_post_carries_its_length_and_a_301_302_or_303_turns_it_into_a_get)
{
    // "score=12" is 8 bytes, hence "length 8" where 307 repeats the POST with its body. The other
    // redirects drop both the body and its length, shown as "[]" and "-". A POST with an empty
    // body still sends a length of 0.
    const struct {
        int code;
        const char* body;
        const char* resultRequest;  // what the page giving the result receives
    } kCases[] = {
        {301, "score=12", "GET [] length -"},
        {302, "score=12", "GET [] length -"},
        {303, "score=12", "GET [] length -"},
        {307, "score=12", "POST [score=12] length 8"},
        {0, "", "POST [] length 0"},
    };
    for (const auto& c : kCases) {
        LocalHttpServer server([&c](const LocalHttpServer::Request& request, LocalHttpServer::Connection& out) {
            // With code 0 the form page falls through to the echo below, so the answer describes
            // the first request itself.
            if (request.path == "/form" && c.code != 0) {
                out.send(LocalHttpServer::response(c.code, "", {"Location: /result"}));
                return;
            }
            const auto length = request.headers.find("content-length");
            out.send(LocalHttpServer::response(
                200, request.method + " [" + request.body + "] length " +
                         (length == request.headers.end() ? "-" : length->second)));
        });
        UrlRequest request{server.url("/form")};
        request.method = "POST";
        request.body = c.body;
        fetch(request);
        EXPECT_EQ(connection.getResponseCode(), 200) << c.code;
        EXPECT_EQ(body(), c.resultRequest) << c.code;
    }
}

TEST_F(HttpAsynConnectionTest, a_redirect_without_a_target_is_the_response)
{
    // Nothing to follow: the transfer ends with the redirect itself, which is no success.
    for (const char* location : {"Location:", "Location:   "}) {
        SCOPED_TRACE(location);
        LocalHttpServer server([location](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
            out.send(LocalHttpServer::response(302, "moved", {location}));
        });
        fetch(server.url("/old"));
        EXPECT_EQ(connection.getConnError(), nullptr);
        EXPECT_EQ(connection.getResponseCode(), 302);
        const auto error = connection.getResponseError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code, 302);
        EXPECT_EQ(body(), "moved");
    }
}

TEST_F(HttpAsynConnectionTest, a_server_that_never_answers_times_out)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        out.hang();
    });
    UrlRequest request{server.url("/hang")};
    // The limits are staggered: 1 s for the request, 5 s for the check below, 10 s in fetch. A
    // timeout that is not honoured therefore fails in fetch instead of blocking the test.
    request.timeoutSeconds = 1;
    const auto started = std::chrono::steady_clock::now();
    fetch(request);
    const auto error = connection.getConnError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain, HttpAsynConnection::TRANSFER_DOMAIN);
    EXPECT_EQ(error->code, 28);  // timed out
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(HttpAsynConnectionTest, a_refused_connection_is_a_connection_error)
{
    fetch(refusedUrl());
    ASSERT_NE(connection.getConnError(), nullptr);
    // No status line was received, so the code is 0 and not an HTTP status.
    EXPECT_EQ(connection.getResponseCode(), 0);
}

// A caller judging a request by its status must not take the answer of an earlier request on
// the same connection for that of a request that failed.
TEST_F(HttpAsynConnectionTest, a_failed_request_keeps_nothing_of_the_previous_response)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, LocalHttpServer::Connection& out) {
        out.send(LocalHttpServer::response(200, "first", {"X-Kind: first"}));
    });
    fetch(server.url("/"));
    // Without a first answer that filled these values, the checks for empty ones below would prove
    // nothing.
    ASSERT_EQ(connection.getResponseCode(), 200);
    fetch(refusedUrl());
    ASSERT_NE(connection.getConnError(), nullptr);
    EXPECT_EQ(connection.getResponseCode(), 0);
    EXPECT_EQ(connection.getStatusString(), "");
    EXPECT_TRUE(connection.getResponseHeader().empty());
    EXPECT_EQ(body(), "");
}

TEST_F(HttpAsynConnectionTest, tls_trusts_only_the_pinned_certificate_or_the_system_store)
{
    test::TlsTestServer server;
    ASSERT_TRUE(server.start()) << "openssl and python3 are needed (tools/setup.sh)";
    // One server answers all the cases; what changes is the file given to the connection. The
    // rejected cases follow the accepted ones, so a body or trust kept from an earlier case would
    // show up here.
    const struct {
        const char* label;
        std::string sslFile;
        bool accepted;
    } kCases[] = {
        {"pinned DER", server.certificateDer(), true},
        {"pinned PEM", server.certificatePem(), true},
        {"another certificate", server.unrelatedCertificateDer(), false},
        {"system store", "", false},  // a self-signed certificate is no system anchor
    };
    for (const auto& c : kCases) {
        connection.setSslFile(c.sslFile);
        fetch(server.url("/"));
        EXPECT_EQ(connection.getConnError() == nullptr, c.accepted) << c.label;
        EXPECT_EQ(body(), c.accepted ? "secure" : "") << c.label;
    }
}

}  // namespace
}  // namespace network
}  // namespace engine
