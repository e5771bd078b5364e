#pragma once

#include <cstdint>

#include "base/Data.h"

namespace engine {

struct FontDefinition;

/// Static services that need the platform: screen density, the accelerometer switch and
/// drawing a text with a system font into an RGBA bitmap.
class Device {
public:
    /// Alignment code of a text bitmap: the low nibble is horizontal (2 right, 3 centre, other
    /// values left), the high nibble vertical (1 top, 3 centre, other values bottom).
    enum class TextAlign : std::uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    /// Dots per inch of the screen: the GL view's content scale times 160 (160 without a view).
    static int getDPI();

    /// Switches accelerometer samples on or off (see AccelerometerSource).
    static void setAccelerometerEnabled(bool isEnabled);
    /// Sets the interval between accelerometer samples, in seconds.
    static void setAccelerometerInterval(float interval);

    /// Draws `text` with the system font of `definition` into premultiplied RGBA bytes (rows top
    /// first) and writes the bitmap's size and true into the outputs. An empty Data (outputs
    /// untouched) when the text is null or empty, no font is found or the bitmap would be too
    /// large.
    static Data getTextureDataForText(const char* text, const FontDefinition& definition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    Device() = delete;
};

}  // namespace engine
