// Decodes arbitrary bytes as a sound file (every container libsndfile reads), reading a bounded
// number of frames, seeking back to the middle and reading again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > 1 << 20) return 0;
    // An exact copy, so that reading past the input is caught.
    std::vector<std::uint8_t> input(data, data + size);
    auto decoder = engine::SoundDecoder::openMemory(input.data(), input.size());
    if (!decoder) return 0;
    const engine::SoundDecoder::Format& format = decoder->format();
    if (format.channels < 1 || format.sampleRate < 1 || format.frames < 0) std::abort();

    constexpr std::int64_t kBlockFrames = 1024;
    constexpr std::int64_t kMostFrames = 1 << 18;
    std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames * format.channels));
    std::int64_t total = 0;
    while (total < kMostFrames) {
        const std::int64_t read = decoder->readFrames(block.data(), kBlockFrames);
        if (read > kBlockFrames) std::abort();
        if (read <= 0) break;
        total += read;
    }
    if (decoder->seekToFrame(total / 2)) decoder->readFrames(block.data(), kBlockFrames);
    return 0;
}
