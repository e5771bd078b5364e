/*
 * Turns pictures, raw pixels and rendered text into GL textures and keeps their size, format and
 * sampling settings. Images and text are converted to the wanted pixel format if need be, and
 * every upload ends in initWithMipmaps, which fills a fresh GL name and swaps it in only when all
 * levels went through. Sampling settings are remembered beside the GL name, so a later upload gets
 * them again. The two default formats are shared by all textures and read at load time, so they
 * have to be set before the pictures they are meant for. Uploads and parameter changes need a
 * current GL context.
 */
#include "renderer/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/Log.h"
#include "base/StringUtils.h"
#include "image/Image.h"
#include "renderer/FontDefinition.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"

namespace engine {

using PixelFormat = Texture2D::PixelFormat;

namespace {
namespace texture_2d {

// AUTO keeps a picture in the format it came in. The opaque default is consulted for RGB888 images
// only; while it is AUTO, they follow the alpha default like the rest.
PixelFormat s_texture2DDefaultAlphaPixelFormat = PixelFormat::AUTO;
PixelFormat s_texture2DDefaultOpaquePixelFormat = PixelFormat::AUTO;

// ---------------------------------------------------------------------------------------------
// Pixel conversion: every convertible source is read as r, g, b, a (grey sources as i, i, i),
// and every target is built from that.

struct Texture2DRgba {
    // Each channel is 0..255; the wider type leaves room for the shifts and the weighted sum
    // below.
    unsigned r, g, b, a;
};

// The formats readPixel can take apart. Data in another one, such as the packed 16-bit formats,
// leaves convertDataToFormat unchanged.
bool isConvertibleSource(PixelFormat format)
{
    return format == PixelFormat::I8 || format == PixelFormat::AI88 || format == PixelFormat::RGB888 ||
           format == PixelFormat::RGBA8888;
}

// 0 marks a format that cannot be written pixel by pixel; isConvertibleTarget refuses it for that
// reason.
int bytesPerPixel(PixelFormat format)
{
    switch (format) {
        case PixelFormat::RGBA8888: return 4;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::RGB565:
        case PixelFormat::AI88:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1: return 2;
        case PixelFormat::A8:
        case PixelFormat::I8: return 1;
        default: return 0;
    }
}

bool isConvertibleTarget(PixelFormat from, PixelFormat to)
{
    if (bytesPerPixel(to) == 0) return false;
    // Alpha alone only comes from a source that has alpha.
    return to != PixelFormat::A8 || from == PixelFormat::AI88 || from == PixelFormat::RGBA8888;
}

// The default branch reads four bytes, which is right only because callers let through nothing but
// the four formats of isConvertibleSource.
Texture2DRgba readPixel(const unsigned char* p, PixelFormat format)
{
    switch (format) {
        case PixelFormat::I8: return {p[0], p[0], p[0], 255};
        case PixelFormat::AI88: return {p[0], p[0], p[0], p[1]};
        case PixelFormat::RGB888: return {p[0], p[1], p[2], 255};
        default: return {p[0], p[1], p[2], p[3]};
    }
}

// The weights add up to 1000, so a grey of 200 stays 200, and the 500 rounds to the nearest value:
// pure red gives (76245 + 500) / 1000 = 76. White gives 255, so the result fits a byte.
unsigned luminance(const Texture2DRgba& c) { return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000; }

// Low byte first, which is how a little-endian CPU stores the unsigned short that GL reads for the
// packed formats.
void write16(unsigned char* p, unsigned value)
{
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Keeps the top 5, 6 and 5 bits of the channels. For (255, 128, 8) that is 31, 32 and 1, packed as
// 0xFC01.
unsigned rgb565(unsigned r, unsigned g, unsigned b) { return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); }

void writePixel(unsigned char* p, PixelFormat format, const Texture2DRgba& c)
{
    switch (format) {
        case PixelFormat::RGBA8888: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case PixelFormat::RGB888: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        case PixelFormat::A8: p[0] = c.a; break;
        case PixelFormat::I8: p[0] = luminance(c); break;
        case PixelFormat::AI88: p[0] = luminance(c); p[1] = c.a; break;
        case PixelFormat::RGB565: write16(p, rgb565(c.r, c.g, c.b)); break;
        case PixelFormat::RGBA4444:
            // Four bits per channel, red on top: (255, 128, 0, 64) becomes 0xF804.
            write16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
            break;
        case PixelFormat::RGB5A1:
            // One bit is left for alpha: 128 and above become opaque, 127 and below fully
            // transparent.
            write16(p, ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7));
            break;
        default: break;
    }
}

void rgb888ToRgb565(const unsigned char* in, unsigned char* out, std::int64_t pixels)
{
    for (std::int64_t i = 0; i < pixels; ++i, in += 3, out += 2) write16(out, rgb565(in[0], in[1], in[2]));
}

void rgb888ToRgba8888(const unsigned char* in, unsigned char* out, std::int64_t pixels)
{
    for (std::int64_t i = 0; i < pixels; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
    }
}

// GL expects each row to start at a multiple of the unpack alignment, so for tightly packed rows
// it must divide the row length. The largest fitting one is returned: three RGBA8888 pixels (12
// bytes) give 4, five RGB565 pixels (10 bytes) give 2, three RGB888 pixels (9 bytes) give 1.
int texture2DUnpackAlignment(int bytesPerRow)
{
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

// The level after a `w` x `h` level of `bytesPerPixel`-byte pixels: each pixel copied from the
// top-left one of the 2x2 it stands for (any pixel layout, no blending of packed channels).
std::vector<unsigned char> halvedLevel(const std::vector<unsigned char>& level, int w, int h, int bytesPerPixel)
{
    // Sides round down but never below 1, the sizes GL demands of a mipmap chain. A 5x3 level
    // becomes 2x1, taken from columns 0 and 2 of row 0.
    const int halfW = std::max(w / 2, 1);
    const int halfH = std::max(h / 2, 1);
    std::vector<unsigned char> half(std::size_t(halfW) * halfH * bytesPerPixel);
    for (int y = 0; y < halfH; ++y) {
        for (int x = 0; x < halfW; ++x) {
            const std::size_t from = (std::size_t(std::min(2 * y, h - 1)) * w + std::min(2 * x, w - 1)) * bytesPerPixel;
            std::memcpy(&half[(std::size_t(y) * halfW + x) * bytesPerPixel], &level[from], std::size_t(bytesPerPixel));
        }
    }
    return half;
}

// Uploads the levels after `lastLevel` (a `w` x `h` level at `last`) down to 1x1.
bool uploadMissingLevels(const unsigned char* last, int lastLevel, const PixelFormatInfo& info, int w, int h)
{
    // GL samples a mipmapped texture only when its levels go down to 1x1; a file whose chain
    // stops before would draw black. The missing levels are made from the last one given.
    const int bytesPerPixel = info.bpp / 8;
    // `last` must hold the whole level without row padding; uploadLevels has checked its length by
    // then. The copy is needed because each round replaces the level by its half.
    std::vector<unsigned char> level(last, last + std::size_t(w) * h * bytesPerPixel);
    // With level 1 at 8x2 as the last one given, this makes level 2 at 4x1, level 3 at 2x1 and
    // level 4 at 1x1. The rows are tight, which fits the unpack alignment of 1 that
    // initWithMipmaps sets for chains.
    for (int i = lastLevel + 1; w > 1 || h > 1; ++i) {
        level = halvedLevel(level, w, h, bytesPerPixel);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, i, GLint(info.internalFormat), w, h, 0, info.format, info.type, level.data());
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            log("Texture2D: OpenGL error 0x%04X making level %d (%dx%d)", error, i, w, h);
            return false;
        }
    }
    return true;
}

int texture2DMaxSize()
{
    int maxSize = Configuration::getInstance()->getMaxTextureSize();
    // Without a positive value from the configuration GL is asked, as a limit of 0 would turn
    // every picture away.
    if (maxSize <= 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

}  // namespace texture_2d
}  // namespace

// Cap insets per sprite frame, with `capInsetSize` as the answer for frames that have none of
// their own. The frames are not retained and serve as lookup keys only, so an entry should be
// removed before its frame is destroyed: a later frame at the same address would find it.
struct Texture2D::NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;
    NinePatchInfo() { capInsetMap.max_load_factor(1.0f); }
};

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    // Gives up the reference taken by setGLProgram. Name 0 means nothing was ever uploaded, so
    // there is nothing to delete.
    safeRelease(_shaderProgram);
    if (_name != 0) GL::deleteTexture(_name);
}

