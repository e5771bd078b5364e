#pragma once

// Keeps the network tests on this machine: proxies named in the environment are ignored, so
// requests to 127.0.0.1 go straight to the test's own servers.

#include <cstdlib>

namespace engine {
namespace test {

inline void useNoProxy()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
}

}  // namespace test
}  // namespace engine
