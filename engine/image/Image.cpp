/*
 * Loads an image from a path, from memory or from raw pixels into one payload, and writes it back
 * as PNG or JPEG. File and memory loads meet in initWithImageData, which drops the old payload,
 * unwraps a CCZ or gzip container and lets decode pick a reader by the first bytes. Each reader
 * ends by handing malloc'd memory to adoptPayload or adoptLevels, which do not free what was there
 * before, so releasePayload has to run first. The process-wide format flags are atomics because
 * they are set on one thread and read on another.
 */
#include "image/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Data.h"
#include "base/Log.h"
#include "image/DdsKtxReader.h"
#include "image/Etc1Decoder.h"
#include "image/ImageCodecs.h"
#include "image/ImageLimits.h"
#include "image/PvrReader.h"
#include "image/TgaLoader.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"

namespace engine {

namespace {
namespace image {

// Read at the moment a PVR file is decoded, so a change affects later loads and not images already
// held.
std::atomic<bool> s_imagePvrV2Premultiplied{false};

// What the GPU takes as it is (set by the renderer once it knows; read on the loader thread).
std::atomic<bool> s_imageGpuPvrtc{false};
std::atomic<bool> s_imageGpuEtc{false};
std::atomic<bool> s_imageGpuBgra8888{false};

// 16-bit TGA pixels are A1R5G5B5; GL's RGB5A1 wants R5G5B5A1. Files without attribute bits
// carry no alpha and are opaque.
void tga16ToRgb5a1(unsigned char* pixels, std::int64_t length, bool hasAlphaBit)
{
    for (std::int64_t i = 0; i + 1 < length; i += 2) {
        const std::uint16_t v = static_cast<std::uint16_t>(pixels[i] | (pixels[i + 1] << 8));
        const std::uint16_t alpha = hasAlphaBit ? (v >> 15) : 1;
        // The five-bit colours move up by one and alpha drops from the top bit to the bottom:
        // opaque red 0xFC00 becomes 0xF801. Without alpha bits, 0x7C00 gives the same result.
        const std::uint16_t out = static_cast<std::uint16_t>(((v & 0x7FFF) << 1) | alpha);
        pixels[i] = static_cast<unsigned char>(out & 0xFF);
        pixels[i + 1] = static_cast<unsigned char>(out >> 8);
    }
}

// PNG holds straight alpha: premultiplied pixels are divided back by their alpha, rounded, so
// that decoding the file premultiplies them into the same values again.
std::vector<unsigned char> unpremultipliedCopy(const unsigned char* pixels, std::size_t length)
{
    std::vector<unsigned char> straight(pixels, pixels + length);
    for (std::size_t i = 0; i + 3 < length; i += 4) {
        const unsigned a = straight[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128,
            // which the PNG reader's premultiply turns back into 64. Alpha 0 has no colour to
            // recover and must not reach the division; the cap below covers colours larger than
            // their alpha.
            const unsigned value = a == 0 ? 0 : (straight[i + c] * 255u + a / 2) / a;
            straight[i + c] = static_cast<unsigned char>(std::min(value, 255u));
        }
    }
    return straight;
}

}  // namespace image
}  // namespace

Image::Image() = default;

Image::~Image() { releasePayload(); }

void Image::setTextureFormatSupport(const TextureFormatSupport& support)
{
    image::s_imageGpuPvrtc = support.pvrtc;
    image::s_imageGpuEtc = support.etc;
    image::s_imageGpuBgra8888 = support.bgra8888;
}

TextureFormatSupport Image::getTextureFormatSupport()
{
    return TextureFormatSupport{image::s_imageGpuPvrtc, image::s_imageGpuEtc, image::s_imageGpuBgra8888};
}

// Frees the payload according to who owns the memory, and may be called on an empty image or twice
// in a row. Size, render format, file type and path are left alone.
void Image::releasePayload()
{
    // With _unpack set, every level is an allocation of its own and _data is merely another
    // pointer to level 0, so freeing _data as well would free that level twice. Otherwise _data is
    // the single block and the level addresses are not freed separately.
    if (_unpack) {
        for (int i = 0; i < _numberOfMipmaps; ++i) std::free(_mipmaps[i].address);
    } else {
        std::free(_data);
    }
    _data = nullptr;
    _dataLen = 0;
    _unpack = false;
    _numberOfMipmaps = 0;
}

// Takes ownership of a malloc'd block, which releasePayload later gives to free. The previous
// pointer is overwritten, so it must have been released already.
void Image::adoptPayload(unsigned char* data, std::int64_t length)
{
    _data = data;
    _dataLen = length;
}

// Records where a level lies; whether that address is freed on its own depends on _unpack, which
// adoptLevels sets. Returns false, recording nothing, once kMaxMipmaps levels are held.
bool Image::addMipmap(unsigned char* address, std::int64_t length)
{
    if (_numberOfMipmaps >= kMaxMipmaps) return false;
    _mipmaps[_numberOfMipmaps].address = address;
    // The level length is an int while payload lengths are 64-bit, so larger values are capped at
    // 2147483647 instead of turning negative.
    _mipmaps[_numberOfMipmaps].len = static_cast<int>(std::min<std::int64_t>(length, 0x7FFFFFFF));
    ++_numberOfMipmaps;
    return true;
}

void Image::setPvrPremultipliedAlpha(bool haveAlphaPremultiplied)
{
    image::s_imagePvrV2Premultiplied = haveAlphaPremultiplied;
}

// ---------------------------------------------------------------------------------------------
// Entry points

bool Image::initWithImageFile(const std::string& path)
{
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    if (_filePath.empty()) {
        // Logs the requested path, since the resolved one is empty here.
        log("Image: \"%s\" not found", path.c_str());
        return false;
    }
    // The argument is _filePath itself, so the assignment in initWithFullPath is a
    // self-assignment, which std::string allows.
    return initWithFullPath(_filePath);
}

bool Image::initWithFullPath(const std::string& fullPath)
{
    // Stored before reading, so getFilePath names the file even when loading fails.
    _filePath = fullPath;
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("Image: \"%s\" cannot be read", fullPath.c_str());
        return false;
    }
    if (!initWithImageData(data.getBytes(), data.getSize())) {
        log("Image: \"%s\" cannot be decoded", fullPath.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::int64_t dataLen)
{
    if (!data || dataLen <= 0) return false;
    // The readers adopt their result without releasing, so this has to happen before decode. It
    // also means that a failed load leaves the image without pixels, not with its former ones.
    releasePayload();
    unsigned char* unwrapped = nullptr;
    std::int64_t unwrappedLength = 0;
    // One layer is unwrapped: whatever comes out goes straight to decode and is not tested for a
    // container again.
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        unwrappedLength = ZipUtils::inflateCCZBuffer(data, dataLen, &unwrapped);
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        unwrappedLength = ZipUtils::inflateMemory(data, dataLen, &unwrapped);
    } else {
        return decode(data, dataLen);
    }
    if (!unwrapped || unwrappedLength <= 0) {
        // The unpacker may have set a pointer and still report no bytes, so the buffer is freed on
        // this path too.
        std::free(unwrapped);
        log("Image: compressed container cannot be unpacked");
        return false;
    }
    const bool ok = decode(unwrapped, unwrappedLength);
    // The unpacked file is needed just for the duration of decode; a payload the image keeps must
    // therefore be a separate allocation.
    std::free(unwrapped);
    return ok;
}

bool Image::decode(const unsigned char* data, std::int64_t dataLen)
{
    // Recorded before decoding, so it holds the detected format even if the reader then fails.
    _fileType = detectFormat(data, dataLen);
    switch (_fileType) {
        case Format::PNG: return initWithPngData(data, dataLen);
        case Format::JPG: return initWithJpgData(data, dataLen);
        case Format::TIFF: return initWithTiffData(data, dataLen);
        case Format::WEBP: return initWithWebpData(data, dataLen);
        case Format::PVR: return initWithPVRData(data, dataLen);
        case Format::ETC: return initWithETCData(data, dataLen);
        case Format::S3TC: return initWithS3TCData(data, dataLen);
        case Format::ATITC: return initWithATITCData(data, dataLen);
        // TGA has no signature at its start, so unrecognised bytes are tried as TGA.
        // initWithTGAData corrects _fileType when that succeeds; otherwise it stays UNRECOGNIZED.
        default: return initWithTGAData(data, dataLen);
    }
}

bool Image::initWithRawData(const unsigned char* data, std::int64_t dataLen, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti)
{
    if (!data || !imageSizeIsAcceptable(width, height, 4)) return false;
    // A 2x3 image needs 24 bytes; given 30, the first 24 are copied and the rest ignored. The cast
    // makes the product 64-bit.
    const std::int64_t size = std::int64_t(width) * height * 4;
    if (dataLen < size) {
        log("Image: %lld raw bytes are too few for %dx%d", static_cast<long long>(dataLen), width, height);
        return false;
    }
    auto* copy = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
    if (!copy) return false;
    std::memcpy(copy, data, std::size_t(size));
    // Released after the copy is complete, so a failure above keeps the old payload, and `data`
    // may even point into it.
    releasePayload();
    adoptPayload(copy, size);
    _width = width;
    _height = height;
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

// Compares signatures, each after a length test that keeps the comparison inside the data. It
// never answers TGA or RAW_DATA; bytes matching nothing give UNRECOGNIZED.
Image::Format Image::detectFormat(const unsigned char* data, std::int64_t dataLen)
{
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || dataLen <= 0) return Format::UNRECOGNIZED;
    if (dataLen > 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    if (dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
    // The two byte orders of TIFF: "II" is little-endian and "MM" big-endian, each followed by 42
    // in that order.
    if (dataLen > 4 && (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0)) {
        return Format::TIFF;
    }
    // Bytes 4 to 7 hold the RIFF size and are skipped; the name at offset 8 separates WebP from
    // other RIFF files.
    if (dataLen > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return Format::WEBP;
    }
    if (isPvrFile(data, dataLen)) return Format::PVR;
    // etc1PkmIsValid takes no length and reads up to byte 15, so the size is tested first.
    if (dataLen >= kPkmHeaderSize && etc1PkmIsValid(data)) return Format::ETC;
    if (isDdsFile(data, dataLen)) return Format::S3TC;
    if (isKtxFile(data, dataLen)) return Format::ATITC;
    return Format::UNRECOGNIZED;
}

int Image::getBitsPerPixel() const
{
    const auto* info = pixelFormatInfo(_renderFormat);
    return info ? info->bpp : 0;
}

bool Image::hasAlpha() const
{
    const auto* info = pixelFormatInfo(_renderFormat);
    return info && info->alpha;
}

bool Image::isCompressed() const
{
    const auto* info = pixelFormatInfo(_renderFormat);
    return info && info->compressed;
}

// ---------------------------------------------------------------------------------------------
// Library formats

bool Image::initWithDecoder(LibraryDecoder decoder, const unsigned char* data, std::int64_t dataLen)
{
    // Shared path of the four library formats. The decoder's malloc'd pixels pass to the image on
    // success, and on failure there is nothing to free here. No mipmap is recorded, so
    // getNumberOfMipmaps stays 0 and releasePayload frees _data as one block.
    DecodedPixels decoded;
    if (!decoder(data, dataLen, &decoded)) return false;
    adoptPayload(decoded.data, decoded.length);
    _width = decoded.width;
    _height = decoded.height;
    _renderFormat = decoded.format;
    _hasPremultipliedAlpha = decoded.premultipliedAlpha;
    return true;
}

bool Image::initWithPngData(const unsigned char* data, std::int64_t dataLen)
{
    return initWithDecoder(decodePngPixels, data, dataLen);
}

bool Image::initWithJpgData(const unsigned char* data, std::int64_t dataLen)
{
    return initWithDecoder(decodeJpegPixels, data, dataLen);
}

bool Image::initWithTiffData(const unsigned char* data, std::int64_t dataLen)
{
    return initWithDecoder(decodeTiffPixels, data, dataLen);
}

bool Image::initWithWebpData(const unsigned char* data, std::int64_t dataLen)
{
    return initWithDecoder(decodeWebpPixels, data, dataLen);
}

// ---------------------------------------------------------------------------------------------
// Texture files (PVR, DDS, KTX)

bool Image::adoptLevels(TextureFileLevels& levels, bool read)
{
    if (!read) {
        levels.release();
        return false;
    }
    // Without a shared block each level was allocated separately. This has to match how the reader
    // allocated, because releasePayload chooses what to free by it.
    _unpack = levels.shared == nullptr;
    for (int i = 0; i < levels.levelCount; ++i) addMipmap(levels.levels[i].address, levels.levels[i].length);
    if (levels.shared) {
        adoptPayload(levels.shared, levels.sharedLength);
    } else if (levels.levelCount > 0) {
        // Lets getData and getDataLen describe the top level when there is no shared block; the
        // memory is still owned through the level list.
        adoptPayload(levels.levels[0].address, levels.levels[0].length);
    }
    // A file may be read successfully and hold no levels. The call then returns true with no data,
    // and size and format keep their earlier values.
    if (levels.levelCount > 0) {
        _width = levels.width;
        _height = levels.height;
        _renderFormat = levels.format;
    }
    _hasPremultipliedAlpha = levels.premultipliedAlpha;
    return true;
}

bool Image::initWithPVRData(const unsigned char* data, std::int64_t dataLen)
{
    TextureFileLevels levels;
    return adoptLevels(levels, readPvrFile(data, dataLen, image::s_imagePvrV2Premultiplied, &levels));
}

// ---------------------------------------------------------------------------------------------
// PKM (ETC1)

bool Image::initWithETCData(const unsigned char* data, std::int64_t dataLen)
{
    // The length test comes first because the header fields are read without one. It also keeps
    // the subtraction below from going negative before the conversion to unsigned.
    if (dataLen < kPkmHeaderSize || !etc1PkmIsValid(data)) return false;
    const std::uint32_t width = etc1PkmGetWidth(data);
    const std::uint32_t height = etc1PkmGetHeight(data);
    if (!imageSizeIsAcceptable(width, height, 3)) return false;
    // A 5x5 picture needs 32 bytes of blocks after the 16-byte header, so 48 in total.
    // etc1DecodeImage reads them unchecked and relies on this test.
    if (etc1EncodedSize(width, height) > std::uint64_t(dataLen - kPkmHeaderSize)) {
        log("Image: PKM %ux%u is truncated", unsigned(width), unsigned(height));
        return false;
    }
    const std::int64_t size = std::int64_t(width) * height * 3;
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
    if (!pixels) return false;
    // Rows are packed with no padding, matching `size`. With pixel size 3 the call cannot return
    // -1. PKM files are decoded here whatever setTextureFormatSupport was given.
    etc1DecodeImage(data + kPkmHeaderSize, pixels, width, height, 3, width * 3);
    adoptPayload(pixels, size);
    _width = int(width);
    _height = int(height);
    _renderFormat = PixelFormat::RGB888;
    return true;
}

// ---------------------------------------------------------------------------------------------
// DDS (S3TC) and KTX (ATC)

bool Image::initWithS3TCData(const unsigned char* data, std::int64_t dataLen)
{
    TextureFileLevels levels;
    return adoptLevels(levels, readDdsFile(data, dataLen, &levels));
}

bool Image::initWithATITCData(const unsigned char* data, std::int64_t dataLen)
{
    TextureFileLevels levels;
    return adoptLevels(levels, readKtxFile(data, dataLen, &levels));
}

// ---------------------------------------------------------------------------------------------
// TGA

bool Image::initWithTGAData(const unsigned char* data, std::int64_t dataLen)
{
    TGAImage* tga = tgaLoadBuffer(data, dataLen);
    if (!tga || tga->status != TGA_OK) {
        if (tga) log("Image: not a readable image (TGA status %d)", tga->status);
        tgaDestroy(tga);
        return false;
    }
    PixelFormat format = PixelFormat::NONE;
    // Types 2 and 10 are true-colour, plain and run-length encoded, and type 3 is greyscale. A
    // combination that sets no format is refused below.
    if (tga->type == 2 || tga->type == 10) {
        if (tga->pixelDepth == 32) format = PixelFormat::RGBA8888;
        if (tga->pixelDepth == 24) format = PixelFormat::RGB888;
        if (tga->pixelDepth == 16) format = PixelFormat::RGB5A1;
    } else if (tga->type == 3 && tga->pixelDepth == 8) {
        format = PixelFormat::I8;
    }
    if (format == PixelFormat::NONE) {
        log("Image: TGA of type %d with %d bits per pixel is not supported", tga->type, tga->pixelDepth);
        tgaDestroy(tga);
        return false;
    }
    const std::int64_t length = std::int64_t(tga->width) * tga->height * (tga->pixelDepth / 8);
    // The low four bits of the descriptor byte count the attribute bits per pixel; zero means that
    // the top bit carries no alpha.
    if (format == PixelFormat::RGB5A1) image::tga16ToRgb5a1(tga->imageData, length, (data[17] & 0x0F) != 0);
    adoptPayload(tga->imageData, length);
    // The image owns the pixels now, so they are detached before tgaDestroy frees the rest.
    tga->imageData = nullptr;
    _width = tga->width;
    _height = tga->height;
    _renderFormat = format;
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    tgaDestroy(tga);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool Image::saveToFile(const std::string& filename, bool isToRGB)
{
    if (!_data || (_renderFormat != PixelFormat::RGBA8888 && _renderFormat != PixelFormat::RGB888)) {
        log("Image: only RGBA8888 and RGB888 images can be saved (\"%s\")", filename.c_str());
        return false;
    }
    std::string lower = filename;
    // The lambda takes unsigned char because std::tolower is undefined for negative values. Only
    // the lowered copy is used for matching; the file is written under the name as given.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto endsWith = [&lower](const std::string& suffix) {
        // The size test keeps the unsigned subtraction from wrapping for names shorter than the
        // suffix.
        return lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".png")) return savePng(filename, isToRGB);
    if (endsWith(".jpg") || endsWith(".jpeg")) return saveJpg(filename);
    log("Image: \"%s\" has no .png or .jpg extension", filename.c_str());
    return false;
}

bool Image::savePng(const std::string& filename, bool isToRGB)
{
    const int channels = _renderFormat == PixelFormat::RGBA8888 ? 4 : 3;
    // Division is needed only when alpha is written. With alpha dropped, the premultiplied colours
    // go out as they are, which looks like the picture over black. The work is done on a copy so
    // that the payload stays premultiplied.
    if (channels == 4 && !isToRGB && _hasPremultipliedAlpha) {
        const std::vector<unsigned char> straight =
            image::unpremultipliedCopy(_data, std::size_t(_width) * std::size_t(_height) * 4);
        return encodePngFile(filename, straight.data(), _width, _height, channels, false);
    }
    return encodePngFile(filename, _data, _width, _height, channels, isToRGB);
}

bool Image::saveJpg(const std::string& filename)
{
    const int channels = _renderFormat == PixelFormat::RGBA8888 ? 4 : 3;
    // JPEG has no alpha; the encoder skips the fourth byte of each pixel.
    return encodeJpegFile(filename, _data, _width, _height, channels);
}

}  // namespace engine
