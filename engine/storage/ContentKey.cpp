#include "storage/ContentKey.h"

#include "base/Log.h"

#include <cstdlib>

namespace engine {

namespace {
namespace content_key {

// One part: 1 to 8 hexadecimal digits.
bool readPart(const std::string& text, std::uint32_t& part)
{
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else return false;
        value = value << 4 | digit;
    }
    part = value;
    return true;
}

}  // namespace content_key
}  // namespace

const ContentKey& ContentKey::shipped()
{
    // The one place these values are written down: the asset tools encipher with the same four.
    static const ContentKey key{{0x5c3a91e7u, 0x0b74d2f8u, 0xe19c6a35u, 0x7f28b40du}};
    return key;
}

std::optional<ContentKey> ContentKey::fromText(const std::string& text)
{
    ContentKey key;
    std::size_t start = 0;
    for (int i = 0; i < kPartCount; ++i) {
        const std::size_t colon = text.find(':', start);
        const bool last = i + 1 == kPartCount;
        // The last part runs to the end; the others end at their colon.
        if (last != (colon == std::string::npos)) return std::nullopt;
        const std::size_t end = last ? text.size() : colon;
        if (!content_key::readPart(text.substr(start, end - start), key.parts[i])) return std::nullopt;
        start = end + 1;
    }
    return key;
}

ContentKey ContentKey::configured()
{
    const char* setting = std::getenv(kSettingVariable);
    if (!setting) return shipped();
    if (const std::optional<ContentKey> key = fromText(setting)) return *key;
    log("ContentKey: %s is not four hexadecimal parts separated by ':'; using the shipped key",
        kSettingVariable);
    return shipped();
}

}  // namespace engine