// The table's GL values are spelled out below the renderer; they must be the GL header's.
static_assert(pixel_format_gl::kUnsignedByte == GL_UNSIGNED_BYTE && pixel_format_gl::kAlpha == GL_ALPHA &&
              pixel_format_gl::kRgb == GL_RGB && pixel_format_gl::kRgba == GL_RGBA &&
              pixel_format_gl::kLuminance == GL_LUMINANCE && pixel_format_gl::kLuminanceAlpha == GL_LUMINANCE_ALPHA &&
              pixel_format_gl::kUnsignedShort4444 == GL_UNSIGNED_SHORT_4_4_4_4 &&
              pixel_format_gl::kUnsignedShort5551 == GL_UNSIGNED_SHORT_5_5_5_1 &&
              pixel_format_gl::kUnsignedShort565 == GL_UNSIGNED_SHORT_5_6_5);

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() { return pixelFormatInfoMap(); }

const Texture2D::PixelFormatInfo* Texture2D::pixelFormatInfo(PixelFormat format)
{
    return engine::pixelFormatInfo(format);
}

// Counts for images and text loaded from now on; textures already uploaded keep their format.
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { texture_2d::s_texture2DDefaultAlphaPixelFormat = format; }

PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return texture_2d::s_texture2DDefaultAlphaPixelFormat; }

