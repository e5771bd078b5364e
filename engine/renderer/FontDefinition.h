#pragma once

#include <cstdint>
#include <string>

#include "base/Color.h"
#include "math/Size.h"

namespace engine {

/// The largest font size, in points, that a label on screen can need; layout files asking for
/// more are cut to it.
constexpr int kMaxTextFontSize = 512;

/// The longest side, in pixels, of a text bitmap: more than a label on screen can need, and a
/// texture side GL ES 2 devices take. A larger text is not drawn.
constexpr int kMaxTextBitmapSide = 4096;

/// Horizontal placement of text lines.
enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };

/// Vertical placement of a text block.
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

/// Shadow of a system-font text (labels draw it as a second sprite; the bitmap has none).
struct FontShadow {
    bool shadowEnabled = false;
    Size shadowOffset;
    float shadowBlur = 0.0f;
    float shadowOpacity = 0.0f;
};

/// Outline drawn around the glyphs before they are filled.
struct FontStroke {
    bool strokeEnabled = false;
    Color3B strokeColor = Color3B::BLACK;
    std::uint8_t strokeAlpha = 255;
    float strokeSize = 0.0f;  // points
};

/// Everything needed to draw a text with a system font: filled by labels, read by
/// Texture2D::initWithString and Device::getTextureDataForText.
struct FontDefinition {
    std::string fontName;  // a family name, or a font file path whose base name is the family
    int fontSize = 0;      // points
    TextHAlignment alignment = TextHAlignment::CENTER;
    TextVAlignment vertAlignment = TextVAlignment::TOP;
    Size dimensions;       // 0 on an axis: unconstrained
    Color3B fontFillColor = Color3B::WHITE;
    std::uint8_t fontAlpha = 255;
    FontShadow shadow;
    FontStroke stroke;
};

}  // namespace engine
