#pragma once

#include <cstdint>

namespace engine {

/// A pair of GL blend factors: the source factor, then the destination factor.
/// The factor values are GL's own enum values (GL_ONE, GL_SRC_ALPHA, ...).
struct BlendFunc {
    std::uint32_t src;
    std::uint32_t dst;

    /// Blending off: (GL_ONE, GL_ZERO).
    static const BlendFunc DISABLE;
    /// For colours already multiplied by alpha: (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    /// For straight alpha: (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    /// Adds the source weighted by its alpha: (GL_SRC_ALPHA, GL_ONE).
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
    /// Orders by source, then destination (for use as a map key).
    bool operator<(const BlendFunc& other) const
    {
        return src < other.src || (src == other.src && dst < other.dst);
    }
};

// GL's values of the factors above; base does not include GL headers (the tests check these
// against them).
namespace blend_factor {
constexpr std::uint32_t kZero = 0;
constexpr std::uint32_t kOne = 1;
constexpr std::uint32_t kSrcAlpha = 0x0302;
constexpr std::uint32_t kOneMinusSrcAlpha = 0x0303;
}  // namespace blend_factor

inline const BlendFunc BlendFunc::DISABLE{blend_factor::kOne, blend_factor::kZero};
inline const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{blend_factor::kOne,
                                                      blend_factor::kOneMinusSrcAlpha};
inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{blend_factor::kSrcAlpha,
                                                          blend_factor::kOneMinusSrcAlpha};
inline const BlendFunc BlendFunc::ADDITIVE{blend_factor::kSrcAlpha, blend_factor::kOne};

}  // namespace engine
