/*
 * Resolves file names against one resource root and supplies the writable and cache directories.
 * The root is chosen at construction and can be replaced later, which also drops the cached
 * lookups. The existence checks and the full-path lookup turn a relative name into a path under
 * the root through the same helper, so they agree on where a file lies. An empty root makes
 * relative lookups fail instead of falling back to the current directory.
 */
#include "platform/linux/FileUtilsLinux.h"

#include "base/Log.h"
#include "platform/linux/ProgramOptions.h"
#include "platform/linux/XdgDirectories.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
namespace file_utils_linux {

std::string withFinalSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The directory as an absolute path ending in "/": a relative one is taken from the current
// directory now, so that the full paths found in it stay full paths (they are handed on and
// looked up again as absolute names).
std::string absoluteDirectory(const std::string& path)
{
    // An empty path stays empty, which keeps "no root" distinct from "/". With the current
    // directory /opt/game, "res" becomes "/opt/game/res/".
    if (path.empty() || path[0] == '/') return withFinalSlash(path);
    char current[4096];
    if (!::getcwd(current, sizeof current)) {
        log("FileUtils: cannot read the current directory for the resource root '%s'",
            path.c_str());
        return withFinalSlash(path);
    }
    return withFinalSlash(current) + withFinalSlash(path);
}

std::string fileUtilsLinuxExecutableDirectory()
{
    char path[4096];
    // readlink writes no terminating null, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string executable(path, static_cast<std::size_t>(length));
    // Keeps the slash: "/opt/game/bin/run" gives "/opt/game/bin/". Without a slash, npos + 1 wraps
    // to 0 and the result is empty.
    return executable.substr(0, executable.find_last_of('/') + 1);
}

// The directory, created with its parents when missing; logged once when that fails.
std::string ensureDirectory(const std::string& directory, const char* role)
{
    if (directory.empty()) {
        log("FileUtils: no home directory: the %s directory is unknown", role);
        return directory;
    }
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) return directory;
    // The directory is asked for again at every write: one message per directory is enough.
    static std::string lastFailure;
    std::string prefix;
    // The search starts at 1 to skip the leading slash, whose prefix would be empty. "/a/b/"
    // creates "/a" and then "/a/b"; a last component without a slash after it would not be
    // created.
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos;
         slash = directory.find('/', slash + 1)) {
        prefix = directory.substr(0, slash);
        // EEXIST is the normal answer for parents that are already there, so the walk goes on past
        // it.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            if (lastFailure != directory) {
                log("FileUtils: cannot create the %s directory '%s': %s", role, prefix.c_str(),
                    std::strerror(errno));
            }
            lastFailure = directory;
            break;
        }
    }
    // The path is returned even when creation failed, so a non-empty result does not prove that
    // the directory exists.
    return directory;
}

}  // namespace file_utils_linux
}  // namespace

FileUtils* FileUtils::createPlatformInstance() { return new (std::nothrow) FileUtilsLinux(); }

FileUtilsLinux::FileUtilsLinux() : _resourceRootPath(defaultResourceRootPath()) {}

std::string FileUtilsLinux::defaultResourceRootPath()
{
    const std::string& option = ProgramOptions::current().resourceDirectory;
    if (!option.empty()) return file_utils_linux::absoluteDirectory(option);
    const char* variable = std::getenv(kResourcesVariable);
    // A variable that is set but empty counts as unset.
    if (variable && variable[0]) return file_utils_linux::absoluteDirectory(variable);
    const std::string executableDirectory = file_utils_linux::fileUtilsLinuxExecutableDirectory();
    return executableDirectory.empty() ? "" : executableDirectory + "resources/";
}

void FileUtilsLinux::setResourceRootPath(const std::string& path)
{
    _resourceRootPath = file_utils_linux::absoluteDirectory(path);
    // Cached full paths were found under the previous root and would otherwise still be returned.
    purgeCachedEntries();
}

std::string FileUtilsLinux::getWritablePath() const
{
    // A path set explicitly is returned as it is, without being created here.
    if (!_writablePath.empty()) return _writablePath;
    return file_utils_linux::ensureDirectory(XdgDirectories::applicationDataDirectory(), "writable");
}

std::string FileUtilsLinux::getCachesPath() const
{
    // Only read from (the older settings file): nothing is created here.
    return XdgDirectories::applicationCacheDirectory();
}

std::string FileUtilsLinux::locate(const std::string& path) const
{
    return isAbsolutePath(path) ? path : _resourceRootPath + path;
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filePath) const
{
    if (filePath.empty()) return false;
    if (!isAbsolutePath(filePath) && _resourceRootPath.empty()) return false;
    struct stat info {};
    return ::stat(locate(filePath).c_str(), &info) == 0;
}

bool FileUtilsLinux::isDirectoryExistInternal(const std::string& dirPath) const
{
    if (!isAbsolutePath(dirPath) && _resourceRootPath.empty()) return false;
    // The qualified call runs the base class check on the located path; an unqualified one would
    // dispatch back to this override and recurse without end.
    return FileUtils::isDirectoryExistInternal(locate(dirPath));
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const
{
    // The parts are joined without a separator, so a non-empty directory must bring its own final
    // slash.
    const std::string path = directory + filename;
    return isFileExistInternal(path) ? locate(path) : "";
}

}  // namespace engine
