/*
 * Converts colours between byte and float form and defines the named constants of the three types
 * from a single table. Going to bytes truncates and wraps each component; going to floats divides
 * by 255. Each mixed comparison converts its argument to the type of the object it is called on
 * and then uses that type's exact ==, so the two directions can disagree.
 */
#include "base/Color.h"

#include <cmath>

namespace engine {

namespace {
namespace color {

// A float component × 255, truncated toward zero, keeping the low 8 bits (as a C cast of an
// in-range product would). Products that do not fit an integer give 0 instead of undefined
// behaviour.
std::uint8_t byteFromFloat(float component)
{
    const float product = component * 255.0f;
    if (!std::isfinite(product)) return 0;
    // Out-of-range components wrap rather than clamp: 1.5 gives 382.5, truncated to 382, and 382 -
    // 256 = 126.
    double wrapped = std::fmod(std::trunc(static_cast<double>(product)), 256.0);
    // fmod keeps the sign of its first argument: -0.1 gives -25.5, then -25, and adding 256 yields
    // 231.
    if (wrapped < 0) wrapped += 256.0;
    return static_cast<std::uint8_t>(wrapped);
}

float floatFromByte(std::uint8_t component)
{
    return component / 255.0f;
}

}  // namespace color
}  // namespace

// One table of the named colours; the three types' constants are built from it.
#define ENGINE_NAMED_COLORS(X)     \
    X(WHITE, 255, 255, 255, 1, 1, 1) \
    X(YELLOW, 255, 255, 0, 1, 1, 0)  \
    X(GREEN, 0, 255, 0, 0, 1, 0)     \
    X(BLUE, 0, 0, 255, 0, 0, 1)      \
    X(RED, 255, 0, 0, 1, 0, 0)       \
    X(MAGENTA, 255, 0, 255, 1, 0, 1) \
    X(BLACK, 0, 0, 0, 0, 0, 0)       \
    X(ORANGE, 255, 127, 0, 1, 0.5f, 0) \
    X(GRAY, 166, 166, 166, 0.65f, 0.65f, 0.65f)

// The float columns are given on their own, not derived from the bytes: ORANGE has 127 beside 0.5.
#define ENGINE_DEFINE_COLOR(name, r8, g8, b8, rf, gf, bf) \
    const Color3B Color3B::name(r8, g8, b8);               \
    const Color4B Color4B::name(r8, g8, b8, 255);          \
    const Color4F Color4F::name(rf, gf, bf, 1.0f);

ENGINE_NAMED_COLORS(ENGINE_DEFINE_COLOR)

#undef ENGINE_DEFINE_COLOR
#undef ENGINE_NAMED_COLORS

Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}

Color3B::Color3B(const Color4F& color)
    : r(color::byteFromFloat(color.r)), g(color::byteFromFloat(color.g)), b(color::byteFromFloat(color.b))
{
}

bool Color3B::operator==(const Color3B& other) const
{
    return r == other.r && g == other.g && b == other.b;
}

Color4B::Color4B(const Color3B& color) : r(color.r), g(color.g), b(color.b), a(255) {}

Color4B::Color4B(const Color4F& color)
    : r(color::byteFromFloat(color.r)),
      g(color::byteFromFloat(color.g)),
      b(color::byteFromFloat(color.b)),
      a(color::byteFromFloat(color.a))
{
}

bool Color4B::operator==(const Color4B& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4B::equalsColor4F(const Color4F& color) const
{
    // Compared in bytes, so fractions are lost: 0.5 becomes 127.5 and then 127, which makes
    // Color4B::ORANGE equal to Color4F::ORANGE here.
    return *this == Color4B(color);
}

Color4F::Color4F(const Color3B& color)
    : r(color::floatFromByte(color.r)),
      g(color::floatFromByte(color.g)),
      b(color::floatFromByte(color.b)),
      a(1.0f)
{
}

Color4F::Color4F(const Color4B& color)
    : r(color::floatFromByte(color.r)),
      g(color::floatFromByte(color.g)),
      b(color::floatFromByte(color.b)),
      a(color::floatFromByte(color.a))
{
}

bool Color4F::operator==(const Color4F& other) const
{
    return r == other.r && g == other.g && b == other.b && a == other.a;
}

bool Color4F::equalsColor4B(const Color4B& color) const
{
    // Compared in floats: 127 / 255 is about 0.498, not 0.5, so Color4F::ORANGE does not equal
    // Color4B::ORANGE here.
    return *this == Color4F(color);
}

}  // namespace engine
