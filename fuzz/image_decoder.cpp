// Feeds arbitrary bytes to Image::initWithImageData: container unwrapping, format detection
// and every reader (library formats, PVR, PKM, DDS, KTX, TGA) must reject bad input cleanly.
#include <cstddef>
#include <cstdint>

#include "image/Image.h"

namespace {
volatile unsigned g_imageDecoderSink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* image = new engine::Image();
    if (image->initWithImageData(data, static_cast<std::int64_t>(size))) {
        // Touch every recorded level so that a wrong length shows up as an overflow.
        unsigned sum = 0;
        for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
            const auto& level = image->getMipmaps()[i];
            if (level.len > 0) sum += level.address[0] + level.address[level.len - 1];
        }
        if (image->getDataLen() > 0) sum += image->getData()[image->getDataLen() - 1];
        g_imageDecoderSink = sum;
    }
    image->release();
    return 0;
}
