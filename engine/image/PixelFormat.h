#pragma once

#include <cstdint>
#include <map>

namespace engine {

/// Every pixel layout the engine knows, decoded images and textures alike; the table
/// (pixelFormatInfoMap) says which can be uploaded. `Texture2D::PixelFormat` names this type.
enum class PixelFormat {
    NONE = -1,
    AUTO = 0,
    BGRA8888,
    RGBA8888,
    RGB888,
    RGB565,
    A8,
    I8,
    AI88,
    RGBA4444,
    RGB5A1,
    PVRTC4,
    PVRTC4A,
    PVRTC2,
    PVRTC2A,
    ETC,
    S3TC_DXT1,
    S3TC_DXT3,
    S3TC_DXT5,
    ATC_RGB,
    ATC_EXPLICIT_ALPHA,
    ATC_INTERPOLATED_ALPHA,
    DEFAULT = AUTO,
};

/// One row of the pixel-format table: the GL upload triple and what the format holds.
struct PixelFormatInfo {
    std::uint32_t internalFormat;
    std::uint32_t format;
    std::uint32_t type;
    int bpp;
    bool compressed;
    bool alpha;
};
using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

/// The process-wide format table (13 uploadable formats).
const PixelFormatInfoMap& pixelFormatInfoMap();

/// The table row of `format`, or null when it has none.
const PixelFormatInfo* pixelFormatInfo(PixelFormat format);

/// The OpenGL ES 2.0 enum values the table uses (fixed by the GL standard; the renderer checks
/// them against its GL headers). `kNone` marks the format and type of compressed rows.
namespace pixel_format_gl {
constexpr std::uint32_t kUnsignedByte = 0x1401;
constexpr std::uint32_t kAlpha = 0x1906;
constexpr std::uint32_t kRgb = 0x1907;
constexpr std::uint32_t kRgba = 0x1908;
constexpr std::uint32_t kLuminance = 0x1909;
constexpr std::uint32_t kLuminanceAlpha = 0x190A;
constexpr std::uint32_t kUnsignedShort4444 = 0x8033;
constexpr std::uint32_t kUnsignedShort5551 = 0x8034;
constexpr std::uint32_t kUnsignedShort565 = 0x8363;
constexpr std::uint32_t kBgra = 0x80E1;
constexpr std::uint32_t kPvrtcRgb2 = 0x8C01;
constexpr std::uint32_t kPvrtcRgba2 = 0x8C03;
constexpr std::uint32_t kPvrtcRgb4 = 0x8C00;
constexpr std::uint32_t kPvrtcRgba4 = 0x8C02;
constexpr std::uint32_t kNone = 0xFFFFFFFF;
}  // namespace pixel_format_gl

/// Which optional formats the GPU takes as they are; image decoding converts the others to
/// plain RGBA8888/RGB888. All false until the renderer has read the GPU's extensions.
struct TextureFormatSupport {
    bool pvrtc = false;
    bool etc = false;
    bool bgra8888 = false;
};

}  // namespace engine