void Texture2D::setDefaultOpaquePixelFormat(PixelFormat format) { texture_2d::s_texture2DDefaultOpaquePixelFormat = format; }

PixelFormat Texture2D::getDefaultOpaquePixelFormat() { return texture_2d::s_texture2DDefaultOpaquePixelFormat; }

// ---------------------------------------------------------------------------------------------
// Uploads

bool Texture2D::initWithMipmaps(const MipmapLevel* levels, int count, PixelFormat format, int pixelsWide,
                                int pixelsHigh)
{
    // No member changes before the whole chain is uploaded, so a failed call leaves the object as
    // it was.
    const PixelFormatInfo* info = pixelFormatInfo(format);
    if (!levels || count < 1 || !info || pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D: cannot upload %d levels of format %d at %dx%d", count, int(format), pixelsWide, pixelsHigh);
        return false;
    }
    const Configuration* conf = Configuration::getInstance();
    // One supported family is enough to go on; whether the GPU takes this particular format shows
    // in the GL error after the upload.
    if (info->compressed && !conf->supportsPVRTC() && !conf->supportsETC() && !conf->supportsS3TC() &&
        !conf->supportsATITC()) {
        log("Texture2D: the GPU samples no compressed format");
        return false;
    }
    // A chain needs 1 because its rows shrink: RGB565 levels 6, 3 and 1 pixels wide have rows of
    // 12, 6 and 2 bytes, and the 4 that suits the first would make GL skip bytes in the second.
    const int unpackAlignment =
        (count == 1 && !info->compressed) ? texture_2d::texture2DUnpackAlignment(pixelsWide * info->bpp / 8) : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);

    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return false;
    // Must come before uploadLevels, whose filter and image calls act on whatever texture is
    // bound.
    GL::bindTexture2D(name);
    if (!uploadLevels(levels, count, *info, pixelsWide, pixelsHigh)) {
        // Only the half-filled new name is thrown away; the previous texture is still whole and is
        // bound again.
        GL::deleteTexture(name);
        if (_name != 0) GL::bindTexture2D(_name);
        return false;
    }
    // From here on the upload has succeeded, so the old texture can go.
    replaceName(name);
    setSizeInPixels(pixelsWide, pixelsHigh);
    _pixelFormat = format;
    // The GL texture is exactly as large as the picture, so the picture reaches to coordinate 1
    // both ways.
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw data counts as not premultiplied. initWithImage and initWithString set the flag after
    // this returns, since anything set earlier would be lost here.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = count > 1;
    if (auto* cache = GLProgramCache::getInstance()) setGLProgram(cache->getGLProgram(kShaderPositionTexture));
    return true;
}

