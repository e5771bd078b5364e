#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Replaces whole files so that readers (and a later start after a crash) see either the old
/// contents or the new, never a mix: the bytes go to a temporary file in the same directory,
/// which is flushed to disk and then renamed over the target; the directory is flushed last.
class AtomicFile {
public:
    /// Permission bits for files that only this user may read (settings).
    static constexpr unsigned kPrivateMode = 0600;
    /// Permission bits for ordinary data files.
    static constexpr unsigned kSharedMode = 0644;

    /// Writes `size` bytes to `path` atomically with the given permission bits. Returns false
    /// (logged with the path and the reason) when any step fails; the old file is then intact
    /// and no temporary file is left behind.
    static bool write(const std::string& path, const void* bytes, std::size_t size,
                      unsigned mode = kSharedMode);

    /// The start of every temporary file name write uses for `path`; the writer's process id,
    /// a dash and six random characters follow.
    static std::string temporaryPrefix(const std::string& path);
    /// Whether the temporary file may still be in use: its name holds the id of a live
    /// process, or holds no process id at all (then its owner is unknown).
    static bool isOwnedByLiveProcess(const std::string& temporaryName);
    /// The same for a text.
    static bool write(const std::string& path, const std::string& text,
                      unsigned mode = kSharedMode)
    {
        return write(path, text.data(), text.size(), mode);
    }
};

}  // namespace engine
