#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// The 128-bit key that the game's enciphered containers (CCZ textures) are read with, as four
/// 32-bit parts in index order.
///
/// The key is a setting: the environment variable COPPER_CONTENT_KEY, four parts in
/// hexadecimal separated by ":" ("5c3a91e7:0b74d2f8:e19c6a35:7f28b40d"), overrides the key the
/// shipped content is enciphered with, whose values live in one place, ContentKey.cpp. The game
/// installs it at start-up with `ZipUtils::setContentKey(ContentKey::configured())` (or part by
/// part with ZipUtils::setPvrEncryptionKeyPart). Until it does, enciphered content is refused.
struct ContentKey {
    static constexpr int kPartCount = 4;
    /// The environment variable holding the key setting.
    static constexpr const char* kSettingVariable = "COPPER_CONTENT_KEY";

    std::array<std::uint32_t, kPartCount> parts{};

    /// The key of the content that ships with the game (the setting's default).
    static const ContentKey& shipped();

    /// The key written as four hexadecimal parts of 1 to 8 digits separated by ":"; nothing
    /// when the text is anything else.
    static std::optional<ContentKey> fromText(const std::string& text);

    /// The key setting: COPPER_CONTENT_KEY when it is set, else the shipped key. A setting
    /// that is not a key is logged (without its value) and the shipped key is used.
    static ContentKey configured();
};

}  // namespace engine
