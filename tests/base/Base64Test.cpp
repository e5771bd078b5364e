/*
 * Tests Base64 decoding into a caller's buffer, decoding into an allocated buffer, and encoding.
 * Tables pin down padding, skipped characters and error results, and a final loop feeds the
 * encoder's output back through the decoder. Buffers returned through an out parameter come from
 * malloc, so the caller releases them with free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/base64.h"

namespace engine {
namespace {

struct Base64DecodeCase {
    const char* input;
    const char* expected;
    int errors;
};

// Decodes from a buffer of exactly the input's size, so that any read past it is caught.
std::string base64TestDecode(const std::string& input, int& errors)
{
    const std::vector<unsigned char> exact(input.begin(), input.end());
    std::vector<unsigned char> out(base64DecodedCapacity(static_cast<unsigned int>(exact.size())));
    // A junk start value, so that an empty result has to come from the decoder writing 0 here.
    unsigned int length = 12345;
    errors = base64Decode(exact.data(), static_cast<unsigned int>(exact.size()), out.data(), &length);
    return std::string(out.begin(), out.begin() + length);
}

TEST(Base64Test, decodes_groups_padding_and_skips_non_digits)
{
    const Base64DecodeCase cases[] = {
        {"QUJD", "ABC", 0},
        {"QUI=", "AB", 0},
        {"QQ==", "A", 0},
        {"QUJDRA==", "ABCD", 0},
        {"QU JD\r\n", "ABC", 0},
        {"QUJDQQ==QUJD", "ABCA", 0},  // decoding stops at the first "="
        {"=QUJD", "", 0},
        {"", "", 0},
        {"!!!!", "", 0},
        {"QUI", "", 0},      // an incomplete group without "=" is dropped
        {"QUJDQUI", "ABC", 0},
        {"Q===", "", 1},     // one digit cannot make a byte
        {"QUJDQ=", "ABC", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Neither expected value is -1, so the check passes only if the decoder sets the result.
        // The decode must run before errors is compared.
        int errors = -1;
        EXPECT_EQ(base64TestDecode(c.input, errors), c.expected);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(Base64Test, decodes_every_byte_value_without_reading_past_the_input)
{
    std::string noise;
    // Ascending order matters: "=" is 61, after "9" at 57 and before "A" at 65, so the letters are
    // never reached.
    for (int i = 0; i < 256; ++i) noise += static_cast<char>(i);
    int errors = -1;
    // The digits among the 256 bytes are "+", "/", "0".."9", "A".."Z", "a".."z": 64 digits, 48
    // bytes; the "=" stops decoding after "+/0123456789" (12 digits, 9 bytes).
    EXPECT_EQ(base64TestDecode(noise, errors).size(), 9u);
    EXPECT_EQ(errors, 0);
}

TEST(Base64Test, allocating_decoder_returns_null_on_error)
{
    const std::string bad = "QUJDQ=";
    // A non-null start value shows that a failed decode overwrites the pointer. It is never
    // dereferenced.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // The first group, QUJD, is valid, yet this overload gives no partial result: the lone digit
    // before "=" makes the whole call return length 0 and null.
    EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), &out), 0);
    EXPECT_EQ(out, nullptr);

    const std::string good = "QUJD";
    EXPECT_EQ(base64Decode(reinterpret_cast<const unsigned char*>(good.data()), good.size(), &out), 3);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "ABC");
    std::free(out);
}

TEST(Base64Test, encoder_reports_its_length_bound_and_writes_padded_text)
{
    struct EncodeCase {
        const char* input;
        // The return value is a bound, not the text length. The rows fit n * 4 / 3 in whole
        // numbers, plus 4 when n is not a multiple of 3: for n = 4 that is 5 + 4 = 9, while the
        // text has 8 characters.
        int reported;
        const char* text;
    } cases[] = {
        {"", 0, ""}, {"A", 5, "QQ=="}, {"AB", 6, "QUI="}, {"ABC", 4, "QUJD"}, {"ABCD", 9, "QUJDRA=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        char* out = nullptr;
        const std::string input = c.input;
        EXPECT_EQ(base64Encode(reinterpret_cast<const unsigned char*>(input.data()), input.size(), &out),
                  c.reported);
        // Holds for empty input too, which yields an allocated empty string that still has to be
        // freed.
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.text);
        std::free(out);
    }
}

TEST(Base64Test, round_trips_every_length_and_byte_value)
{
    for (unsigned int length = 0; length <= 300; ++length) {
        std::vector<unsigned char> bytes(length);
        // Since 97 is odd, i * 97 takes all 256 byte values before repeating, so lengths from 256
        // up contain every byte. Adding length shifts the pattern from one round to the next.
        for (unsigned int i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 97 + length);
        char* text = nullptr;
        base64Encode(bytes.data(), length, &text);
        ASSERT_NE(text, nullptr);
        unsigned char* decoded = nullptr;
        const int decodedLength =
            base64Decode(reinterpret_cast<const unsigned char*>(text), std::strlen(text), &decoded);
        // Stops the test on a wrong length, before that length is used as the end of a range over
        // the decoded bytes.
        ASSERT_EQ(decodedLength, static_cast<int>(length));
        EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + decodedLength), bytes);
        std::free(text);
        std::free(decoded);
    }
}

}  // namespace
}  // namespace engine
