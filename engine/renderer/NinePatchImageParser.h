#pragma once

#include <string>

#include "math/Rect.h"

namespace engine {

class Image;

/// Reads the one-pixel border markers of a nine-patch image (".9.png") and returns its cap
/// insets, the stretchable middle, in points. Works on any frame of an image, rotated or not.
class NinePatchImageParser {
public:
    /// No image, zero frame, not rotated.
    NinePatchImageParser() = default;
    /// Parses `frame` (pixels) of `image` (not owned); `rotated` for frames stored turned.
    NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
    virtual ~NinePatchImageParser() = default;

    /// Replaces the image, frame and rotation.
    void setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated);

    /// True when `path` is longer than 6 characters and ends in ".9.png".
    static bool isNinePatchImage(const std::string& path);

    /// The cap insets in points. A zero rect (logged) when there is no image, the image has no
    /// alpha to mark with (neither RGBA8888 nor AI88), or the frame does not lie inside it. A
    /// marker that never ends stretches to the end of the frame, so sizes are never negative.
    Rect parseCapInset() const;

private:
    struct Margin {
        int start = 0;
        int end = 0;
    };
    Margin scan(int x, int y, int stepX, int stepY, int length) const;
    int alphaAt(int x, int y) const;

    Image* _image = nullptr;
    Rect _imageFrame;
    bool _isRotated = false;
};

}  // namespace engine
