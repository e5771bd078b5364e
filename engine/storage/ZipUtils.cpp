/*
 * Inflates zlib and gzip streams held in memory, and packs and unpacks CCZ containers, which may
 * be enciphered with a key stream derived from the content key. A bare stream does not tell its
 * size, so ZipInflation finds it while running; a container declares its size, so it is checked,
 * deciphered if marked so, and then uncompressed in one call. The content key and its derived
 * stream are shared between threads under one mutex, and every key part must be set before an
 * enciphered container opens. One atomic limit bounds the output of both paths. Inflated buffers
 * come from malloc or realloc and pass to the caller.
 */
#include "storage/ZipUtils.h"

#include "base/Data.h"
#include "base/Log.h"
#include "storage/ContentKey.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace engine {

namespace {
namespace zip_utils {

// Bytes 0 to 3 hold the signature, 4 and 5 the compression type, 6 and 7 the version, 12 to 15 the
// inflated length; the zlib stream starts at 16.
constexpr std::size_t kCCZHeaderSize = 16;
constexpr std::size_t kCCZEncipheredFrom = 12;   // the length field and the stream
constexpr std::size_t kKeyStreamWords = 1024;
constexpr std::size_t kFullyEncipheredWords = 512;
constexpr std::size_t kEncipheredWordStride = 64;

std::atomic<std::size_t> s_zipInflateLimit{ZipUtils::kDefaultInflateLimit};

// The content key parts and the key stream derived from them. The stream is derived at most
// once per key, under the lock, so no thread ever reads a half-derived stream.
struct ZipContentKeyState {
    // Guards every field below, the derived stream included.
    std::mutex mutex;
    std::uint32_t parts[ContentKey::kPartCount] = {};
    // One bit per part that has been set. The values cannot show this, because zero is accepted as
    // a part.
    unsigned setMask = 0;
    bool streamValid = false;
    std::uint32_t stream[kKeyStreamWords] = {};
};

ZipContentKeyState& keyState()
{
    static ZipContentKeyState state;
    return state;
}

constexpr unsigned kAllPartsSet = (1u << ContentKey::kPartCount) - 1;

// XXTEA (corrected block TEA) encryption of `n` words in place under a 128-bit key.
void xxteaEncipher(std::uint32_t* v, std::size_t n, const std::uint32_t key[4])
{
    // The round count below divides by `n`, and a single word would have no neighbour but itself.
    if (n < 2) return;
    constexpr std::uint32_t kDelta = 0x9e3779b9u;
    // Short blocks get more rounds: 2 words give 6 + 26 = 32, while the 1024 words of the key
    // stream give 6 + 0 = 6.
    unsigned rounds = 6 + 52 / static_cast<unsigned>(n);
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        for (std::size_t p = 0; p < n; ++p) {
            // The block is treated as a ring: `z` is the word before, already changed in this
            // round, and `y` the word after, which for the last word is v[0].
            const std::uint32_t y = v[(p + 1) % n];
            const std::uint32_t mix = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                                      ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = v[p] += mix;
        }
    } while (--rounds);
}

// Works byte by byte, so the result does not depend on the host's byte order or on the alignment
// of `p`. The casts come before the shifts to keep a high byte out of the sign bit of an int.
std::uint32_t loadLittleEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void storeLittleEndian(unsigned char* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t loadBigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

unsigned loadBigEndian16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

// XORs the enciphered words of a container (from offset 12) with the key stream: the first
// 512 words, then every 64th, taking stream words in turn and wrapping after the last.
void decipherContainer(unsigned char* bytes, std::size_t length, const std::uint32_t* stream)
{
    // `length` must be at least 12 or the subtraction wraps. A tail shorter than a word stays as
    // it is: 30 bytes give 18 / 4 = 4 words and leave 2 bytes untouched.
    const std::size_t words = (length - kCCZEncipheredFrom) / 4;
    unsigned char* first = bytes + kCCZEncipheredFrom;
    std::size_t streamIndex = 0;
    const auto decipherWord = [&](std::size_t word) {
        unsigned char* p = first + 4 * word;
        storeLittleEndian(p, loadLittleEndian(p) ^ stream[streamIndex]);
        // Counts the words deciphered, not their position: word 512 takes stream word 512, but
        // word 576 takes stream word 513.
        streamIndex = (streamIndex + 1) % kKeyStreamWords;
    };
    const std::size_t fully = std::min(words, kFullyEncipheredWords);
    for (std::size_t word = 0; word < fully; ++word) decipherWord(word);
    for (std::size_t word = kFullyEncipheredWords; word < words; word += kEncipheredWordStride) {
        decipherWord(word);
    }
}

// The key stream of a key: its XXTEA encipherment of 1024 zero words.
void deriveKeyStream(const std::uint32_t parts[ContentKey::kPartCount], std::uint32_t* stream)
{
    // The array may still hold the stream of an earlier key, which would otherwise go into the
    // result.
    std::fill(stream, stream + kKeyStreamWords, 0u);
    xxteaEncipher(stream, kKeyStreamWords, parts);
}

// Deciphers in place; false (logged) when the key has not been set.
bool decipherWithContentKey(unsigned char* bytes, std::size_t length)
{
    ZipContentKeyState& state = keyState();
    // Held until the container is deciphered, so that a key change on another thread cannot
    // replace the stream halfway through.
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.setMask != kAllPartsSet) {
        log("ZipUtils: enciphered container refused: the content key has not been set");
        return false;
    }
    if (!state.streamValid) {
        deriveKeyStream(state.parts, state.stream);
        state.streamValid = true;
    }
    decipherContainer(bytes, length, state.stream);
    return true;
}

enum class CCZKind { REFUSED, PLAIN, ENCIPHERED };

// Decides from the first 8 bytes, which are never enciphered, so it can run before any key is set.
// Compression must be 0; a plain container may have version 0 to 2, an enciphered one only 0.
CCZKind checkCCZHeader(const unsigned char* bytes, ssize_t length)
{
    if (!ZipUtils::isCCZBuffer(bytes, length)) {
        log("ZipUtils: not a CCZ container");
        return CCZKind::REFUSED;
    }
    const bool enciphered = bytes[3] == 'p';
    const unsigned compression = loadBigEndian16(bytes + 4);
    const unsigned version = loadBigEndian16(bytes + 6);
    if (compression != 0 || (enciphered ? version != 0 : version > 2)) {
        log("ZipUtils: unsupported CCZ container (compression %u, version %u)", compression,
            version);
        return CCZKind::REFUSED;
    }
    return enciphered ? CCZKind::ENCIPHERED : CCZKind::PLAIN;
}

// Unpacks a container whose words are already deciphered.
int unpackCCZ(const unsigned char* bytes, std::size_t length, unsigned char** out)
{
    // This field is part of the enciphered range, so it means something only after deciphering.
    const std::uint32_t declared = loadBigEndian32(bytes + kCCZEncipheredFrom);
    // The limit never exceeds INT_MAX, which is what lets the length be returned as an int.
    if (declared == 0 || declared > ZipUtils::getInflateLimit()) {
        log("ZipUtils: CCZ container refused: declared length %u is outside 1 .. %zu", declared,
            ZipUtils::getInflateLimit());
        return -1;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(declared));
    if (!buffer) {
        log("ZipUtils: out of memory for a CCZ container of %u bytes", declared);
        return -1;
    }
    uLongf produced = declared;
    const int status = uncompress(buffer, &produced, bytes + kCCZHeaderSize,
                                  static_cast<uLong>(length - kCCZHeaderSize));
    // A stream shorter than declared still ends with Z_OK, so the count is compared too; a longer
    // one does not fit the buffer and fails in zlib.
    if (status != Z_OK || produced != declared) {
        log("ZipUtils: corrupt CCZ container (zlib status %d, %lu of %u bytes)", status,
            static_cast<unsigned long>(produced), declared);
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return static_cast<int>(declared);
}

// One inflation into a growing buffer. The buffer doubles from the hint up to one step;
// a stream that needs more is first measured (a copy of the inflater runs on into a small
// scratch buffer, counting), so an oversized stream is refused with no more than a step held,
// and a large one is given its exact size at once.
class ZipInflation {
public:
    static constexpr std::size_t kStep = std::size_t(4) << 20;
    static constexpr std::size_t kScratch = std::size_t(64) << 10;

    explicit ZipInflation(std::size_t limit) : _limit(limit) {}
    ~ZipInflation()
    {
        // inflateEnd() may only follow a successful inflateInit2(), which `_started` records.
        if (_started) inflateEnd(&_stream);
        std::free(_buffer);
    }
    ZipInflation(const ZipInflation&) = delete;
    ZipInflation& operator=(const ZipInflation&) = delete;

    // Inflates the whole stream; null on success, else what went wrong.
    const char* run(const unsigned char* in, ssize_t inLength, ssize_t hint)
    {
        const std::size_t first = hint > 0 ? std::size_t(hint) : 1;
        // The extra byte tells a stream that just fits from one that is too long: with a limit of
        // 10 the buffer holds 11, so 10 bytes end with room left and an eleventh is seen and
        // refused. A hint of zero or less starts at one byte.
        if (!grow(std::min({first, kStep, _limit + 1}))) return "out of memory";
        _stream.next_in = const_cast<Bytef*>(in);
        _stream.avail_in = static_cast<uInt>(inLength);
        // 15 is the largest window; adding 32 makes zlib detect a zlib or gzip header by itself.
        if (inflateInit2(&_stream, 15 + 32) != Z_OK) return "out of memory";
        _started = true;
        for (;;) {
            // Set anew on each pass, because growing may have moved the buffer.
            _stream.next_out = _buffer + _produced;
            _stream.avail_out = static_cast<uInt>(_capacity - _produced);
            const int status = inflate(&_stream, Z_NO_FLUSH);
            _produced = _capacity - _stream.avail_out;
            if (const char* failure = statusFailure(status)) return failure;
            if (_produced > _limit) return "the inflated data exceeds the limit";
            if (status == Z_STREAM_END) return nullptr;
            // The whole input was handed over at once, so stopping with output room left means
            // that it has run out.
            if (_stream.avail_out > 0) return "the data ends before the end of its stream";
            if (const char* failure = makeRoom()) return failure;
        }
    }

    // Hands the buffer over; returns the inflated length.
    std::size_t release(unsigned char** out)
    {
        *out = _buffer;
        // Ownership has passed to the caller, so the destructor must find nothing to free.
        _buffer = nullptr;
        return _produced;
    }

private:
    // Z_BUF_ERROR counts as no failure here: it only says that no progress was possible, and the
    // callers work out why from the output room left.
    static const char* statusFailure(int status)
    {
        if (status == Z_MEM_ERROR) return "out of memory";
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_STREAM_ERROR) return "corrupt data";
        return nullptr;
    }

    bool grow(std::size_t capacity)
    {
        // When realloc fails the old block is still valid and stays in `_buffer` for the
        // destructor.
        auto* larger = static_cast<unsigned char*>(std::realloc(_buffer, capacity));
        if (!larger) return false;
        _buffer = larger;
        _capacity = capacity;
        return true;
    }

    // The buffer is full and the stream goes on: double it while it stays within a step,
    // else measure the rest and grow to the exact size (one byte more, to see the end).
    const char* makeRoom()
    {
        // With a hint of 1 MiB and a 10 MiB stream, the buffer goes from 1 to 2 to 4 MiB; then the
        // remaining 6 MiB are measured and it grows once more, to 10 MiB and one byte.
        if (_capacity < kStep) return grow(std::min({_capacity * 2, kStep, _limit + 1})) ? nullptr : "out of memory";
        std::size_t rest = 0;
        // run() has already refused `_produced` above `_limit`, so the subtraction cannot wrap.
        if (const char* failure = measureRest(_limit - _produced, &rest)) return failure;
        if (rest > _limit - _produced) return "the inflated data exceeds the limit";
        return grow(_produced + rest + 1) ? nullptr : "out of memory";
    }

    // Counts the bytes the rest of the stream yields, stopping once past `budget`.
    const char* measureRest(std::size_t budget, std::size_t* rest)
    {
        z_stream copy{};
        // The copy has its own window and position, so `_stream` stays where it is and later
        // inflates the same bytes into the real buffer.
        if (inflateCopy(&copy, &_stream) != Z_OK) return "out of memory";
        std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[kScratch]);
        const char* failure = scratch ? nullptr : "out of memory";
        *rest = 0;
        // Goes on when the count equals the budget, since the stream may end right there; it can
        // pass the budget by at most one scratch buffer.
        while (!failure && *rest <= budget) {
            copy.next_out = scratch.get();
            copy.avail_out = static_cast<uInt>(kScratch);
            const int status = inflate(&copy, Z_NO_FLUSH);
            *rest += kScratch - copy.avail_out;
            failure = statusFailure(status);
            // Must come before the test for leftover room, because a stream that ends normally
            // usually leaves some.
            if (status == Z_STREAM_END) break;
            if (!failure && copy.avail_out > 0) failure = "the data ends before the end of its stream";
        }
        inflateEnd(&copy);
        return failure;
    }

