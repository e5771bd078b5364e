/*
 * Keeps one binary per program in memory and moves the whole set to and from a single file.
 * makeKey condenses the driver string and the sources into a key for the constructor, and read
 * accepts a file only if its magic, key and entry count match this cache. find hands out entries
 * that have bytes, set replaces one in memory, and write stores the full set. read and write must
 * agree on field order and widths, since values are copied as raw native bytes.
 */
#include "renderer/ProgramBinaryCache.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <xxhash.h>

#include "base/Log.h"
#include "storage/AtomicFile.h"
#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace program_binary_cache {

// The array has no terminating zero, so it is compared and written by its size.
constexpr char kMagic[8] = {'C', 'L', 'P', 'R', 'O', 'G', 'B', '1'};
// No driver's binary of one program comes near this; a larger count is a damaged file.
constexpr std::uint32_t kMaxEntryBytes = 64u << 20;

// Reads fixed-size values from a byte range, failing once the range is used up.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : _at(data), _end(data + size) {}

    bool bytes(void* out, std::size_t count)
    {
        // Comparing with the bytes left before advancing keeps the pointer inside the buffer.
        if (std::size_t(_end - _at) < count) return false;
        // An empty range may come with null pointers, which memcpy must not be given even for zero
        // bytes.
        if (count == 0) return true;
        std::memcpy(out, _at, count);
        _at += count;
        return true;
    }
    template <typename T>
    bool value(T& out)
    {
        return bytes(&out, sizeof(T));
    }
    bool atEnd() const { return _at == _end; }

private:
    const unsigned char* _at;
    const unsigned char* _end;
};

template <typename T>
void append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string parentDirectory(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // The slash is kept: "cache/a.bin" gives "cache/", while a bare "a.bin" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace program_binary_cache
}  // namespace

ProgramBinaryCache::ProgramBinaryCache(std::uint64_t key, std::size_t count)
    : _key(key), _entries(count)
{
}

std::uint64_t ProgramBinaryCache::makeKey(const std::string& driver,
                                          const std::vector<std::string>& sources)
{
    XXH64_hash_t key = XXH64(driver.data(), driver.size(), 0);
    for (const std::string& source : sources) {
        // Each source is hashed with its length, so that no two lists of sources run together.
        const std::uint64_t length = source.size();
        // Seeding each hash with the previous one makes the order count, and the length separates
        // {"ab", "c"} from {"a", "bc"}.
        key = XXH64(&length, sizeof(length), key);
        key = XXH64(source.data(), source.size(), key);
    }
    return key;
}

bool ProgramBinaryCache::read(const std::string& path)
{
    using namespace program_binary_cache;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    Reader reader(data.data(), data.size());
    char magic[sizeof(kMagic)];
    std::uint64_t key = 0;
    std::uint32_t count = 0;
    if (!reader.bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !reader.value(key) || !reader.value(count)) {
        log("ProgramBinaryCache: %s is damaged; the programs are compiled", path.c_str());
        return false;
    }
    if (key != _key || count != _entries.size()) return false;  // another driver or sources

    // Entries are read into a local vector, so returning false leaves the cache's own untouched.
    std::vector<Entry> entries(count);
    for (Entry& entry : entries) {
        std::uint32_t size = 0;
        if (!reader.value(entry.format) || !reader.value(size) || size > kMaxEntryBytes) break;
        entry.bytes.resize(size);
        if (!reader.bytes(entry.bytes.data(), size)) {
            entry.bytes.clear();
            break;
        }
    }
    // Leftover bytes, from an early break or trailing data, reject the whole file.
    if (!reader.atEnd()) {
        log("ProgramBinaryCache: %s is damaged; the programs are compiled", path.c_str());
        return false;
    }
    _entries = std::move(entries);
    return true;
}

bool ProgramBinaryCache::write(const std::string& path) const
{
    using namespace program_binary_cache;
    std::string out(kMagic, sizeof(kMagic));
    append(out, _key);
    append(out, std::uint32_t(_entries.size()));
    // Empty entries are written too, with size 0, so that indices keep their meaning. One entry of
    // 100 bytes makes a file of 20 + 8 + 100 = 128 bytes.
    for (const Entry& entry : _entries) {
        append(out, std::uint32_t(entry.format));
        append(out, std::uint32_t(entry.bytes.size()));
        out.append(reinterpret_cast<const char*>(entry.bytes.data()), entry.bytes.size());
    }
    const std::string directory = parentDirectory(path);
    if (!directory.empty() && FileUtils::getInstance()) FileUtils::getInstance()->createDirectory(directory);
    return AtomicFile::write(path, out.data(), out.size());
}

const ProgramBinaryCache::Entry* ProgramBinaryCache::find(std::size_t index) const
{
    if (index >= _entries.size() || _entries[index].bytes.empty()) return nullptr;
    // Points into the vector, so a later read or set can invalidate it.
    return &_entries[index];
}

void ProgramBinaryCache::set(std::size_t index, Entry entry)
{
    if (index < _entries.size()) _entries[index] = std::move(entry);
}

}  // namespace engine
