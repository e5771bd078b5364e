#pragma once

#include <string>
#include <vector>

namespace engine {

/// Copies of damaged files kept aside for a person to look at: "<path>.unreadable" for the
/// first, then "<path>.unreadable.N" with N rising. Only the newest kKept copies of a path stay;
/// older ones are removed whenever a new one is made, so a file damaged at every start cannot
/// fill the disk with copies.
class DamagedCopies {
public:
    /// The copies of one path that are kept.
    static constexpr int kKept = 5;

    /// Renames the file at `path` to its next copy name (never replacing a copy) and prunes the
    /// older copies. Returns the new name, or "" (errno set) when the file cannot be moved.
    static std::string moveAside(const std::string& path);
    /// Writes `bytes` (a refused part of a file, say) as the next copy of `path` and prunes the
    /// older copies. Returns the copy's name, or "" (logged) when it cannot be written.
    static std::string writeAside(const std::string& path, const std::string& bytes);
    /// The names of the copies of `path` that exist, oldest first.
    static std::vector<std::string> copiesOf(const std::string& path);
};

}  // namespace engine
