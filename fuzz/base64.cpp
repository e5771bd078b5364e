// Decodes arbitrary bytes as base64 and checks that whatever decodes re-encodes and decodes to
// the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/base64.h"

// Runs both decoder overloads on the same input and aborts when they disagree on success, length
// or bytes. Refused input ends there; the rest goes through the encoder and the allocating decoder
// again, with the caller-buffer result as the reference for both comparisons.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;  // decoder messages
    (void)quiet;
    // The cap of 1048576 bytes also keeps the narrowing to unsigned int below lossless.
    if (size > 1 << 20) return 0;
    const auto length = static_cast<unsigned int>(size);
    // An exact copy, so that reading past the input is caught.
    std::vector<unsigned char> input(data, data + size);

    std::vector<unsigned char> buffer(engine::base64DecodedCapacity(length));
    unsigned int decodedLength = 0;
    const int errors = engine::base64Decode(input.data(), length, buffer.data(), &decodedLength);
    if (decodedLength > buffer.size()) std::abort();

    unsigned char* decoded = nullptr;
    const int allocated = engine::base64Decode(input.data(), length, &decoded);
    // One overload reports success as a zero error count, the other as a non-null pointer, so even
    // input that decodes to zero bytes must yield an allocation.
    if ((errors == 0) != (decoded != nullptr)) std::abort();
    if (errors == 0 && (static_cast<unsigned int>(allocated) != decodedLength ||
                        std::memcmp(decoded, buffer.data(), decodedLength) != 0)) {
        std::abort();
    }
    std::free(decoded);
    if (errors != 0) return 0;

    char* text = nullptr;
    engine::base64Encode(buffer.data(), decodedLength, &text);
    if (!text) std::abort();
    unsigned char* again = nullptr;
    const int againLength =
        engine::base64Decode(reinterpret_cast<const unsigned char*>(text), std::strlen(text), &again);
    // With zero decoded bytes only the lengths are compared, so a null pointer is never passed to
    // memcmp for an empty result.
    if (static_cast<unsigned int>(againLength) != decodedLength ||
        (decodedLength > 0 && std::memcmp(again, buffer.data(), decodedLength) != 0)) {
        std::abort();
    }
    std::free(text);
    std::free(again);
    return 0;
}
