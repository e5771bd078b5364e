/*
 * Decodes a PNG through libpng's simplified API into tightly packed RGBA bytes and looks up single
 * pixels in them.
 */
#include "support/PngFileReader.h"

#include <png.h>

#include <cstring>

namespace engine {
namespace test {

std::array<std::uint8_t, 4> PngPixels::pixel(int x, int y) const
{
    std::array<std::uint8_t, 4> result{};
    // Coordinates outside the image give four zero bytes.
    if (x < 0 || y < 0 || x >= width || y >= height) return result;
    std::memcpy(result.data(), rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
    return result;
}

bool readPngFile(const std::string& path, PngPixels& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The output is filled only after a full decode, so a failure leaves it unchanged.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace test
}  // namespace engine