bool Texture2D::uploadLevels(const MipmapLevel* levels, int count, const PixelFormatInfo& info, int wide,
                             int high)
{
    // More than one level selects a minifying filter that reads mipmaps.
    applyFilters(count > 1);
    // An error left over from earlier GL calls would otherwise be blamed on the first level.
    GL::clearErrors();
    int w = wide;
    int h = high;
    for (int i = 0; i < count; ++i) {
        const MipmapLevel& level = levels[i];
        if (!info.compressed) {
            // Counted in 64 bits: 16384x16384 at 32 bits per pixel is 8589934592 bits before the
            // division, too many for an int. The check keeps GL from reading past the end of a
            // short buffer.
            const std::int64_t needed = std::int64_t(w) * h * info.bpp / 8;
            if (!level.address || level.length < needed) {
                log("Texture2D: level %d holds %lld bytes, %dx%d needs %lld", i,
                    static_cast<long long>(level.length), w, h, static_cast<long long>(needed));
                return false;
            }
            glTexImage2D(GL_TEXTURE_2D, i, GLint(info.internalFormat), w, h, 0, info.format, info.type,
                         level.address);
        } else {
            // The size of compressed data depends on its block layout, so the length is not
            // checked here; GL reports an error when it does not fit the dimensions.
            glCompressedTexImage2D(GL_TEXTURE_2D, i, info.internalFormat, w, h, 0, GLsizei(level.length),
                                   level.address);
        }
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            log("Texture2D: OpenGL error 0x%04X uploading level %d (%dx%d)", error, i, w, h);
            return false;
        }
        // The last round does not halve, so after the loop `w` and `h` are the size of the last
        // level given, which the check below relies on.
        if (i + 1 < count) {
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
    }
    // Compressed blocks cannot be halved pixel by pixel, so such a chain stays as it came. A
    // single level needs no chain, since applyFilters gave it a filter that reads none.
    if (count > 1 && !info.compressed && (w > 1 || h > 1)) {
        return texture_2d::uploadMissingLevels(levels[count - 1].address, count - 1, info, w, h);
    }
    return true;
}


