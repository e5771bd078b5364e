/*
 * Converts between raw bytes and base64 text, working on 24-bit groups: three bytes on one side,
 * four 6-bit digits on the other. The allocating decoder sizes its buffer with
 * base64DecodedCapacity and then runs the decoder that fills a caller's buffer. Encoding allocates
 * by a length bound, which is also its return value, so callers must check the output pointer for
 * success.
 */
#include "base/base64.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
namespace base64 {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kBase64NotADigit = -1;

// Digit value of each byte, or kBase64NotADigit.
const std::array<int, 256>& digitTable()
{
    static const std::array<int, 256> table = [] {
        std::array<int, 256> values{};
        values.fill(kBase64NotADigit);
        // The cast keeps the index non-negative where char is signed.
        for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
        return values;
    }();
    return table;
}

// Writes the top `count` bytes of a 24-bit group.
unsigned int writeGroup(std::uint32_t bits, int count, unsigned char* out)
{
    for (int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bits >> (16 - 8 * i));
    return static_cast<unsigned int>(count);
}

// Length that base64Encode reports for `inLength` input bytes, as 64-bit to detect overflow.
std::uint64_t reportedLength(unsigned int inLength)
{
    const std::uint64_t length = inLength;
    // For 4 input bytes this gives 16 / 3 + 4 = 9, while the real text has 8 characters; the
    // result is never below the real length.
    return length * 4 / 3 + (length % 3 != 0 ? 4 : 0);
}

}  // namespace base64
}  // namespace

unsigned int base64DecodedCapacity(unsigned int inLength)
{
    // Floating point keeps the multiplication by 3 from wrapping for large lengths. The added 1
    // makes the size non-zero even for empty input; 6 bytes give 5.5, cut to 5.
    return static_cast<unsigned int>(static_cast<double>(inLength) * 3.0 / 4.0 + 1.0);
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out,
                 unsigned int* outLength)
{
    *outLength = 0;
    if (inLength == 0) return 0;
    if (!in) return 1;

    const auto& digits = base64::digitTable();
    std::uint32_t bits = 0;
    int digitsInGroup = 0;
    bool stoppedAtPadding = false;
    unsigned int written = 0;

    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            stoppedAtPadding = true;
            break;
        }
        const int value = digits[in[i]];
        // A skipped byte leaves the group as it is, so a line break between digits does not change
        // the result.
        if (value == base64::kBase64NotADigit) continue;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++digitsInGroup == 4) {
            written += base64::writeGroup(bits, 3, out + written);
            bits = 0;
            digitsInGroup = 0;
        }
    }

    int errors = 0;
    // Left-over digits are shifted up to fill 24 bits, as writeGroup takes bytes from the top.
    // "TQ==" leaves digits 19 and 16, so bits is 1232; shifted by 12, its top byte is 77, the
    // letter M.
    if (stoppedAtPadding) {
        switch (digitsInGroup) {
        case 3: written += base64::writeGroup(bits << 6, 2, out + written); break;
        case 2: written += base64::writeGroup(bits << 12, 1, out + written); break;
        case 1:
            std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
            errors = 1;
            break;
        default: break;
        }
    }
    *outLength = written;
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = static_cast<unsigned char*>(std::malloc(base64DecodedCapacity(inLength)));
    if (!*out) return 0;

    unsigned int outLength = 0;
    // Decoded output can exceed INT_MAX for very long input, which the int result could not
    // express. Bytes decoded before an error are discarded with the buffer.
    if (base64Decode(in, inLength, *out, &outLength) > 0 || outLength > INT_MAX) {
        std::fputs("Base64Utils: error decoding", stdout);
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(outLength);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out)
{
    *out = nullptr;
    const std::uint64_t reported = base64::reportedLength(inLength);
    // This limit also keeps i += 3 below from wrapping around. Empty input passes it and yields an
    // allocated empty text, so a 0 result alone does not mean failure.
    if (reported >= INT_MAX) return 0;
    if (inLength > 0 && !in) return static_cast<int>(reported);  // nothing to read: out stays null

    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(reported) + 1));
    if (!text) return static_cast<int>(reported);

    char* cursor = text;
    for (unsigned int i = 0; i < inLength; i += 3) {
        const unsigned int remaining = inLength - i;
        // Missing bytes of the last group stay zero and their digits become "=": a single byte 77
        // gives digits 19 and 16, hence "TQ==".
        std::uint32_t bits = static_cast<std::uint32_t>(in[i]) << 16;
        if (remaining > 1) bits |= static_cast<std::uint32_t>(in[i + 1]) << 8;
        if (remaining > 2) bits |= in[i + 2];
        cursor[0] = base64::kBase64Alphabet[(bits >> 18) & 63];
        cursor[1] = base64::kBase64Alphabet[(bits >> 12) & 63];
        cursor[2] = remaining > 1 ? base64::kBase64Alphabet[(bits >> 6) & 63] : '=';
        cursor[3] = remaining > 2 ? base64::kBase64Alphabet[bits & 63] : '=';
        cursor += 4;
    }
    *cursor = '\0';
    *out = text;
    return static_cast<int>(reported);
}

}  // namespace engine
