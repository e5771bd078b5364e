/*
 * Checks ZipUtils by round trip: helpers build zlib, gzip and CCZ bytes with zlib itself, the
 * engine unpacks them, and the result is compared with the source data. The encipherment is
 * written out a second time here, so the engine's deciphering and packing are measured against
 * something other than themselves. Two wrappers around the engine's inflate calls check that the
 * returned pointer and length agree. The content key and the inflate limit are ZipUtils state
 * shared by the tests, so tests set what they need and the fixture puts both back.
 */
#include "storage/ZipUtils.h"

#include "base/Data.h"
#include "storage/ContentKey.h"

#include <gtest/gtest.h>
#include <zlib.h>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#endif
#endif

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Random bytes
// hardly compress, which keeps the packed stream at least about as long as the data; the other
// pattern is a slow ramp (0, 0, 1, 1, 2, ...) that wraps at 256 and compresses well.
Bytes zipTestPattern(std::size_t size, bool random)
{
    Bytes bytes(size);
    std::mt19937 generator(1234);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = random ? static_cast<unsigned char>(generator()) : static_cast<unsigned char>(i * 7 / 13);
    }
    return bytes;
}

// zlib (windowBits 15) or gzip (15 + 16) compression of `data`.
Bytes zipTestDeflate(const Bytes& data, bool gzip)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // The bound is asked for after deflateInit2, so it covers the chosen wrapper. With that much
    // room a single deflate call with Z_FINISH must reach Z_STREAM_END.
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Writes the low `size` bytes of `value`, highest first: 3001 (0x0BB9) in 4 bytes becomes 00 00 0B
// B9. It overwrites in place, so the vector must already reach `at + size`.
void zipTestPutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

// A CCZ container around the zlib compression of `data`.
Bytes zipTestCCZ(const Bytes& data, char variant = '!', unsigned compression = 0, unsigned version = 2)
{
    // The header is 16 bytes: signature at 0, variant at 3, compression type at 4, version at 6,
    // unpacked length at 12. Bytes 8 to 11 stay zero. The variant is only a mark here; passing 'p'
    // does not encipher the body.
    Bytes container(16);
    container[0] = 'C';
    container[1] = 'C';
    container[2] = 'Z';
    container[3] = static_cast<unsigned char>(variant);
    zipTestPutBigEndian(container, 4, compression, 2);
    zipTestPutBigEndian(container, 6, version, 2);
    zipTestPutBigEndian(container, 12, std::uint32_t(data.size()), 4);
    const Bytes stream = zipTestDeflate(data, false);
    container.insert(container.end(), stream.begin(), stream.end());
    return container;
}

// The published XXTEA block cipher (encryption), written out independently of the engine.
void zipTestXXTEA(std::uint32_t* v, int n, const std::uint32_t* k)
{
    // The block is treated as a ring, so the left neighbour of the first word is the last one.
    std::uint32_t sum = 0, z = v[n - 1], y;
    // Shorter blocks get more rounds: 6 + 52 / 1024 is 6 for the block used here, while two words
    // would get 32.
    for (int q = 6 + 52 / n; q-- > 0;) {
        sum += 0x9e3779b9u;
        const std::uint32_t e = sum >> 2 & 3;
        int p;
        for (p = 0; p < n - 1; p++) {
            y = v[p + 1];
            // The new word is stored and also kept in `z`, because the next word mixes in its
            // already enciphered neighbour. Changing the order of the words changes the result.
            z = v[p] += ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
        }
        y = v[0];
        // `p` is declared outside the loop because it is needed here, where it equals n - 1 and
        // picks the key part for the last word.
        z = v[n - 1] += ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    }
}

// Enciphers a plain container built by zipTestCCZ as the game's asset tools do.
Bytes zipTestEncipher(Bytes container, const ContentKey& key)
{
    container[3] = 'p';
    // The key stream is a block of 1024 zero words enciphered with the key. It is only XORed onto
    // the data, so applying it twice restores the plain bytes.
    std::vector<std::uint32_t> stream(1024, 0);
    zipTestXXTEA(stream.data(), 1024, key.parts.data());
    // Enciphering starts at byte 12, so the declared length is covered too. Up to three bytes left
    // after the last whole word stay plain.
    const std::size_t words = (container.size() - 12) / 4;
    std::size_t next = 0;
    for (std::size_t w = 0; w < words; ++w) {
        // The first 512 words are all enciphered, after that only words 512, 576, 640 and so on.
        // Skipped words do not use up key stream, since `next` moves only below.
        if (w >= 512 && (w - 512) % 64 != 0) continue;
        unsigned char* p = container.data() + 12 + 4 * w;
        // The word is put together from bytes, lowest first, so the result does not depend on the
        // byte order of the host.
        std::uint32_t word = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
        word ^= stream[next];
        next = (next + 1) % 1024;
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(word >> (8 * i));
    }
    return container;
}

