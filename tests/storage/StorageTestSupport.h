#pragma once

// Helpers shared by the storage tests: a temporary directory removed with its contents, and
// small file helpers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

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

}  // namespace storagetest
}  // namespace engine
