#pragma once

// Reading a tool's input file whole, and the exit statuses the tools share.

#include <string>

namespace tool_support {

/// The tools' exit statuses: bad input (a path that names no readable file, a source that is not
/// well formed) is 2; a file that cannot be read part way or written is 1.
enum ExitStatus { kSuccess = 0, kIoFailure = 1, kBadInput = 2 };

/// Reads the file at `path` into `bytes`: kSuccess; kBadInput with `error` set (e.g. "Is a
/// directory") when `path` is missing, a folder or not readable; kIoFailure with `error` set
/// when reading fails part way.
ExitStatus readInputFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace tool_support
