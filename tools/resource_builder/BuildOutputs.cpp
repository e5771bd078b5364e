/*
 * Writes build results so that they can be taken back. An output is filled under a temporary name,
 * the file it would replace is kept under a hidden link, and the temporary is then committed onto
 * the real name and noted in the innermost live record. Folders that had to be made are noted too.
 * A record destroyed without being kept undoes its notes in reverse; a kept one just drops the
 * hidden links. The current record is one process-wide pointer used without a lock, so records
 * must end in the reverse order of their start.
 */
#include "BuildOutputs.h"

#include "BuildError.h"

#include "AtomicFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace resource_builder {

namespace {
namespace build_outputs {

// Returns a reference so that the constructor and destructor can set the pointer. Null means that
// nothing is being recorded.
BuildOutputs*& current()
{
    static BuildOutputs* record = nullptr;
    return record;
}

/// Links a hidden name beside `path` to the file now at `path` and returns that name; empty when
/// there is no file at `path` (or a folder, which the file cannot replace). OutputError when the
/// file is there but cannot be kept.
std::string keepPrevious(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return {};
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string previous = folder + ".prev-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(counter.fetch_add(1)) + "-" + name;
        // A hard link keeps the old content reachable once its name is replaced, without copying
        // it. For "out/a.png" the name looks like "out/.prev-4711-0-a.png".
        if (::link(path.c_str(), previous.c_str()) == 0) return previous;
        // The file vanished after lstat saw it, so there is nothing to keep.
        if (errno == ENOENT) return {};
        if (errno == EEXIST) continue;
        // A file system without hard links: a copy does as well.
        std::error_code error;
        if (std::filesystem::copy_file(path, previous, error)) return previous;
        throw OutputError(path + ": the earlier file cannot be kept (" + error.message() + ")");
    }
    throw OutputError(path + ": the earlier file cannot be kept (" + std::strerror(EEXIST) + ")");
}

}  // namespace build_outputs
}  // namespace

BuildOutputs::BuildOutputs() : _outer(build_outputs::current())
{
    build_outputs::current() = this;
}

BuildOutputs::~BuildOutputs()
{
    build_outputs::current() = _outer;
    // A destructor must not throw, so failures of the clean-up are swallowed.
    std::error_code ignored;
    if (_kept) {
        for (const Written& file : _files) {
            if (!file.previous.empty()) std::filesystem::remove(file.previous, ignored);
        }
        return;
    }
    for (auto file = _files.rbegin(); file != _files.rend(); ++file) {
        if (file->previous.empty()) {
            std::filesystem::remove(file->path, ignored);
        } else {
            std::filesystem::rename(file->previous, file->path, ignored);
        }
    }
    // Deepest first; a folder that still holds something (not ours) stays.
    for (auto folder = _folders.rbegin(); folder != _folders.rend(); ++folder) std::filesystem::remove(*folder, ignored);
}

void BuildOutputs::write(const std::string& path, const std::function<bool(const std::string& temporary)>& fill)
{
    tool_support::AtomicFileWriter file(path);
    std::string reason;
    const std::string temporary = file.begin(reason);
    if (temporary.empty()) throw OutputError(path + ": cannot be written (" + reason + ")");
    if (!fill(temporary)) throw OutputError(path + ": cannot be written");
    BuildOutputs* record = build_outputs::current();
    // A path already in the record needs no second entry: the first one holds the file from before
    // the record began, and that is the one to bring back.
    if (record == nullptr || record->hasWritten(path)) {
        if (!file.commit(reason)) throw OutputError(path + ": cannot be written (" + reason + ")");
        return;
    }
    // Must come before the commit, which takes the name away from the old file.
    const std::string previous = build_outputs::keepPrevious(path);
    if (!file.commit(reason)) {
        if (!previous.empty()) ::unlink(previous.c_str());
        throw OutputError(path + ": cannot be written (" + reason + ")");
    }
    record->_files.push_back({path, previous});
}

bool BuildOutputs::hasWritten(const std::string& path) const
{
    for (const Written& file : _files) {
        if (file.path == path) return true;
    }
    return false;
}

void BuildOutputs::makeDirectories(const std::string& directory)
{
    if (directory.empty()) return;
    // The folders that are missing, outermost first.
    std::vector<std::string> missing;
    std::error_code error;
    std::filesystem::path start = directory;
    if (!start.has_filename()) start = start.parent_path();  // "a/b/" is "a/b"
    // Climbs until a folder exists. With just "a" present, "a/b/c" gives "a/b" then "a/b/c", so
    // the destructor, going backwards, removes the inner one first.
    for (std::filesystem::path folder = start; !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
        missing.insert(missing.begin(), folder.string());
        // The root is its own parent; without this the climb would not end.
        if (folder == folder.parent_path()) break;
    }
    std::filesystem::create_directories(directory, error);
    if (error || !std::filesystem::is_directory(directory)) {
        throw OutputError(directory + ": cannot be made (" +
                          (error ? error.message() : std::string("Not a directory")) + ")");
    }
    if (BuildOutputs* record = build_outputs::current()) {
        record->_folders.insert(record->_folders.end(), missing.begin(), missing.end());
    }
}

}  // namespace resource_builder