void Texture2D::applyFilters(bool mipmapped)
{
    // Acts on the texture bound now. The defaults chosen here hold unless setTexParameters has
    // stored others.
    GLint minFilter = _antialiasEnabled ? GL_LINEAR : GL_NEAREST;
    if (mipmapped) minFilter = _antialiasEnabled ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    GLint magFilter = _antialiasEnabled ? GL_LINEAR : GL_NEAREST;
    // Clamping is also what OpenGL ES 2 requires before it samples a texture whose sides are not
    // powers of two.
    GLint wrapS = GL_CLAMP_TO_EDGE;
    GLint wrapT = GL_CLAMP_TO_EDGE;
    // A texture uploaded again (its picture reloaded) samples as its owner set it; a filter
    // that reads mipmaps is kept only when the new upload has them.
    if (_texParams) {
        // A filter that reads mipmaps on a texture without them makes it incomplete, and it
        // samples as black. If the owner set GL_LINEAR_MIPMAP_NEAREST and the new upload has one
        // level, the plain GL_LINEAR or GL_NEAREST chosen above stays.
        const bool readsMipmaps = _texParams->minFilter != GL_NEAREST && _texParams->minFilter != GL_LINEAR;
        if (mipmapped || !readsMipmaps) minFilter = GLint(_texParams->minFilter);
        magFilter = GLint(_texParams->magFilter);
        wrapS = GLint(_texParams->wrapS);
        wrapT = GLint(_texParams->wrapT);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    // A rejected parameter is logged and the upload goes on.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) log("Texture2D: OpenGL error 0x%04X setting filters", error);
}

void Texture2D::replaceName(unsigned int name)
{
    // Without the second test, being handed the current name would delete the very texture that is
    // kept.
    if (_name != 0 && _name != name) GL::deleteTexture(_name);
    _name = name;
}

void Texture2D::setSizeInPixels(int wide, int high)
{
    _pixelsWide = wide;
    _pixelsHigh = high;
    // Kept in pixels; getContentSize converts it to points.
    _contentSize = Size(float(wide), float(high));
}

bool Texture2D::initWithData(const void* data, std::int64_t length, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/)
{
    // The level only points at `data`, which has to stay valid during the call; GL has its own
    // copy afterwards.
    const MipmapLevel level{static_cast<const unsigned char*>(data), length};
    return initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
}

bool Texture2D::updateWithData(const void* data, int x, int y, int width, int height)
{
    const PixelFormatInfo* info = pixelFormatInfo(_pixelFormat);
    // Needs an earlier upload, since the format comes from it; compressed textures are made of
    // blocks and cannot take plain pixels.
    if (_name == 0 || !info || info->compressed || !data) return false;
    // `data` must hold width x height pixels in the texture's own format, as nothing is converted
    // here. A region of no width or height passes and changes nothing.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > _pixelsWide || y + height > _pixelsHigh) {
        log("Texture2D: region %d,%d %dx%d lies outside %dx%d", x, y, width, height, _pixelsWide, _pixelsHigh);
        return false;
    }
    // Rows come tightly packed; GL still holds the alignment of whatever was uploaded last.
    glPixelStorei(GL_UNPACK_ALIGNMENT, texture_2d::texture2DUnpackAlignment(width * info->bpp / 8));
    GL::bindTexture2D(_name);
    // Replaces pixels of level 0 alone; smaller levels show the old picture until generateMipmap
    // runs again.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, info->format, info->type, data);
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    const PixelFormat opaque = texture_2d::s_texture2DDefaultOpaquePixelFormat;
    // With an opaque default of RGB565, an RGB888 picture is stored in 16 bits per pixel while an
    // RGBA8888 one still follows the alpha default.
    if (image && image->getRenderFormat() == PixelFormat::RGB888 && opaque != PixelFormat::AUTO) {
        return initWithImage(image, opaque);
    }
    return initWithImage(image, texture_2d::s_texture2DDefaultAlphaPixelFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    if (!image) {
        log("Texture2D: no image");
        return false;
    }
    const int maxSize = texture_2d::texture2DMaxSize();
    // Refused here, before anything is converted, because GL would not accept the upload anyway.
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        log("Texture2D: image of %dx%d exceeds the maximum texture size %d (\"%s\")", image->getWidth(),
            image->getHeight(), maxSize, image->getFilePath().c_str());
        return false;
    }
    const PixelFormat source = image->getRenderFormat();
    // With target and source equal, convertDataToFormat hands the image's own data straight back.
    if (format == PixelFormat::AUTO || format == PixelFormat::NONE) format = source;
    if (image->getNumberOfMipmaps() > 1) {
        std::vector<MipmapLevel> levels;
        for (int i = 0; i < image->getNumberOfMipmaps(); ++i) {
            // Addresses only: the pixels stay in the image, which must live until the upload is
            // done.
            levels.push_back({image->getMipmaps()[i].address, image->getMipmaps()[i].len});
        }
        // A ready-made chain goes up in the format it is stored in; the requested format applies
        // to single pictures.
        return initWithMipmaps(levels.data(), int(levels.size()), source, image->getWidth(), image->getHeight());
    }
    const PixelFormatInfo* info = pixelFormatInfo(source);
    // Compressed data is passed on as it is, since the conversion works on whole pixels.
    if (info && info->compressed) {
        return initWithData(image->getData(), image->getDataLen(), source, image->getWidth(), image->getHeight(),
                            Size(float(image->getWidth()), float(image->getHeight())));
    }
    unsigned char* converted = nullptr;
    std::int64_t convertedLength = 0;
    // The returned format is the one the bytes are really in, which is `source` when nothing was
    // converted, so the upload must use it and not `format`.
    const PixelFormat result = convertDataToFormat(image->getData(), image->getDataLen(), source, format,
                                                   &converted, &convertedLength);
    const bool ok = initWithData(converted, convertedLength, result, image->getWidth(), image->getHeight(),
                                 Size(float(image->getWidth()), float(image->getHeight())));
    // A different pointer means convertDataToFormat allocated a buffer that is ours to free;
    // otherwise it is the image's memory.
    if (converted != image->getData()) std::free(converted);
    // Has to follow initWithData, which resets the flag.
    if (ok) _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return ok;
}

PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, std::int64_t length, PixelFormat from,
                                           PixelFormat to, unsigned char** out, std::int64_t* outLength)
{
    *out = const_cast<unsigned char*>(data);
    *outLength = length;
    // Whenever nothing is converted, `*out` is still `data` and the source format is returned.
    // Callers compare the two pointers to learn whether there is a buffer to free.
    if (to == from || to == PixelFormat::AUTO || !data || !texture_2d::isConvertibleSource(from) ||
        !texture_2d::isConvertibleTarget(from, to)) {
        return from;
    }
    const int inBytes = texture_2d::bytesPerPixel(from);
    const int outBytes = texture_2d::bytesPerPixel(to);
    // Bytes after the last whole pixel are dropped: 10 bytes of RGB888 are 3 pixels.
    const std::int64_t pixels = length / inBytes;
    // At least one byte is asked for, because malloc(0) may return null and would then look like a
    // lack of memory. The caller releases the buffer with std::free.
    auto* buffer = static_cast<unsigned char*>(std::malloc(std::size_t(std::max<std::int64_t>(pixels * outBytes, 1))));
    if (!buffer) {
        log("Texture2D: out of memory converting %lld pixels", static_cast<long long>(pixels));
        // The outputs still describe the source data, so the caller can upload the picture
        // unconverted.
        return from;
    }
    // Opaque pictures take one of the first two ways at load: loops of their own, without a
    // format switch per pixel.
    if (from == PixelFormat::RGB888 && to == PixelFormat::RGB565) {
        texture_2d::rgb888ToRgb565(data, buffer, pixels);
    } else if (from == PixelFormat::RGB888 && to == PixelFormat::RGBA8888) {
        texture_2d::rgb888ToRgba8888(data, buffer, pixels);
    } else {
        // An AI88 pixel (200, 128) going to RGBA4444 is read as (200, 200, 200, 128) and written
        // as 0xCCC8, stored as the bytes C8 CC.
        for (std::int64_t i = 0; i < pixels; ++i) {
            texture_2d::writePixel(buffer + i * outBytes, to, texture_2d::readPixel(data + i * inBytes, from));
        }
    }
    *out = buffer;
    *outLength = pixels * outBytes;
    return to;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition)
{
    if (!text || !*text) return false;
    static const std::uint8_t kVerticalNibble[] = {0x10, 0x30, 0x20};
    static const std::uint8_t kHorizontalNibble[] = {0x1, 0x3, 0x2};
    const int vertical = static_cast<int>(definition.vertAlignment);
    const int horizontal = static_cast<int>(definition.alignment);
    // Both values index the three-entry tables above, so anything outside 0..2 has to stop here.
    if (vertical < 0 || vertical > 2 || horizontal < 0 || horizontal > 2) {
        log("Texture2D: unknown text alignment %d/%d", horizontal, vertical);
        return false;
    }
    // The vertical part fills the high four bits and the horizontal part the low four: vertical 1
    // with horizontal 2 gives 0x30 | 0x2 = 0x32.
    const auto align = static_cast<std::uint8_t>(kVerticalNibble[vertical] | kHorizontalNibble[horizontal]);

    // Text is rendered in pixels while the definition is in points, so every length in the copy is
    // scaled; the caller's definition is left alone.
    const float scale = RenderHost::currentContentScaleFactor();
    FontDefinition scaled = definition;
    // The fraction is cut off: size 15 at a scale of 1.5 becomes 22.
    scaled.fontSize = static_cast<int>(float(definition.fontSize) * scale);
    scaled.dimensions = Size(definition.dimensions.width * scale, definition.dimensions.height * scale);
    scaled.stroke.strokeSize = definition.stroke.strokeSize * scale;
    scaled.shadow.shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    const RenderHost& host = RenderHost::current();
    // A host without a text renderer cannot make the picture; the texture then keeps what it had.
    if (!host.renderText) return false;
    // The host fills in the width, height and premultiplied flag, which are used only when pixels
    // come back.
    Data pixels = host.renderText(text, scaled, align, width, height, premultiplied);
    if (pixels.isNull()) return false;

    unsigned char* converted = pixels.getBytes();
    std::int64_t convertedLength = pixels.getSize();
    PixelFormat format = PixelFormat::RGBA8888;
    // The rendered pixels are taken as RGBA8888, so a conversion is needed only when the alpha
    // default names another format.
    if (texture_2d::s_texture2DDefaultAlphaPixelFormat != PixelFormat::AUTO && texture_2d::s_texture2DDefaultAlphaPixelFormat != PixelFormat::RGBA8888) {
        format = convertDataToFormat(pixels.getBytes(), pixels.getSize(), PixelFormat::RGBA8888,
                                     texture_2d::s_texture2DDefaultAlphaPixelFormat, &converted, &convertedLength);
    }
    const bool ok = initWithData(converted, convertedLength, format, width, height, Size(float(width), float(height)));
    // Only a converted buffer is freed by hand; the rendered pixels belong to `pixels`.
    if (converted != pixels.getBytes()) std::free(converted);
    if (ok) _hasPremultipliedAlpha = premultiplied;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Parameters and queries

void Texture2D::setTexParameters(const TexParams& params)
{
    // Stored even before the first upload, so that applyFilters can use the parameters once there
    // is a texture.
    _texParams = params;
    if (_name == 0) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(params.wrapT));
}

