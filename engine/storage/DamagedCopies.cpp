/*
 * Keeps numbered copies of a file's contents beside it, either by renaming the file itself or by
 * writing given bytes under a new name. No counter is stored: the folder is listed, the numbers
 * are parsed out of the names, and the highest plus one is used next. Older copies are pruned only
 * after a new one is in place, so a failed attempt costs none of them.
 */
#include "storage/DamagedCopies.h"

#include "storage/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {
namespace damaged_copies {

constexpr const char* kSuffix = ".unreadable";

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// For "save.dat", number 1 gives "save.dat.unreadable" and number 2 gives "save.dat.unreadable.2".
std::string copyName(const std::string& path, long number)
{
    return path + kSuffix + (number == 1 ? "" : "." + std::to_string(number));
}

// The copies of `path` by number (the first, without a number, is 1).
std::vector<std::pair<long, std::string>> numberedCopies(const std::string& path)
{
    std::vector<std::pair<long, std::string>> copies;
    const auto [folder, name] = splitPath(path);
    const std::string stem = name + kSuffix;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return copies;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare(0, stem.size(), stem) != 0) continue;
        const std::string rest = entryName.substr(stem.size());
        long number = 0;
        if (rest.empty()) {
            number = 1;
        } else if (rest.size() > 1 && rest.size() <= 10 && rest[0] == '.' &&
                   rest.find_first_not_of("0123456789", 1) == std::string::npos) {
            // At most nine digits follow the dot, so the value fits even a 32-bit long; ".7" gives
            // 7, while ".0" gives 0 and is dropped below.
            number = std::strtol(rest.c_str() + 1, nullptr, 10);
        }
        if (number > 0) copies.emplace_back(number, copyName(path, number));
    }
    ::closedir(directory);
    // Numeric order puts 10 after 9, and the callers rely on the last entry being the highest
    // number.
    std::sort(copies.begin(), copies.end());
    return copies;
}

long nextNumber(const std::string& path)
{
    const auto copies = numberedCopies(path);
    return copies.empty() ? 1 : copies.back().first + 1;
}

// Removes all but the newest kKept copies.
void prune(const std::string& path)
{
    const auto copies = numberedCopies(path);
    const std::size_t kept = static_cast<std::size_t>(DamagedCopies::kKept);
    // Adding on the left avoids unsigned wrap-around when there are fewer copies than the limit;
    // with five copies and a limit of three, indexes 0 and 1 would go.
    for (std::size_t i = 0; i + kept < copies.size(); ++i) ::unlink(copies[i].second.c_str());
}

}  // namespace damaged_copies
}  // namespace

std::string DamagedCopies::moveAside(const std::string& path)
{
    for (long number = damaged_copies::nextNumber(path);; ++number) {
        const std::string name = damaged_copies::copyName(path, number);
        bool moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
        // File systems without the no-replace rename: a hard link never replaces either.
        if (!moved && errno == EINVAL && ::link(path.c_str(), name.c_str()) == 0) {
            ::unlink(path.c_str());
            moved = true;
        }
        if (moved) {
            damaged_copies::prune(path);
            return name;
        }
        // EEXIST means the name was taken after the folder was listed, so the next number is
        // tried; any other error, such as a missing source file, ends the search with an empty
        // name.
        if (errno != EEXIST) return std::string();
    }
}

std::string DamagedCopies::writeAside(const std::string& path, const std::string& bytes)
{
    const std::string name = damaged_copies::copyName(path, damaged_copies::nextNumber(path));
    if (!AtomicFile::write(name, bytes, AtomicFile::kPrivateMode)) return std::string();
    damaged_copies::prune(path);
    return name;
}

std::vector<std::string> DamagedCopies::copiesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (auto& copy : damaged_copies::numberedCopies(path)) names.push_back(std::move(copy.second));
    return names;
}

}  // namespace engine
