#pragma once

#include <functional>
#include <string>
#include <vector>

namespace resource_builder {

/// The files and folders one build writes. Every output is written under a temporary name in
/// its folder and renamed when complete, so no file is ever left half written under its name.
/// While a BuildOutputs object lives, what is written is recorded; unless the build keeps it,
/// the object takes it back again (a file that replaced an earlier one puts that one back, a new
/// file is removed, then the folders it made, if empty), so a failed build leaves the set as it
/// was before it started, never a partial one that a later build or the game could take for a
/// whole one.
///
///   BuildOutputs outputs;      // the current record
///   ... writers call BuildOutputs::write / makeDirectories ...
///   outputs.keep();            // the build succeeded
class BuildOutputs {
public:
    /// Starts recording (one record at a time; a nested one records alone until it ends).
    BuildOutputs();
    /// Removes everything recorded unless keep() was called, and stops recording.
    ~BuildOutputs();
    BuildOutputs(const BuildOutputs&) = delete;
    BuildOutputs& operator=(const BuildOutputs&) = delete;

    /// Keeps what was written.
    void keep() { _kept = true; }

    /// Writes `path`: `fill` writes the whole file to the temporary path it is given and returns
    /// whether it succeeded; then the file is renamed over `path` and recorded, with a link to the
    /// file it replaced (kept until the record ends). OutputError naming
    /// `path` (nothing left behind) when `fill` fails or the file cannot be placed; an exception
    /// from `fill` passes through, the temporary removed.
    static void write(const std::string& path, const std::function<bool(const std::string& temporary)>& fill);
    /// Makes a folder and its parents, recording those it made; OutputError when that fails.
    static void makeDirectories(const std::string& directory);

private:
    /// A file written; `previous` is a hidden link to the file it replaced, empty when it was new.
    struct Written {
        std::string path;
        std::string previous;
    };

    /// Whether `path` was written during this record already.
    bool hasWritten(const std::string& path) const;

    std::vector<Written> _files;
    std::vector<std::string> _folders;
    BuildOutputs* _outer = nullptr;
    bool _kept = false;
};

}  // namespace resource_builder
