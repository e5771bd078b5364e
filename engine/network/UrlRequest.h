#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace network {

/// What an HTTP connection asks for.
struct UrlRequest {
    UrlRequest() = default;
    /// A GET of `url` with the default timeout.
    explicit UrlRequest(std::string requestUrl) : url(std::move(requestUrl)) {}

    /// An http:// or https:// URL.
    std::string url;
    /// "GET", "POST", "PUT", "DELETE", "HEAD" or any other method name.
    std::string method = "GET";
    /// Header fields sent with the request, in order.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body sent with the request (empty for none).
    std::string body;
    /// Seconds without any progress after which the request fails; 0 waits for ever.
    double timeoutSeconds = 60.0;
};

}  // namespace network
}  // namespace engine
