#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// The 128-bit key that the game's enciphered containers (CCZ textures) are read with, as four
/// 32-bit parts in index order. The values the shipped content is enciphered with live in one
/// place, ContentKey.cpp; the game installs them at start-up with
/// `ZipUtils::setContentKey(ContentKey::shipped())` (or part by part with
/// ZipUtils::setPvrEncryptionKeyPart). Until it does, enciphered content is refused.
struct ContentKey {
    static constexpr int kPartCount = 4;

    std::array<std::uint32_t, kPartCount> parts{};

    /// The key of the content that ships with the game.
    static const ContentKey& shipped();
};

}  // namespace engine
