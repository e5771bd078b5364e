#include "AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tool_support {

namespace {
namespace atomic_file {

/// A name beside `path` that no other writer (thread or process) picks: hidden, with the
/// process id and a counter, and ending in the final name so that a writer choosing a format by
/// the extension (".png", ".mp3") still finds it.
std::string temporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" + name;
}

std::string reason(int number)
{
    return std::strerror(number);
}

}  // namespace atomic_file
}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : _path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

std::string AtomicFileWriter::begin(std::string& error)
{
    discard();
    if (_path.empty() || _path.back() == '/') {
        error = atomic_file::reason(EISDIR);
        return {};
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string candidate = atomic_file::temporaryNameFor(_path);
        // Mode 0666 less the umask: the finished file gets the permissions of a plain new file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            _temporary = candidate;
            return _temporary;
        }
        if (errno != EEXIST) {
            error = atomic_file::reason(errno);
            return {};
        }
    }
    error = atomic_file::reason(EEXIST);
    return {};
}

bool AtomicFileWriter::commit(std::string& error)
{
    if (_temporary.empty()) {
        error = "nothing was written";
        return false;
    }
    if (std::rename(_temporary.c_str(), _path.c_str()) != 0) {
        error = atomic_file::reason(errno);
        discard();
        return false;
    }
    _temporary.clear();
    return true;
}

void AtomicFileWriter::discard()
{
    if (!_temporary.empty()) {
        ::unlink(_temporary.c_str());
        _temporary.clear();
    }
}

bool AtomicFileWriter::write(const std::string& path, std::string_view bytes, std::string& error)
{
    AtomicFileWriter file(path);
    const std::string temporary = file.begin(error);
    if (temporary.empty()) return false;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = atomic_file::reason(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = atomic_file::reason(n < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = atomic_file::reason(errno);
        return false;
    }
    return file.commit(error);
}

}  // namespace tool_support
