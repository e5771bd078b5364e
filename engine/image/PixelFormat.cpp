/*
 * Holds the table that ties a PixelFormat to its GL upload values, bit depth and alpha flag, built
 * once and reached either as the whole map or by looking up one format.
 */
#include "image/PixelFormat.h"

namespace engine {

const PixelFormatInfoMap& pixelFormatInfoMap()
{
    using namespace pixel_format_gl;
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe, so it can also be used from other static constructors.
    static const PixelFormatInfoMap table = {
        {PixelFormat::BGRA8888, {kBgra, kBgra, kUnsignedByte, 32, false, true}},
        {PixelFormat::RGBA8888, {kRgba, kRgba, kUnsignedByte, 32, false, true}},
        {PixelFormat::RGBA4444, {kRgba, kRgba, kUnsignedShort4444, 16, false, true}},
        {PixelFormat::RGB5A1, {kRgba, kRgba, kUnsignedShort5551, 16, false, true}},
        {PixelFormat::RGB565, {kRgb, kRgb, kUnsignedShort565, 16, false, false}},
        {PixelFormat::RGB888, {kRgb, kRgb, kUnsignedByte, 24, false, false}},
        {PixelFormat::A8, {kAlpha, kAlpha, kUnsignedByte, 8, false, false}},
        {PixelFormat::I8, {kLuminance, kLuminance, kUnsignedByte, 8, false, false}},
        {PixelFormat::AI88, {kLuminanceAlpha, kLuminanceAlpha, kUnsignedByte, 16, false, true}},
        {PixelFormat::PVRTC2, {kPvrtcRgb2, kNone, kNone, 2, true, false}},
        {PixelFormat::PVRTC2A, {kPvrtcRgba2, kNone, kNone, 2, true, true}},
        {PixelFormat::PVRTC4, {kPvrtcRgb4, kNone, kNone, 4, true, false}},
        {PixelFormat::PVRTC4A, {kPvrtcRgba4, kNone, kNone, 4, true, true}},
    };
    return table;
}

const PixelFormatInfo* pixelFormatInfo(PixelFormat format)
{
    const auto& table = pixelFormatInfoMap();
    const auto it = table.find(format);
    // The pointer refers into the constant static map, so it stays valid after the call;
    // S3TC_DXT1, for one, gives null.
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace engine
