#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The built-in programs in the driver's binary form, kept between runs in one file so that a
/// start skips compiling them. The file holds a key made from the driver's name and version and
/// every program's sources: a file of another key (new driver, changed shaders) is ignored and
/// replaced. The file layout: "CLPROGB1", the 64-bit key, the 32-bit entry count, then per entry
/// a 32-bit binary format, a 32-bit byte count and the bytes (native byte order: the file never
/// leaves the machine).
class ProgramBinaryCache {
public:
    /// One program's binary; an empty one means "not cached".
    struct Entry {
        unsigned int format = 0;
        std::vector<unsigned char> bytes;
    };

    /// An empty cache of `count` entries for `key`.
    ProgramBinaryCache(std::uint64_t key, std::size_t count);

    /// Reads the entries of `path` when the file holds `key` and `count` entries; a missing or
    /// stale file leaves the cache empty, a damaged one too (logged with the path). True when
    /// every entry was read.
    bool read(const std::string& path);

    /// Writes every entry to `path` atomically, creating its directory; false (logged) on failure.
    bool write(const std::string& path) const;

    /// Entry `index`; null when out of range or empty.
    const Entry* find(std::size_t index) const;

    /// Replaces entry `index` (ignored when out of range).
    void set(std::size_t index, Entry entry);

    /// The key of a driver and a set of program sources.
    static std::uint64_t makeKey(const std::string& driver, const std::vector<std::string>& sources);

private:
    std::uint64_t _key;
    std::vector<Entry> _entries;
};

}  // namespace engine
