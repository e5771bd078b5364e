/*
 * Finds the base directory from an environment variable or, failing that, from the home directory,
 * then appends the game's folder name. An empty string means failure and is handed up unchanged,
 * so a caller must test for it before building a path. Nothing is created on disk or cached: each
 * call reads the environment again.
 */
#include "platform/linux/XdgDirectories.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {
namespace xdg_directories {

std::string withFinalSlash(std::string path)
{
    // Empty stays empty; adding a slash would turn "not found" into the root directory.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The variable when it names an absolute path (the convention says to ignore relative ones),
// else the home directory with `fallback` appended.
std::string baseDirectory(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return withFinalSlash(value);
    const std::string home = XdgDirectories::homeDirectory();
    if (home.empty()) return "";
    // `fallback` must bring its own final slash: "/home/u" with ".cache/" gives "/home/u/.cache/".
    return withFinalSlash(home) + fallback;
}

}  // namespace xdg_directories
}  // namespace

std::string XdgDirectories::homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the account has no entry, so `found` is tested too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

std::string XdgDirectories::dataHome() { return xdg_directories::baseDirectory("XDG_DATA_HOME", ".local/share/"); }

std::string XdgDirectories::cacheHome() { return xdg_directories::baseDirectory("XDG_CACHE_HOME", ".cache/"); }

std::string XdgDirectories::applicationDataDirectory()
{
    const std::string base = dataHome();
    return base.empty() ? "" : base + kApplicationDirectoryName + "/";
}

std::string XdgDirectories::applicationCacheDirectory()
{
    const std::string base = cacheHome();
    return base.empty() ? "" : base + kApplicationDirectoryName + "/";
}

}  // namespace engine
