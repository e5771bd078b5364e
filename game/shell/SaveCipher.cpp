/*
 * Enciphers and deciphers byte strings with XXTEA, treating the whole text plus its length as one
 * block of 32-bit words. Bytes are packed into words, the length word is appended, all words are
 * mixed in several cycles and written out again; deciphering runs the same cycles backwards and
 * then uses the recovered length to cut off the padding. The C-style functions return malloc'd
 * buffers, and SaveCipher wraps them in strings and picks the key text.
 */
#include "SaveCipher.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace game {

namespace {
namespace save_cipher {

// Both directions must use the same step: the sum climbs by it when enciphering and descends by it
// when deciphering.
constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr std::size_t kKeyBytes = 16;

using Words = std::vector<std::uint32_t>;
using Key = std::uint32_t[4];

// Byte i goes to word i / 4 at bit 8 * (i % 4); missing bytes of the last word are zero.
Words packWords(const unsigned char* bytes, std::size_t length)
{
    // Rounds up to whole words: 5 bytes give (5 + 3) / 4 = 2 words, the second with three zero
    // bytes.
    Words words((length + 3) / 4, 0u);
    for (std::size_t i = 0; i < length; ++i) {
        words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
    }
    return words;
}

void readKey(const unsigned char* keyText, std::size_t keyLength, Key key)
{
    // Starts zeroed so a short or null key text is padded; bytes beyond the sixteenth are ignored.
    unsigned char padded[kKeyBytes] = {};
    if (keyText != nullptr) {
        std::memcpy(padded, keyText, keyLength < kKeyBytes ? keyLength : kKeyBytes);
    }
    for (int i = 0; i < 4; ++i) {
        key[i] = static_cast<std::uint32_t>(padded[4 * i]) |
                 static_cast<std::uint32_t>(padded[4 * i + 1]) << 8 |
                 static_cast<std::uint32_t>(padded[4 * i + 2]) << 16 |
                 static_cast<std::uint32_t>(padded[4 * i + 3]) << 24;
    }
}

// Computes the amount added to or subtracted from word p, from its neighbours y (next) and z
// (previous). It relies on unsigned wrap-around, and the key index stays within 0 to 3 because p &
// 3 and e both do.
std::uint32_t mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                  std::uint32_t e, const Key key)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
           ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

std::uint32_t cycleCount(std::size_t wordCount)
{
    // Short blocks get more cycles: 2 words give 6 + 26 = 32, and from 53 words on it is 6. The
    // callers return early below 2 words, so the division is never by zero.
    return static_cast<std::uint32_t>(6 + 52 / wordCount);
}

void encipherWords(Words& v, const Key key)
{
    const std::size_t n = v.size();
    if (n < 2) {
        return;
    }
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    for (std::uint32_t q = cycleCount(n); q > 0; --q) {
        sum += kDelta;
        const std::uint32_t e = (sum >> 2) & 3;
        for (std::size_t p = 0; p < n; ++p) {
            // The words form a ring: the last one takes v[0] as its neighbour, already changed in
            // this cycle. Deciphering depends on exactly this order.
            const std::uint32_t y = v[(p + 1) % n];
            z = v[p] += mix(sum, y, z, p, e, key);
        }
    }
}

void decipherWords(Words& v, const Key key)
{
    const std::size_t n = v.size();
    if (n < 2) {
        return;
    }
    // The product may wrap, as the running sum did while enciphering, so subtracting the step once
    // per cycle arrives at exactly zero and ends the loop after the same number of cycles.
    std::uint32_t sum = cycleCount(n) * kDelta;
    std::uint32_t y = v[0];
    while (sum != 0) {
        const std::uint32_t e = (sum >> 2) & 3;
        // Runs from n - 1 down to 0, undoing the last change first, so that each word sees the
        // same neighbours as when it was enciphered. The test before the decrement keeps the
        // unsigned index from wrapping.
        for (std::size_t p = n; p-- > 0;) {
            const std::uint32_t z = v[(p + n - 1) % n];
            y = v[p] -= mix(sum, y, z, p, e, key);
        }
        sum -= kDelta;
    }
}

// Writes `count` bytes of the words out little-endian into a new buffer with a trailing zero.
unsigned char* unpackBytes(const Words& words, std::size_t count)
{
    // The caller must keep count within 4 * words.size(). The extra byte also makes a count of 0 a
    // valid allocation.
    auto* out = static_cast<unsigned char*>(std::malloc(count + 1));
    if (out == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    }
    out[count] = 0;
    return out;
}

// The length word m is valid when the data words carry m bytes with 0 to 3 bytes of padding.
bool isValidLength(std::uint32_t m, std::size_t wordCount)
{
    // At least 2 words keeps bytes - 7 from going below zero, and the upper limit keeps 4 *
    // wordCount within 32 bits.
    if (wordCount < 2 || wordCount > std::numeric_limits<std::uint32_t>::max() / 4) {
        return false;
    }
    const auto bytes = static_cast<std::uint32_t>(4 * wordCount);
    // For 3 words, 12 bytes, m may be 5 to 8. The upper bound also keeps unpackBytes inside the
    // data words.
    return m >= bytes - 7 && m <= bytes - 4;
}

}  // namespace save_cipher
}  // namespace

