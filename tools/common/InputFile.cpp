/*
 * Reads a whole file into a string through POSIX calls, telling a path that cannot be used from a
 * read that fails later.
 */
#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tool_support {

ExitStatus readInputFile(const std::string& path, std::string& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return kBadInput;
    }
    struct stat info {};
    // Opening a folder for reading can succeed, so it is caught here. If fstat fails, the zeroed
    // info is no folder and errno supplies the reason.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        error = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        ::close(fd);
        return kBadInput;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return kIoFailure;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return kSuccess;
}

}  // namespace tool_support
