#pragma once

#include <cstdio>
#include <string>

namespace engine {

/// A file written bit by bit that appears under its final name only when complete: the bytes go
/// to a temporary file in the same folder (see AtomicFile::temporaryPrefix), which commit()
/// renames over the final name. A rename replaces whatever the final name held, a symbolic link
/// included, and never writes through it. A stream destroyed without a commit removes its
/// temporary file and leaves the final name as it was.
class AtomicFileStream {
public:
    /// Creates the temporary file next to `path`; file() is null (logged) when it cannot.
    explicit AtomicFileStream(std::string path, unsigned mode = 0644);
    ~AtomicFileStream();
    AtomicFileStream(const AtomicFileStream&) = delete;
    AtomicFileStream& operator=(const AtomicFileStream&) = delete;

    /// The open temporary file, or null when it could not be created or is already closed.
    std::FILE* file() const { return _file; }
    /// Flushes, closes and renames the temporary file over the final name. False (logged with
    /// the path and the reason) when any write or step failed: the final name is then as it was
    /// and the temporary file is gone.
    bool commit();
    /// The reason of the last failure ("" when none).
    const std::string& error() const { return _error; }

private:
    void fail(const char* step, int number);

    std::string _path;
    std::string _temporary;
    std::FILE* _file = nullptr;
    std::string _error;
};

}  // namespace engine
