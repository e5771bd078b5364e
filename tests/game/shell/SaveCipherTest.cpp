/*
 * Checks the save cipher through its string calls, encipher and decipher, and through the raw
 * buffer calls beneath the same header. Fixed vectors pin the byte layout, which a round trip
 * alone would not. The other tests cover padding, key length and refused input, where decipher
 * gives std::nullopt. The last test changes an environment variable of the whole process and
 * clears it again.
 */
#include "shell/SaveCipher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using game::SaveCipher;

namespace {

const std::string kKey = "4e81d07a3f9c25b6e0d4a7391c8f5b20";

// The loop variable is unsigned because a byte from 0x80 up would be a negative index where char
// is signed. The byte 0xa5 splits into 10 and 5 and gives "a5".
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string fromHex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    }
    return out;
}

}  // namespace

// Vectors computed by an independent implementation of the corrected block TEA, which itself
// reproduces the published vector for two zero words under the zero key (053704ab 575d8c80).
TEST(SaveCipher, enciphers_known_texts_to_their_known_forms)
{
    struct Case {
        std::string plain;
        std::string form;
    } cases[] = {
        {"abc", "a5531ee673b93a6a"},
        {"hello", "8a3795b534b120c37d6d7260"},
        {"{\"a\":1}", "f6ecb5d826709e9630dc2bd6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(SaveCipher::encipher(c.plain, kKey)), c.form) << c.plain;
        EXPECT_EQ(SaveCipher::decipher(fromHex(c.form), kKey), c.plain) << c.plain;
    }
}

TEST(SaveCipher, round_trips_texts_of_every_padding_length)
{
    for (std::size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 63u, 64u, 1000u, 70000u}) {
        std::string text(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            // 131 is odd, so the pattern runs through all 256 byte values before it repeats; it
            // starts 7, 138, 13.
            text[i] = static_cast<char>((i * 131 + 7) & 0xff);
        }
        const std::string form = SaveCipher::encipher(text, kKey);
        // The text is padded to whole four-byte words and one length word is added: 5 bytes take 2
        // + 1 words, so 12 bytes, and 8 bytes take 12 as well.
        EXPECT_EQ(form.size(), 4 * ((length + 3) / 4 + 1)) << length;
        EXPECT_EQ(form, SaveCipher::encipher(text, kKey)) << "deterministic, " << length;
        EXPECT_EQ(SaveCipher::decipher(form, kKey), text) << length;
    }
}

TEST(SaveCipher, an_empty_text_enciphers_to_a_bare_length_word_that_does_not_decipher)
{
    const std::string form = SaveCipher::encipher("", kKey);
    // Block TEA needs at least two words to mix, so the lone length word, 0, stays as it is.
    EXPECT_EQ(form, std::string(4, '\0'));
    EXPECT_EQ(SaveCipher::decipher(form, kKey), std::nullopt);
}

TEST(SaveCipher, only_the_first_sixteen_key_bytes_count_and_short_keys_are_zero_padded)
{
    const std::string text = "level data";
    EXPECT_EQ(SaveCipher::encipher(text, kKey), SaveCipher::encipher(text, kKey.substr(0, 16)));
    EXPECT_EQ(SaveCipher::encipher(text, "abc"),
              SaveCipher::encipher(text, std::string("abc") + std::string(13, '\0')));
    EXPECT_NE(SaveCipher::encipher(text, kKey), SaveCipher::encipher(text, "abc"));
}

TEST(SaveCipher, refuses_forms_whose_length_word_is_not_valid)
{
    const std::string form = SaveCipher::encipher("a text of some length", kKey);
    std::string damaged = form;
    damaged[3] = static_cast<char>(damaged[3] ^ 0x40);
    // The text has 21 bytes, so its form has 28. The 64 bytes of 'x' are a whole number of words,
    // so their size alone does not give them away.
    const std::string cases[] = {
        "",                                      // nothing
        std::string(4, '\0'),                    // a lone length word
        std::string("\x01\x02\x03", 3),          // shorter than a word
        form.substr(0, form.size() - 4),         // truncated by one word
        damaged,                                 // one flipped bit
        std::string(64, 'x'),                    // never enciphered
    };
    for (const std::string& bad : cases) {
        EXPECT_EQ(SaveCipher::decipher(bad, kKey), std::nullopt) << hex(bad);
    }
    EXPECT_EQ(SaveCipher::decipher(form, "another key text"), std::nullopt);
}

TEST(SaveCipher, result_buffers_end_with_an_uncounted_zero_byte)
{
    const unsigned char text[] = {'x', 'y', 'z', 'w', 'v'};
    std::size_t formLength = 99;
    unsigned char* form = game::xxteaEncrypt(
        text, sizeof text, reinterpret_cast<const unsigned char*>(kKey.data()), 32, &formLength);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(formLength, 12u);
    EXPECT_EQ(form[12], 0);
    std::size_t plainLength = 99;
    unsigned char* plain = game::xxteaDecrypt(
        form, formLength, reinterpret_cast<const unsigned char*>(kKey.data()), 32, &plainLength);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plainLength, 5u);
    // Building the string from a bare pointer reads up to the first zero byte, so this relies on
    // the terminator after the 5 counted bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain)), "xyzwv");
    std::free(form);
    std::free(plain);

    plainLength = 99;
    // Four bytes hold a length word and no text: the result is null, and the length is still
    // written, as 0.
    EXPECT_EQ(game::xxteaDecrypt(text, 4, nullptr, 0, &plainLength), nullptr);
    EXPECT_EQ(plainLength, 0u);
}

TEST(SaveCipher, the_key_text_is_a_setting_that_defaults_to_the_shipped_key)
{
    EXPECT_EQ(SaveCipher::shippedKeyText(), kKey);
    // A value inherited from the surrounding environment would hide the default.
    unsetenv(SaveCipher::kSettingVariable);
    EXPECT_EQ(SaveCipher::configuredKeyText(), kKey);
    setenv(SaveCipher::kSettingVariable, "another key text", 1);
    EXPECT_EQ(SaveCipher::configuredKeyText(), "another key text");
    EXPECT_EQ(SaveCipher::decipher(SaveCipher::encipher("x")), "x");
    unsetenv(SaveCipher::kSettingVariable);
}