    std::size_t _limit;
    // Zeroed, so zlib uses its default allocator.
    z_stream _stream{};
    bool _started = false;
    unsigned char* _buffer = nullptr;
    std::size_t _capacity = 0;
    std::size_t _produced = 0;
};

}  // namespace zip_utils
}  // namespace

// ---------------------------------------------------------------------------------------------
// inflating

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                        unsigned char** out, ssize_t outLengthHint)
{
    // Failure returns 0 with `*out` null. A valid stream of no bytes also returns 0, but with a
    // buffer that the caller has to free.
    if (!out) return 0;
    *out = nullptr;
    if (!in || inLength <= 0) return 0;
    // zlib's `avail_in` is an unsigned int and would cut off a longer length.
    if (static_cast<std::uint64_t>(inLength) > UINT_MAX) {
        log("ZipUtils: compressed input of %zd bytes is too large", inLength);
        return 0;
    }
    // Read once, so the run and the log message use the same value even if the limit changes
    // meanwhile.
    const std::size_t limit = getInflateLimit();
    zip_utils::ZipInflation inflation(limit);
    const char* failure = inflation.run(in, inLength, outLengthHint);
    if (failure) {
        log("ZipUtils: cannot inflate %zd bytes: %s (limit %zu bytes)", inLength, failure, limit);
        return 0;
    }
    return static_cast<ssize_t>(inflation.release(out));
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out)
{
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

// ---------------------------------------------------------------------------------------------
// the CCZ container

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t len)
{
    return buffer && len >= static_cast<ssize_t>(zip_utils::kCCZHeaderSize) && buffer[0] == 'C' &&
           buffer[1] == 'C' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t len)
{
    return buffer && len >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

// Returns the inflated length, or -1 with `*out` null. A plain container is unpacked straight from
// the caller's bytes; an enciphered one is copied first, because deciphering works in place and
// the input is const.
int ZipUtils::inflateCCZBuffer(const unsigned char* buffer, ssize_t len, unsigned char** out)
{
    if (!out) return -1;
    *out = nullptr;
    switch (zip_utils::checkCCZHeader(buffer, len)) {
    case zip_utils::CCZKind::REFUSED: return -1;
    case zip_utils::CCZKind::PLAIN: return zip_utils::unpackCCZ(buffer, std::size_t(len), out);
    case zip_utils::CCZKind::ENCIPHERED: break;
    }
    Data copy;
    copy.copy(buffer, len);
    if (copy.isNull()) {
        log("ZipUtils: out of memory for a CCZ container of %zd bytes", len);
        return -1;
    }
    return inflateCCZBuffer(std::move(copy), out);
}

int ZipUtils::inflateCCZBuffer(Data&& container, unsigned char** out)
{
    // Takes the container over at once, so its bytes are released on every return, including the
    // early ones.
    Data owned(std::move(container));
    if (!out) return -1;
    *out = nullptr;
    unsigned char* bytes = owned.getBytes();
    const auto length = static_cast<ssize_t>(owned.getSize());
    switch (zip_utils::checkCCZHeader(bytes, length)) {
    case zip_utils::CCZKind::REFUSED: return -1;
    case zip_utils::CCZKind::PLAIN: break;
    case zip_utils::CCZKind::ENCIPHERED:
        if (!zip_utils::decipherWithContentKey(bytes, std::size_t(length))) return -1;
        break;
    }
    return zip_utils::unpackCCZ(bytes, std::size_t(length), out);
}

std::vector<unsigned char> ZipUtils::packCCZBuffer(const unsigned char* bytes, std::size_t length,
                                                   const ContentKey* key)
{
    if (!bytes || length == 0 || length > UINT32_MAX) return {};
    uLongf packedLength = compressBound(static_cast<uLong>(length));
    // The zero fill also supplies the compression type, the version and bytes 8 to 11, which are
    // not written later.
    std::vector<unsigned char> container(zip_utils::kCCZHeaderSize + packedLength, 0);
    if (compress2(container.data() + zip_utils::kCCZHeaderSize, &packedLength, bytes,
                  static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        log("ZipUtils: zlib failed to pack %zu bytes into a CCZ container", length);
        return {};
    }
    // compressBound() gave the worst case; compress2() has replaced it with the real size.
    container.resize(zip_utils::kCCZHeaderSize + packedLength);
    std::memcpy(container.data(), key ? "CCZp" : "CCZ!", 4);
    // Compression type 0 (zlib) and version 0; the length is big-endian.
    const auto declared = static_cast<std::uint32_t>(length);
    // A length of 1000 (0x3E8) is stored as 00 00 03 E8.
    for (int i = 0; i < 4; ++i) {
        container[zip_utils::kCCZEncipheredFrom + i] = static_cast<unsigned char>(declared >> (24 - 8 * i));
    }
    // Comes last because the length field is enciphered as well. The stream is a local one, so
    // packing neither needs nor changes the shared content key.
    if (key) {
        // Enciphering is the same XOR with the key stream as deciphering.
        std::vector<std::uint32_t> stream(zip_utils::kKeyStreamWords);
        zip_utils::deriveKeyStream(key->parts.data(), stream.data());
        zip_utils::decipherContainer(container.data(), container.size(), stream.data());
    }
    return container;
}

// ---------------------------------------------------------------------------------------------
// the content key and the limit

void ZipUtils::setPvrEncryptionKeyPart(int index, unsigned int value)
{
    if (index < 0 || index >= ContentKey::kPartCount) {
        log("ZipUtils: content key part %d does not exist (0 to 3)", index);
        return;
    }
    zip_utils::ZipContentKeyState& state = zip_utils::keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Setting the same value again keeps the derived stream, which saves deriving it anew.
    if (state.parts[index] != value) {
        state.parts[index] = value;
        state.streamValid = false;
    }
    state.setMask |= 1u << index;
}

void ZipUtils::setContentKey(const ContentKey& key)
{
    for (int i = 0; i < ContentKey::kPartCount; ++i) setPvrEncryptionKeyPart(i, key.parts[i]);
}

bool ZipUtils::isContentKeySet()
{
    zip_utils::ZipContentKeyState& state = zip_utils::keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.setMask == zip_utils::kAllPartsSet;
}

// The old stream words stay in memory but are not used: the cleared flag forces a new derivation
// once all parts are set again.
void ZipUtils::resetContentKey()
{
    zip_utils::ZipContentKeyState& state = zip_utils::keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::fill(std::begin(state.parts), std::end(state.parts), 0u);
    state.setMask = 0;
    state.streamValid = false;
}

void ZipUtils::setInflateLimit(std::size_t bytes)
{
    // Zero becomes 1. The upper bound keeps container lengths within an int and lets ZipInflation
    // add one to the limit without overflow.
    zip_utils::s_zipInflateLimit = std::clamp<std::size_t>(bytes, 1, INT_MAX);
}

std::size_t ZipUtils::getInflateLimit() { return zip_utils::s_zipInflateLimit; }

}  // namespace engine
