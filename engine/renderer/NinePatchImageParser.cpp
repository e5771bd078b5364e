#include "renderer/NinePatchImageParser.h"

#include "base/Log.h"
#include "image/Image.h"
#include "renderer/RenderHost.h"

namespace engine {

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : _image(image), _imageFrame(frame), _isRotated(rotated)
{
}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated)
{
    _image = image;
    _imageFrame = frame;
    _isRotated = rotated;
}

bool NinePatchImageParser::isNinePatchImage(const std::string& path)
{
    static const std::string suffix = ".9.png";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Alpha of pixel (x, y) of an RGBA8888 or AI88 image.
int NinePatchImageParser::alphaAt(int x, int y) const
{
    const std::int64_t pixel = std::int64_t(y) * _image->getWidth() + x;
    const unsigned char* data = _image->getData();
    return _image->getRenderFormat() == PixelFormat::AI88 ? data[pixel * 2 + 1] : data[pixel * 4 + 3];
}

// Walks `length` pixels from (x, y): start is where alpha turns non-zero (0 when the first pixel
// is already opaque), end where it turns 0 again. A marker still open at the end of the line
// ends there.
NinePatchImageParser::Margin NinePatchImageParser::scan(int x, int y, int stepX, int stepY, int length) const
{
    Margin margin;
    int previous = length > 0 ? alphaAt(x, y) : 0;
    bool started = previous != 0;
    for (int i = 1; i < length; ++i) {
        const int alpha = alphaAt(x + i * stepX, y + i * stepY);
        if (alpha != previous) {
            if (alpha != 0 && !started) {
                margin.start = i;
                started = true;
            } else if (alpha == 0 && started) {
                margin.end = i;
                return margin;
            }
        }
        previous = alpha;
    }
    margin.end = started ? length : margin.start;
    return margin;
}

Rect NinePatchImageParser::parseCapInset() const
{
    if (!_image || !_image->getData()) return Rect();
    const auto format = _image->getRenderFormat();
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::AI88) {
        log("NinePatchImageParser: \"%s\" has no alpha to read markers from", _image->getFilePath().c_str());
        return Rect();
    }
    const int x = int(_imageFrame.origin.x);
    const int y = int(_imageFrame.origin.y);
    const int width = int(_imageFrame.size.width);
    const int height = int(_imageFrame.size.height);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + (_isRotated ? height : width) > _image->getWidth() ||
        y + (_isRotated ? width : height) > _image->getHeight()) {
        log("NinePatchImageParser: frame lies outside \"%s\"", _image->getFilePath().c_str());
        return Rect();
    }
    Rect insets;
    if (!_isRotated) {
        const Margin h = scan(x, y, 1, 0, width);
        const Margin v = scan(x, y, 0, 1, height);
        insets = Rect(float(h.start), float(v.start), float(h.end - h.start), float(v.end - v.start));
    } else {
        // Turned a quarter turn clockwise: the top row holds the image's left column read
        // upward, the right column the image's top row read left to right.
        const Margin h = scan(x, y, 1, 0, height);
        const Margin v = scan(x + height - 1, y, 0, 1, width);
        insets = Rect(float(v.start), float(height - h.end), float(v.end - v.start), float(h.end - h.start));
    }
    const float scale = RenderHost::currentContentScaleFactor();
    return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
                insets.size.height / scale);
}

}  // namespace engine