// Inflates with the engine and returns the bytes; `length` receives the result code.
Bytes zipTestInflate(const Bytes& in, ssize_t& length, ssize_t hint = ZipUtils::kDefaultInflateHint)
{
    // A non-null dummy: if the engine failed without setting the pointer to null, the expectation
    // below would catch it.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    length = ZipUtils::inflateMemoryWithHint(in.data(), ssize_t(in.size()), &out, hint);
    Bytes result;
    // A negative length is taken as empty, so that the range never runs backwards.
    if (out) result.assign(out, out + (length > 0 ? length : 0));
    EXPECT_EQ(out == nullptr, length == 0);
    std::free(out);
    return result;
}

// Like zipTestInflate, but a refused container is reported as -1 rather than 0.
Bytes zipTestUnpackCCZ(const Bytes& container, int& length)
{
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    length = ZipUtils::inflateCCZBuffer(container.data(), ssize_t(container.size()), &out);
    Bytes result;
    if (out) result.assign(out, out + (length > 0 ? length : 0));
    EXPECT_EQ(out == nullptr, length == -1);
    std::free(out);
    return result;
}

// Restores the shared key and limit after each test, so a small limit or a key left by one test
// cannot decide the outcome of the next.
class ZipUtilsFixture : public ::testing::Test {
protected:
    void SetUp() override { ZipUtils::resetContentKey(); }
    void TearDown() override
    {
        ZipUtils::resetContentKey();
        ZipUtils::setInflateLimit(ZipUtils::kDefaultInflateLimit);
    }
};

TEST_F(ZipUtilsFixture, inflates_zlib_and_gzip_data_of_any_size)
{
    for (const std::size_t size : {std::size_t(1), std::size_t(1000), std::size_t(307200), std::size_t(700000)}) {
        const Bytes data = zipTestPattern(size, false);
        for (const bool gzip : {false, true}) {
            ssize_t length = 0;
            EXPECT_EQ(zipTestInflate(zipTestDeflate(data, gzip), length), data) << size << gzip;
            EXPECT_EQ(length, ssize_t(size));
        }
    }
    // A hint far below the real size must not cut the output short: 5000 bytes have to come back
    // from a hint of 1.
    ssize_t length = 0;
    const Bytes data = zipTestPattern(5000, true);
    EXPECT_EQ(zipTestInflate(zipTestDeflate(data, true), length, 1), data) << "hint of one byte";
}

