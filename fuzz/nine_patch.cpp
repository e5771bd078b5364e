// Parses nine-patch markers of arbitrary RGBA images over arbitrary frames, rotated or not.
#include <cstddef>
#include <cstdint>

#include "image/Image.h"
#include "renderer/NinePatchImageParser.h"

// The first seven bytes pick the image size, the frame and the rotation; the pixels follow. Frame
// sides and origin run from 0 to 39 while the image is at most 32 by 32, so frames that overhang
// the image or are empty are tried as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 7) return 0;
    const int width = 1 + data[0] % 32;
    const int height = 1 + data[1] % 32;
    const engine::Rect frame(float(data[2] % 40), float(data[3] % 40), float(data[4] % 40), float(data[5] % 40));
    const bool rotated = data[6] & 1;
    const std::size_t pixels = std::size_t(width) * height * 4;
    // A 1 by 1 image needs 4 pixel bytes, so 11 bytes is the shortest input that reaches the
    // parser.
    if (size - 7 < pixels) return 0;
    auto* image = new engine::Image();
    if (image->initWithRawData(data + 7, std::int64_t(pixels), width, height, 8)) {
        const engine::Rect insets = engine::NinePatchImageParser(image, frame, rotated).parseCapInset();
        if (insets.size.width < 0 || insets.size.height < 0) __builtin_trap();
    }
    image->release();
    return 0;
}
