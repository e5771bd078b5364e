#include "BuildOutputs.h"

#include "BuildError.h"

#include "AtomicFileWriter.h"

#include <filesystem>

namespace resource_builder {

namespace {
namespace build_outputs {

BuildOutputs*& current()
{
    static BuildOutputs* record = nullptr;
    return record;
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
    if (_kept) return;
    std::error_code ignored;
    for (auto file = _files.rbegin(); file != _files.rend(); ++file) std::filesystem::remove(*file, ignored);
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
    if (!file.commit(reason)) throw OutputError(path + ": cannot be written (" + reason + ")");
    if (BuildOutputs* record = build_outputs::current()) record->_files.push_back(path);
}

void BuildOutputs::makeDirectories(const std::string& directory)
{
    if (directory.empty()) return;
    // The folders that are missing, outermost first.
    std::vector<std::string> missing;
    std::error_code error;
    std::filesystem::path start = directory;
    if (!start.has_filename()) start = start.parent_path();  // "a/b/" is "a/b"
    for (std::filesystem::path folder = start; !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
        missing.insert(missing.begin(), folder.string());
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