TEST_F(ZipUtilsFixture, refuses_truncated_corrupt_and_empty_streams)
{
    const Bytes good = zipTestDeflate(zipTestPattern(20000, true), true);
    Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    // The last 4 bytes of a gzip stream hold the data length. All the data can still be decoded
    // without them, so this input shows that the end of the stream must be reached as well.
    Bytes missingTrailer(good.begin(), good.end() - 4);
    Bytes corruptHeader = good;
    corruptHeader[2] = 99;  // unknown compression method
    Bytes corruptBody = good;
    // Bytes 20 to 59 lie behind the 10-byte gzip header, so the header stays valid and the damage
    // has to be found in the body or by its checksum.
    for (std::size_t i = 20; i < 60; ++i) corruptBody[i] ^= 0xA5;
    Bytes badChecksum = zipTestDeflate(zipTestPattern(100, false), false);
    // The last four bytes of a zlib stream are its checksum; the body before them still decodes.
    badChecksum.back() ^= 1;
    // 'h' (0x68) names the deflate method in its low four bits, but 0x6865 is no multiple of 31,
    // so the zlib header check fails.
    Bytes notCompressed = {'h', 'e', 'l', 'l', 'o'};

    for (const Bytes* input : {&truncated, &missingTrailer, &corruptHeader, &corruptBody, &badChecksum, &notCompressed}) {
        ssize_t length = -1;
        EXPECT_TRUE(zipTestInflate(*input, length).empty());
        EXPECT_EQ(length, 0);
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 10, &out), 0);
    EXPECT_EQ(ZipUtils::inflateMemory(good.data(), 0, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsFixture, refuses_output_beyond_the_inflate_limit)
{
    // The limit is inclusive: 1000 bytes pass and 1001 are refused.
    ZipUtils::setInflateLimit(1000);
    ssize_t length = 0;
    EXPECT_EQ(zipTestInflate(zipTestDeflate(Bytes(1000, 'a'), false), length).size(), 1000u);
    EXPECT_EQ(zipTestInflate(zipTestDeflate(Bytes(1001, 'a'), false), length), Bytes());
    EXPECT_EQ(length, 0);

    // A small bomb: 8 MiB of zeros in a few kilobytes, against a 1 MiB limit.
    ZipUtils::setInflateLimit(1 << 20);
    const Bytes bomb = zipTestDeflate(Bytes(8 << 20, 0), true);
    EXPECT_LT(bomb.size(), 20000u);
    EXPECT_TRUE(zipTestInflate(bomb, length, 1 << 30).empty()) << "a huge hint is no way around the limit";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The conditions are nested because a preprocessor without __has_feature could not parse its use
// in a joint one.
#define ZIP_TEST_HAS_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef ZIP_TEST_HAS_ALLOCATION_HOOKS
// The largest single allocation made while `watching` is set (through the sanitizer's hooks).
std::atomic<bool> s_zipTestWatching{false};
// Atomic, as the hook runs on whichever thread allocates.
std::atomic<std::size_t> s_zipTestLargest{0};

void zipTestMallocHook(const volatile void*, std::size_t size)
{
    if (!s_zipTestWatching) return;
    std::size_t seen = s_zipTestLargest;
    // A failed exchange reloads `seen`. If it was 100, `size` is 300 and another thread has just
    // stored 500, the loop ends and 500 stays.
    while (size > seen && !s_zipTestLargest.compare_exchange_weak(seen, size)) {
    }
}

void zipTestFreeHook(const volatile void*) {}

// The largest allocation the inflation of `input` makes, and its result length.
std::size_t zipTestLargestAllocation(const Bytes& input, ssize_t& length)
{
    // Static, so the hooks are installed once per process however often this is called.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(zipTestMallocHook, zipTestFreeHook) != 0;
    EXPECT_TRUE(installed);
    unsigned char* out = nullptr;
    // Only the inflation runs while watching is on, so building the input and checking the result
    // do not count.
    s_zipTestLargest = 0;
    s_zipTestWatching = true;
    length = ZipUtils::inflateMemory(input.data(), ssize_t(input.size()), &out);
    s_zipTestWatching = false;
    std::free(out);
    return s_zipTestLargest;
}
#endif

TEST_F(ZipUtilsFixture, an_oversized_stream_is_refused_holding_no_more_than_one_step)
{
#ifndef ZIP_TEST_HAS_ALLOCATION_HOOKS
    GTEST_SKIP() << "needs the address sanitizer's allocation hooks";
#else
    // 48 MiB lies below the 64 MiB the streams unpack to, yet far above the 5 MiB allowed for any
    // one allocation. An output buffer sized by the limit or doubled towards it would fail.
    ZipUtils::setInflateLimit(std::size_t(48) << 20);
    for (const bool gzip : {false, true}) {
        const Bytes bomb = zipTestDeflate(Bytes(std::size_t(64) << 20, 0), gzip);
        ssize_t length = -1;
        EXPECT_LE(zipTestLargestAllocation(bomb, length), std::size_t(5) << 20) << gzip;
        EXPECT_EQ(length, 0);
    }
    // A stream longer than a step but within the limit comes back whole in a buffer of its size.
    const Bytes data = zipTestPattern(std::size_t(10) << 20, false);
    ssize_t length = 0;
    const std::size_t largest = zipTestLargestAllocation(zipTestDeflate(data, true), length);
    EXPECT_EQ(length, ssize_t(data.size()));
    // Leaves room for one byte more than the data, which rules out a doubled buffer of 16 MiB.
    EXPECT_LE(largest, data.size() + 1);
    EXPECT_EQ(zipTestInflate(zipTestDeflate(data, false), length), data);
#endif
}

TEST_F(ZipUtilsFixture, recognises_containers_by_signature_and_length)
{
    Bytes ccz = zipTestCCZ(zipTestPattern(10, false));
    EXPECT_TRUE(ZipUtils::isCCZBuffer(ccz.data(), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(ccz.data(), 15));
    // Recognition looks at the signature only: 'p' is accepted although no key is set.
    ccz[3] = 'p';
    EXPECT_TRUE(ZipUtils::isCCZBuffer(ccz.data(), 16));
    ccz[3] = '?';
    EXPECT_FALSE(ZipUtils::isCCZBuffer(ccz.data(), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(nullptr, 100));

    const unsigned char gzip[] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gzip, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gzip, 1));
    const unsigned char other[] = {0x1F, 0x8C};
    EXPECT_FALSE(ZipUtils::isGZipBuffer(other, 2));
}

TEST_F(ZipUtilsFixture, unpacks_plain_containers_of_versions_0_to_2)
{
    const Bytes data = zipTestPattern(4096, false);
    for (const unsigned version : {0u, 1u, 2u}) {
        int length = 0;
        EXPECT_EQ(zipTestUnpackCCZ(zipTestCCZ(data, '!', 0, version), length), data);
        EXPECT_EQ(length, 4096);
    }
}

TEST_F(ZipUtilsFixture, refuses_bad_containers)
{
    const Bytes data = zipTestPattern(3000, true);
    const Bytes good = zipTestCCZ(data);
    // The stream holds exactly 3000 bytes, so the declared lengths 3001 and 2999 miss it by one on
    // either side; both must be refused rather than padded or cut.
    Bytes declaredHuge = good;
    zipTestPutBigEndian(declaredHuge, 12, 0xFFFFFFF0u, 4);
    Bytes declaredLonger = good;
    zipTestPutBigEndian(declaredLonger, 12, 3001, 4);
    Bytes declaredShorter = good;
    zipTestPutBigEndian(declaredShorter, 12, 2999, 4);
    Bytes declaredZero = good;
    zipTestPutBigEndian(declaredZero, 12, 0, 4);
    Bytes truncated(good.begin(), good.end() - 100);
    Bytes corrupt = good;
    // Offsets 40 to 79 are past the 16-byte container header and inside the zlib stream.
    for (std::size_t i = 40; i < 80; ++i) corrupt[i] ^= 0x3C;
    const Bytes headerOnly(good.begin(), good.begin() + 16);

    const std::pair<const char*, Bytes> cases[] = {
        {"version 3", zipTestCCZ(data, '!', 0, 3)},
        {"compression type 1", zipTestCCZ(data, '!', 1, 0)},
        {"enciphered version 1", zipTestCCZ(data, 'p', 0, 1)},
        {"declared length above the limit", declaredHuge},
        {"declared length longer than the data", declaredLonger},
        {"declared length shorter than the data", declaredShorter},
        {"declared length zero", declaredZero},
        {"truncated stream", truncated},
        {"corrupt stream", corrupt},
        {"header only", headerOnly},
        {"too short", Bytes(good.begin(), good.begin() + 15)},
    };
    for (const auto& [description, container] : cases) {
        // Starts at 0 so that the -1 expected below has to come from the call.
        int length = 0;
        EXPECT_TRUE(zipTestUnpackCCZ(container, length).empty()) << description;
        EXPECT_EQ(length, -1) << description;
    }
}

TEST_F(ZipUtilsFixture, refuses_enciphered_containers_until_the_whole_key_is_set)
{
    const Bytes data = zipTestPattern(5000, true);
    const Bytes container = zipTestEncipher(zipTestCCZ(data, '!', 0, 0), ContentKey::shipped());
    int length = 0;
    EXPECT_TRUE(zipTestUnpackCCZ(container, length).empty());
    // Three of the four parts must count as no key at all.
    for (int i = 0; i < 3; ++i) ZipUtils::setPvrEncryptionKeyPart(i, ContentKey::shipped().parts[i]);
    EXPECT_FALSE(ZipUtils::isContentKeySet());
    EXPECT_TRUE(zipTestUnpackCCZ(container, length).empty());
    ZipUtils::setPvrEncryptionKeyPart(7, 1);  // no such part: ignored
    ZipUtils::setPvrEncryptionKeyPart(3, ContentKey::shipped().parts[3]);
    EXPECT_TRUE(ZipUtils::isContentKeySet());
    EXPECT_EQ(zipTestUnpackCCZ(container, length), data);
}

TEST_F(ZipUtilsFixture, deciphers_containers_long_enough_to_wrap_the_key_stream)
{
    // Over 512 + 512 * 64 words, so the every-64th words use the key stream past its end.
    const Bytes data = zipTestPattern(160000, true);
    const Bytes plain = zipTestCCZ(data, '!', 0, 0);
    // Guards the premise of the test: the 160000 random bytes give about 40000 words, and the key
    // stream starts over at word 33280. A shorter container would pass without reaching the wrap.
    ASSERT_GT((plain.size() - 12) / 4, 512u + 512u * 64u);
    ZipUtils::setContentKey(ContentKey::shipped());
    int length = 0;
    EXPECT_EQ(zipTestUnpackCCZ(zipTestEncipher(plain, ContentKey::shipped()), length), data);
    EXPECT_EQ(length, 160000);
}

TEST_F(ZipUtilsFixture, leaves_the_callers_enciphered_buffer_untouched)
{
    const Bytes data = zipTestPattern(3000, false);
    const Bytes container = zipTestEncipher(zipTestCCZ(data, '!', 0, 0), ContentKey::shipped());
    const Bytes before = container;
    ZipUtils::setContentKey(ContentKey::shipped());
    int length = 0;
    EXPECT_EQ(zipTestUnpackCCZ(container, length), data);
    EXPECT_EQ(container, before);

    // Handed over: deciphered in place, with the same result.
    Data owned;
    owned.copy(container.data(), std::int64_t(container.size()));
    unsigned char* out = nullptr;
    // Fatal on failure, because the comparison below reads 3000 bytes from `out`.
    ASSERT_EQ(ZipUtils::inflateCCZBuffer(std::move(owned), &out), 3000);
    EXPECT_TRUE(owned.isNull());
    EXPECT_EQ(Bytes(out, out + 3000), data);
    std::free(out);
}

TEST_F(ZipUtilsFixture, a_changed_key_part_takes_effect_at_once)
{
    const Bytes data = zipTestPattern(2000, true);
    ContentKey other = ContentKey::shipped();
    // One flipped bit in one part is enough to make a different key.
    other.parts[2] ^= 0x00010000u;
    const Bytes plain = zipTestCCZ(data, '!', 0, 0);
    const Bytes forShipped = zipTestEncipher(plain, ContentKey::shipped());
    const Bytes forOther = zipTestEncipher(plain, other);

    ZipUtils::setContentKey(ContentKey::shipped());
    int length = 0;
    EXPECT_EQ(zipTestUnpackCCZ(forShipped, length), data);
    EXPECT_TRUE(zipTestUnpackCCZ(forOther, length).empty()) << "wrong key";
    // Replacing one part of a complete key must change the whole key stream; one kept from the old
    // key would fail here.
    ZipUtils::setPvrEncryptionKeyPart(2, other.parts[2]);
    EXPECT_EQ(zipTestUnpackCCZ(forOther, length), data);
    ZipUtils::setPvrEncryptionKeyPart(2, other.parts[2]);  // unchanged value
    EXPECT_EQ(zipTestUnpackCCZ(forOther, length), data);
}

TEST_F(ZipUtilsFixture, a_header_only_enciphered_container_fails_after_deciphering)
{
    ZipUtils::setContentKey(ContentKey::shipped());
    Bytes container = zipTestEncipher(zipTestCCZ(zipTestPattern(10, false), '!', 0, 0), ContentKey::shipped());
    // Cut after enciphering, 16 bytes leave a single enciphered word, the declared length. It
    // deciphers correctly to 10, but no stream follows it.
    container.resize(16);
    int length = 0;
    EXPECT_TRUE(zipTestUnpackCCZ(container, length).empty());
    EXPECT_EQ(length, -1);
}

TEST_F(ZipUtilsFixture, packed_containers_read_back_plain_and_enciphered)
{
    ZipUtils::setContentKey(ContentKey::shipped());
    for (const std::size_t size : {std::size_t(1), std::size_t(4099), std::size_t(200000)}) {
        // The largest size uses random data so that its container stays long enough to wrap the
        // key stream; the small ones use the ramp.
        const Bytes data = zipTestPattern(size, size > 5000);
        for (const ContentKey* key : {static_cast<const ContentKey*>(nullptr), &ContentKey::shipped()}) {
            const Bytes container = ZipUtils::packCCZBuffer(data.data(), data.size(), key);
            ASSERT_TRUE(ZipUtils::isCCZBuffer(container.data(), ssize_t(container.size())));
            EXPECT_EQ(container[3], key ? 'p' : '!');
            int length = 0;
            EXPECT_EQ(zipTestUnpackCCZ(container, length), data) << size;
        }
    }
    // The enciphered form is the plain one run through the independent test encipherment.
    const Bytes data = zipTestPattern(9000, true);
    Bytes plain = ZipUtils::packCCZBuffer(data.data(), data.size(), nullptr);
    plain[3] = 'p';
    EXPECT_EQ(ZipUtils::packCCZBuffer(data.data(), data.size(), &ContentKey::shipped()),
              zipTestEncipher(plain, ContentKey::shipped()));
    // Empty data gives no container, in line with the refusal of a declared length of zero when
    // unpacking.
    EXPECT_TRUE(ZipUtils::packCCZBuffer(data.data(), 0, nullptr).empty());
}

}  // namespace
}  // namespace engine
