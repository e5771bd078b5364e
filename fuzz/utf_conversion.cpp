// Converts arbitrary bytes between UTF-8, UTF-16 and UTF-32 and checks that every conversion
// that succeeds round-trips and agrees with the well-formedness check and the character count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/StringUtils.h"

namespace {

// The legality check serves as the reference: both converters must succeed exactly when it says
// the text is legal.
void checkUtf8(const std::string& text)
{
    using namespace engine::StringUtils;
    const bool legal = isLegalUTF8String(text.data(), text.size());
    std::u16string utf16;
    std::u32string utf32;
    if (UTF8ToUTF16(text, utf16) != legal || UTF8ToUTF32(text, utf32) != legal) std::abort();
    if (!legal) {
        // The count must be 0 for illegal text, but this is tested only for non-empty text without
        // a NUL character.
        const bool countable = !text.empty() && text.find('\0') == std::string::npos;
        if (countable && getCharacterCountInUTF8String(text) != 0) std::abort();
        return;
    }
    std::string back;
    if (!UTF32ToUTF8(utf32, back) || back != text) std::abort();
    // UTF-32 must round-trip even with NUL characters inside; the UTF-16 way back and the count
    // are held to that only without them.
    if (text.find('\0') == std::string::npos) {
        if (!UTF16ToUTF8(utf16, back) || back != text) std::abort();
        if (getCharacterCountInUTF8String(text) != static_cast<long>(utf32.size())) std::abort();
    }
}

void checkUtf16(const std::uint8_t* data, std::size_t size)
{
    std::u16string units;
    // An odd last byte is dropped: 5 bytes give two units.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));  // little-endian
    }
    std::string utf8;
    // Refusal is a valid outcome, as for an unpaired surrogate; only text that converts has to
    // come back.
    if (!engine::StringUtils::UTF16ToUTF8(units, utf8)) return;
    std::u16string back;
    if (!engine::StringUtils::UTF8ToUTF16(utf8, back)) std::abort();
    if (units.find(u'\0') == std::u16string::npos && back != units) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkUtf8(std::string(reinterpret_cast<const char*>(data), size));
    checkUtf16(data, size);
    return 0;
}
