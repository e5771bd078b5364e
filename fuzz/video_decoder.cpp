// Decodes arbitrary bytes as a video file (every container and codec FFmpeg reads), reading a
// bounded number of pictures, seeking back to the start and reading again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size > 1 << 20) return 0;
    // The decoder reads files: hand it the bytes as an anonymous in-memory file.
    const int file = ::memfd_create("video", 0);
    if (file < 0) return 0;
    if (::write(file, data, size) != static_cast<ssize_t>(size)) {
        ::close(file);
        return 0;
    }
    engine::media::VideoDecoder decoder;
    if (decoder.open("/proc/self/fd/" + std::to_string(file))) {
        engine::media::VideoFrame frame;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 16 && decoder.readFrame(frame) == engine::media::VideoDecoder::ReadResult::FRAME; ++i) {
                if (frame.rgba.size() != std::size_t(frame.width) * std::size_t(frame.height) * 4) std::abort();
                if (frame.width > engine::media::VideoDecoder::kMaxSide) std::abort();
            }
            decoder.seek(0.0);
        }
    }
    ::close(file);
    return 0;
}
