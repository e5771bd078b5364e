#pragma once

// Replaces a file only once its new content is complete: the content goes to a temporary file in
// the same folder, which is renamed over the final name when finished (a rename within a folder
// replaces the old file in one step), or removed when anything fails. A failed or interrupted
// write therefore never leaves a truncated file under the final name.
//
//   tool_support::AtomicFileWriter file(path);
//   const std::string temporary = file.begin(error);   // hand this name to a writing library
//   ... write temporary ...
//   if (temporary.empty() || !writeOk || !file.commit(error)) -> report error (temporary gone)
//
// The content is not flushed to the disk (no fsync): this guards against failed and interrupted
// programs, not against power loss.

#include <string>
#include <string_view>

namespace tool_support {

class AtomicFileWriter {
public:
    /// Prepares to replace `path`; nothing is created before `begin`.
    explicit AtomicFileWriter(std::string path);
    /// Removes the temporary file unless `commit` succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Creates an empty temporary file beside the final path and returns its name (hidden, ending
    /// in the final file name, so its extension is kept); empty with `error` set (a reason such
    /// as "No such file or directory") when the folder cannot take it.
    std::string begin(std::string& error);
    /// Renames the finished temporary file over the final path; false with `error` set, the
    /// temporary removed and the final path untouched, when the rename fails (or `begin` did not).
    bool commit(std::string& error);
    /// Removes the temporary file now (a no-op when there is none or it was committed).
    void discard();

    /// Writes `bytes` to `path` through a temporary file as above; false with `error` set and
    /// nothing left behind on failure (any earlier file at `path` stays as it was).
    static bool write(const std::string& path, std::string_view bytes, std::string& error);

private:
    std::string _path;
    std::string _temporary;
};

}  // namespace tool_support
