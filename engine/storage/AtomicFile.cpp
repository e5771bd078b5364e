/*
 * Writes a whole buffer to a uniquely named sibling of the target, then swaps it in with one
 * rename. A small helper records the first step that fails, and the later steps are skipped except
 * the close, which has to release the descriptor either way. The folder is synced only after a
 * successful rename. The process id put into each temporary name is what the liveness check reads
 * back, so both must agree on the name format.
 */
#include "storage/AtomicFile.h"

#include "base/Log.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
namespace atomic_file {

// Writes every byte, retrying after interruptions and short writes.
bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A zero-byte result sets no errno, so EIO is stored for the caller's message; looping on
        // instead might never end.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable. Failure is not fatal: the data is already in place.
void syncDirectory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace atomic_file
}  // namespace

std::string AtomicFile::temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

bool AtomicFile::isOwnedByLiveProcess(const std::string& temporaryName)
{
    // In "a.json.tmp-1234-AbC123" the last dash ends the id and the ".tmp-" before it starts it,
    // which leaves "1234".
    const auto dash = temporaryName.rfind('-');
    const auto marker = temporaryName.rfind(".tmp-", dash == std::string::npos ? dash : dash - 1);
    if (dash == std::string::npos || marker == std::string::npos) return true;  // not ours to judge
    const std::string digits = temporaryName.substr(marker + 5, dash - marker - 5);
    // The limit of nine digits keeps the id within a 32-bit pid_t and keeps std::stol from
    // throwing.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return true;
    }
    const pid_t owner = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // may not be signalled.
    return owner > 0 && (::kill(owner, 0) == 0 || errno == EPERM);
}

bool AtomicFile::write(const std::string& path, const void* bytes, std::size_t size,
                       unsigned mode)
{
    if (path.empty() || (size > 0 && !bytes)) {
        log("AtomicFile: nothing to write to '%s'", path.c_str());
        return false;
    }
    std::string temporary = temporaryPrefix(path) + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        log("AtomicFile: cannot create a temporary file next to '%s': %s", path.c_str(),
            std::strerror(errno));
        return false;
    }
    const char* failedStep = nullptr;
    int failure = 0;
    // Keeps the errno of the first failure, because the close that still follows may overwrite it
    // before the message is logged.
    const auto check = [&](bool succeeded, const char* step) {
        if (!failedStep && !succeeded) {
            failedStep = step;
            failure = errno;
        }
    };
    check(::fchmod(fd, static_cast<mode_t>(mode)) == 0, "set the permissions of");
    if (!failedStep) check(atomic_file::writeAll(fd, static_cast<const char*>(bytes), size), "write");
    if (!failedStep) check(::fsync(fd) == 0, "flush");
    check(::close(fd) == 0, "close");
    if (!failedStep) check(::rename(temporary.c_str(), path.c_str()) == 0, "rename into place");
    if (failedStep) {
        log("AtomicFile: cannot %s '%s': %s", failedStep, path.c_str(), std::strerror(failure));
        ::unlink(temporary.c_str());
        return false;
    }
    atomic_file::syncDirectory(atomic_file::directoryOf(path));
    return true;
}

}  // namespace engine