void Texture2D::setAliasTexParameters()
{
    // Only a change of the flag touches the filters; while it is off already, filters set through
    // setTexParameters stay.
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    // The stored parameters must follow, or the next upload would bring the smooth filters back.
    // The wrap modes are kept.
    if (_texParams) {
        _texParams->minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        _texParams->magFilter = GL_NEAREST;
    }
    // Before the first upload the flag is enough: applyFilters reads it then.
    if (_name == 0) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters()
{
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    if (_texParams) {
        // GL_LINEAR_MIPMAP_NEAREST blends pixels within the one level closest in size. It may be
        // chosen only when the levels exist, hence the test of `_hasMipmaps`.
        _texParams->minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        _texParams->magFilter = GL_LINEAR;
    }
    if (_name == 0) return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Texture2D::generateMipmap()
{
    // A power of two has a single bit set, so clearing it with n - 1 leaves 0: 64 & 63 is 0,
    // whereas 96 & 95 is 64. The tests for positive sides are needed because 0 would pass too.
    const bool powerOfTwo = _pixelsWide > 0 && _pixelsHigh > 0 && (_pixelsWide & (_pixelsWide - 1)) == 0 &&
                            (_pixelsHigh & (_pixelsHigh - 1)) == 0;
    if (_name == 0 || !powerOfTwo) {
        log("Texture2D: mipmaps need a power-of-two texture (%dx%d)", _pixelsWide, _pixelsHigh);
        return;
    }
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The filter in GL stays as it is; the new levels are read once setTexParameters or a switch
    // of antialiasing picks a filter that uses them.
    _hasMipmaps = true;
}

Size Texture2D::getContentSize() const
{
    // Converts pixels to points with the scale of the moment: 200 pixels at a scale of 2 are 100
    // points. A change of scale therefore shows at the next call without a new upload.
    const float scale = RenderHost::currentContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

int Texture2D::getBitsPerPixel() const
{
    const PixelFormatInfo* info = pixelFormatInfo(_pixelFormat);
    // 0 when the format has no entry in the table, so callers should not divide by it unchecked.
    return info ? info->bpp : 0;
}

// The texture holds a reference to its program until another one is set or the texture is
// destroyed.
void Texture2D::setGLProgram(GLProgram* program) { assignRetained(_shaderProgram, program); }

std::string Texture2D::getDescription() const
{
    return StringUtils::format("<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
                               long(_pixelsWide), long(_pixelsHigh), _maxS, _maxT);
}

// ---------------------------------------------------------------------------------------------
// Nine-patch cap insets

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // Made at the first inset, so a texture without nine-patch frames carries no map.
    if (!_ninePatchInfo) _ninePatchInfo = std::make_unique<NinePatchInfo>();
    // A null frame sets the insets for the whole texture, used for every frame without an entry;
    // setting the same frame twice keeps the later insets.
    if (!spriteFrame) {
        _ninePatchInfo->capInsetSize = capInsets;
    } else {
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
    }
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const
{
    // The search goes from the frame's own insets to those of the whole texture; with no insets
    // ever added the answer is a default Rect.
    if (!_ninePatchInfo) return Rect();
    if (spriteFrame) {
        const auto it = _ninePatchInfo->capInsetMap.find(spriteFrame);
        if (it != _ninePatchInfo->capInsetMap.end()) return it->second;
    }
    return _ninePatchInfo->capInsetSize;
}

void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame)
{
    // Removing a frame that has no entry does nothing, and the insets of the whole texture remain,
    // so later lookups of the frame return those.
    if (_ninePatchInfo) _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

}  // namespace engine
