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

/// A failure of the file system while reading or writing (a full disk, an encoder refusing, a
/// read error): exit status 1.
class OutputError : public std::runtime_error {
public:
    explicit OutputError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace resource_builder
