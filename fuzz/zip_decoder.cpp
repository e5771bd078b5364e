// gzip/zlib inflating and CCZ unpacking: arbitrary bytes must inflate or fail cleanly, never
// beyond the inflate limit, and an enciphered container handed in is never modified.
#include "base/Data.h"
#include "storage/ContentKey.h"
#include "storage/ZipUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    // Limit and key are process-wide settings, so they are set once, before the first call. The
    // limit is 4 << 20, or 4194304 bytes.
    static const bool configured = [] {
        ZipUtils::setInflateLimit(std::size_t(4) << 20);
        ZipUtils::setContentKey(ContentKey::shipped());
        return true;
    }();
    (void)configured;
    const auto length = static_cast<ssize_t>(size);

    unsigned char* out = nullptr;
    const ssize_t inflated = ZipUtils::inflateMemoryWithHint(data, length, &out, 1024);
    // Inflating reports failure as 0 and CCZ unpacking as -1; in both cases the output pointer
    // must be null then and set otherwise.
    if ((inflated == 0) != (out == nullptr)) std::abort();
    // The cast turns a negative result into a huge number, so this check catches that too.
    if (std::size_t(inflated) > ZipUtils::getInflateLimit()) std::abort();
    std::free(out);

    const std::vector<std::uint8_t> before(data, data + size);
    out = nullptr;
    const int unpacked = ZipUtils::inflateCCZBuffer(data, length, &out);
    if ((unpacked == -1) != (out == nullptr)) std::abort();
    if (size > 0 && std::memcmp(before.data(), data, size) != 0) std::abort();
    std::free(out);

    Data owned;
    owned.copy(data, std::int64_t(size));
    out = nullptr;
    // The owning overload gets its own copy, and must give the same result as the borrowing one.
    if (ZipUtils::inflateCCZBuffer(std::move(owned), &out) != unpacked) std::abort();
    std::free(out);
    return 0;
}
