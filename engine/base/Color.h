#pragma once

#include <cstdint>

namespace engine {

struct Color4B;
struct Color4F;

/// An opaque colour in bytes.
struct Color3B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    /// Black.
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : r(red), g(green), b(blue)
    {
    }
    /// The colour of `color` without its alpha.
    explicit Color3B(const Color4B& color);
    /// Each component × 255, truncated toward zero, low 8 bits kept; alpha dropped.
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& other) const;
    bool operator!=(const Color3B& other) const { return !(*this == other); }

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

/// A colour with alpha in bytes; laid out as four consecutive bytes (vertex colour).
struct Color4B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    /// All zero (transparent black).
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    /// `color` with alpha 255.
    explicit Color4B(const Color3B& color);
    /// Each component × 255, truncated toward zero, low 8 bits kept.
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& other) const;
    bool operator!=(const Color4B& other) const { return !(*this == other); }

    /// True when every component of `color` × 255, truncated, equals this colour's byte.
    bool equalsColor4F(const Color4F& color) const;
    /// Negation of equalsColor4F.
    bool notEqualsColor4F(const Color4F& color) const { return !equalsColor4F(color); }

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B GREEN;
    static const Color4B BLUE;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

/// A colour with alpha in floats, nominally 0 to 1.
struct Color4F {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    /// All zero.
    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    /// Each byte / 255, alpha 1.
    explicit Color4F(const Color3B& color);
    /// Each byte / 255.
    explicit Color4F(const Color4B& color);

    /// Exact comparison of the four floats.
    bool operator==(const Color4F& other) const;
    bool operator!=(const Color4F& other) const { return !(*this == other); }

    /// True when every component equals, exactly, the byte of `color` divided by 255.
    bool equalsColor4B(const Color4B& color) const;
    /// Negation of equalsColor4B.
    bool notEqualsColor4B(const Color4B& color) const { return !equalsColor4B(color); }

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F GREEN;
    static const Color4F BLUE;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

}  // namespace engine
