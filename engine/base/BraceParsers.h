#pragma once

#include <string>

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace engine {

// Readers of the brace texts found in property lists (sprite frames, offsets, sizes).
// Numbers are read with utils::atof (leading white space allowed, at most 7 decimals).

/// The point of a text "{x,y}"; (0, 0) when the text does not have that form.
Vec2 PointFromString(const std::string& text);

/// The size of a text "{w,h}"; (0, 0) when the text does not have that form.
Size SizeFromString(const std::string& text);

/// The rectangle of a text "{{x,y},{w,h}}"; the zero rectangle when the text does not have
/// that form.
Rect RectFromString(const std::string& text);

}  // namespace engine
