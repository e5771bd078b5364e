#pragma once

// Helpers shared by the storage tests: a temporary directory removed with its contents, and
// small file helpers.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <string>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {
namespace storagetest {

/// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
/// path() ends in "/".
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/storage-test-XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern + "/";
    }
    ~TemporaryDirectory()
    {
        if (!_path.empty()) {
            ::nftw(_path.c_str(),
                   [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
                   16, FTW_DEPTH | FTW_PHYS);
        }
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + name; }

private:
    std::string _path;
};

/// Writes `contents` to `path`, creating the missing directories on the way.
inline void writeFile(const std::string& path, const std::string& contents)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(out.good()) << path;
}

/// The whole file, or "" when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool pathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

/// Whether a new file can be made in `directory` (it is removed again).
inline bool canCreateFileIn(const std::string& directory)
{
    std::string name = directory + "/probe-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    std::remove(name.c_str());
    return true;
}

/// For its lifetime, `directory` is a folder this thread may read but not write to: its mode
/// loses the write bits and, for a process allowed to pass over file permissions (run as root),
/// that permission is set aside from the thread's effective capabilities and restored after.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& directory) : _directory(directory)
    {
        struct stat info {};
        if (::stat(directory.c_str(), &info) == 0) _mode = info.st_mode & 07777;
        ::chmod(directory.c_str(), 0555);
        if (::syscall(SYS_capget, &_header, _saved) != 0) return;
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        _lowered = ::syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~UnwritableFolder()
    {
        if (_lowered) ::syscall(SYS_capset, &_header, _saved);
        ::chmod(_directory.c_str(), _mode);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::string _directory;
    mode_t _mode = 0755;
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

/// For its lifetime, this process writes as onto a full disk: every write that would make a
/// file longer fails (EFBIG, as ENOSPC would), while files are still made, renamed and removed.
class FullDisk {
public:
    FullDisk()
    {
        _signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit none = _saved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit _saved{};
    void (*_signal)(int) = SIG_DFL;
};

}  // namespace storagetest
}  // namespace engine
