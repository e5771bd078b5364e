#pragma once

#include <string>

namespace engine {
namespace network {

/// An error of the network layer: a domain naming where the code comes from, the code and a
/// readable description.
struct NetworkError {
    std::string domain;
    long code = 0;
    std::string description;
};

}  // namespace network
}  // namespace engine
