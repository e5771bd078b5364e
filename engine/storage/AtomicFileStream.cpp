/*
 * Hands out a temporary file beside the target as a stdio stream and, on commit, flushes, syncs,
 * closes and renames it. A non-empty temporary name means there is still a file to delete: a
 * failure and the destructor unlink by it, and a successful commit clears it.
 */
#include "storage/AtomicFileStream.h"

#include "base/Log.h"
#include "storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

AtomicFileStream::AtomicFileStream(std::string path, unsigned mode) : _path(std::move(path))
{
    std::string temporary = AtomicFile::temporaryPrefix(_path) + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("create a temporary file next to", errno);
        return;
    }
    _temporary = temporary;
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || !(_file = ::fdopen(fd, "wb"))) {
        // Saved first, because the close may change errno.
        const int number = errno;
        ::close(fd);
        fail("open a temporary file next to", number);
    }
}

AtomicFileStream::~AtomicFileStream()
{
    if (_file) std::fclose(_file);
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
}

void AtomicFileStream::fail(const char* step, int number)
{
    _error = std::string("cannot ") + step + " '" + _path + "': " + std::strerror(number);
    log("%s", _error.c_str());
    if (!_temporary.empty()) ::unlink(_temporary.c_str());
    _temporary.clear();
}

bool AtomicFileStream::commit()
{
    if (!_file) {
        if (_error.empty()) fail("write", EBADF);
        return false;
    }
    std::FILE* file = _file;
    // Giving up the member before closing keeps the destructor or a second commit from closing the
    // stream twice.
    _file = nullptr;
    // ferror can report an earlier failed write whose errno is long gone; a zero left here is
    // reported as EIO below.
    errno = 0;
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    int number = errno;
    if (written && ::fsync(::fileno(file)) != 0) {
        written = false;
        number = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        number = errno;
    }
    if (!written) {
        fail("write", number != 0 ? number : EIO);
        return false;
    }
    if (::rename(_temporary.c_str(), _path.c_str()) != 0) {
        fail("rename into place", errno);
        return false;
    }
    _temporary.clear();
    return true;
}

}  // namespace engine
