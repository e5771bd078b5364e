#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace game {

/// The block cipher that protects the player record, the level files and "constantdata.json":
/// XXTEA over the whole text as one block, followed by an enciphered length word.
///
/// Enciphered form: ceil(L / 4) data words and one length word (L), all enciphered together
/// and written little-endian, so the form is 4 * (ceil(L / 4) + 1) bytes long. Only the first
/// 16 bytes of the key text form the key; a shorter key text is padded with zero bytes.

/// Enciphers `dataLength` bytes. Returns a new malloc'd buffer (the caller frees it) holding
/// the enciphered form followed by one zero byte that `outLength` does not count; null with
/// `outLength` 0 only when out of memory or the text is too long for a 32-bit length word.
unsigned char* xxteaEncrypt(const unsigned char* data, std::size_t dataLength,
                            const unsigned char* keyText, std::size_t keyLength,
                            std::size_t* outLength);

/// Deciphers an enciphered form. Returns a new malloc'd buffer (the caller frees it) holding
/// the plaintext followed by one zero byte that `outLength` does not count; null with
/// `outLength` 0 when the length word is not valid (wrong key, damaged or truncated bytes, an
/// input of 4 bytes or fewer).
unsigned char* xxteaDecrypt(const unsigned char* data, std::size_t dataLength,
                            const unsigned char* keyText, std::size_t keyLength,
                            std::size_t* outLength);

/// The key text shared by every enciphered game file. It is a setting: the environment
/// variable COPPER_GAME_KEY overrides the key the shipped files are enciphered with. The
/// value is never logged.
class SaveCipher {
public:
    /// The environment variable holding the key text setting.
    static constexpr const char* kSettingVariable = "COPPER_GAME_KEY";

    /// The key text the shipped files are enciphered with (the setting's default).
    static const std::string& shippedKeyText();
    /// The key text in use: COPPER_GAME_KEY when set and not empty, else the shipped key text.
    static std::string configuredKeyText();

    /// Enciphers `text` with the configured key text.
    static std::string encipher(const std::string& text);
    /// Deciphers `bytes` with the configured key text; nothing when the form is not valid.
    static std::optional<std::string> decipher(const std::string& bytes);

    /// The same with an explicit key text.
    static std::string encipher(const std::string& text, const std::string& keyText);
    /// The same with an explicit key text; nothing when the form is not valid.
    static std::optional<std::string> decipher(const std::string& bytes,
                                               const std::string& keyText);
};

}  // namespace game
