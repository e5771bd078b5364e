#pragma once

#include <stdexcept>
#include <string>

namespace resource_builder {

/// Bad source input: a line of a source file the builder cannot use. The program reports it
/// on stderr and exits with status 2.
class BuildError : public std::runtime_error {
public:
    explicit BuildError(const std::string& what) : std::runtime_error(what) {}
};

/// A failure while writing the output (a full disk, an encoder refusing): exit status 1.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace resource_builder