unsigned char* xxteaEncrypt(const unsigned char* data, std::size_t dataLength,
                            const unsigned char* keyText, std::size_t keyLength,
                            std::size_t* outLength)
{
    using namespace save_cipher;
    *outLength = 0;
    // The margin of 8 leaves room for padding and the length word: 4294967287 bytes become
    // 1073741823 words, the most isValidLength accepts.
    if (dataLength > std::numeric_limits<std::uint32_t>::max() - 8 ||
        (data == nullptr && dataLength != 0)) {
        return nullptr;
    }
    Words words = packWords(data, dataLength);
    words.push_back(static_cast<std::uint32_t>(dataLength));
    Key key;
    readKey(keyText, keyLength, key);
    encipherWords(words, key);
    unsigned char* out = unpackBytes(words, 4 * words.size());
    if (out != nullptr) {
        *outLength = 4 * words.size();
    }
    return out;
}

unsigned char* xxteaDecrypt(const unsigned char* data, std::size_t dataLength,
                            const unsigned char* keyText, std::size_t keyLength,
                            std::size_t* outLength)
{
    using namespace save_cipher;
    *outLength = 0;
    if (data == nullptr || dataLength <= 4) {
        return nullptr;
    }
    Words words = packWords(data, dataLength);
    Key key;
    readKey(keyText, keyLength, key);
    decipherWords(words, key);
    // The length was enciphered with the data, so it can be judged only after deciphering.
    const std::uint32_t m = words.back();
    if (!isValidLength(m, words.size())) {
        return nullptr;
    }
    unsigned char* out = unpackBytes(words, m);
    if (out != nullptr) {
        *outLength = m;
    }
    return out;
}

const std::string& SaveCipher::shippedKeyText()
{
    static const std::string key = "4e81d07a3f9c25b6e0d4a7391c8f5b20";
    return key;
}

std::string SaveCipher::configuredKeyText()
{
    // Read on each call, so a changed setting applies from the next call on.
    const char* setting = std::getenv(kSettingVariable);
    if (setting != nullptr && setting[0] != '\0') {
        return setting;
    }
    return shippedKeyText();
}

std::string SaveCipher::encipher(const std::string& text)
{
    return encipher(text, configuredKeyText());
}

std::optional<std::string> SaveCipher::decipher(const std::string& bytes)
{
    return decipher(bytes, configuredKeyText());
}

std::string SaveCipher::encipher(const std::string& text, const std::string& keyText)
{
    std::size_t length = 0;
    unsigned char* out =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(),
                     &length);
    std::string result;
    if (out != nullptr) {
        // The length is passed explicitly because enciphered bytes may contain zeros. An empty
        // result means failure, since even an empty text yields a 4-byte form.
        result.assign(reinterpret_cast<const char*>(out), length);
    }
    std::free(out);
    return result;
}

std::optional<std::string> SaveCipher::decipher(const std::string& bytes,
                                                const std::string& keyText)
{
    std::size_t length = 0;
    unsigned char* out =
        xxteaDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     reinterpret_cast<const unsigned char*>(keyText.data()), keyText.size(),
                     &length);
    if (out == nullptr) {
        return std::nullopt;
    }
    std::string result(reinterpret_cast<const char*>(out), length);
    // The buffer came from malloc, so it goes back through free once the string has its copy.
    std::free(out);
    return result;
}

}  // namespace game
