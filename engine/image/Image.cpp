#include "image/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/Data.h"
#include "base/Log.h"
#include "image/BlockTextureDecoders.h"
#include "image/Etc1Decoder.h"
#include "image/ImageCodecs.h"
#include "image/ImageLimits.h"
#include "image/PvrtcDecoder.h"
#include "image/TgaLoader.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"

namespace engine {

namespace {

std::atomic<bool> s_imagePvrV2Premultiplied{false};

// What the GPU takes as it is (set by the renderer once it knows; read on the loader thread).
std::atomic<bool> s_imageGpuPvrtc{false};
std::atomic<bool> s_imageGpuEtc{false};
std::atomic<bool> s_imageGpuBgra8888{false};

constexpr std::int64_t kPvrHeaderSize = 52;
constexpr std::uint32_t kPvrV2Tag = 0x21525650;  // "PVR!"
constexpr std::int64_t kDdsHeaderSize = 128;
constexpr std::int64_t kKtxHeaderSize = 64;

std::uint32_t imageRead32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::uint64_t imageRead64(const unsigned char* p)
{
    return std::uint64_t(imageRead32(p)) | (std::uint64_t(imageRead32(p + 4)) << 32);
}

bool imageStartsWith(const unsigned char* data, std::int64_t length, const char* prefix, std::int64_t size)
{
    return length >= size && std::memcmp(data, prefix, std::size_t(size)) == 0;
}

// The format a PVR payload is uploaded in on this GPU.
PixelFormat imageDevicePixelFormat(PixelFormat format)
{
    switch (format) {
        case PixelFormat::PVRTC4:
        case PixelFormat::PVRTC4A:
        case PixelFormat::PVRTC2:
        case PixelFormat::PVRTC2A: return s_imageGpuPvrtc ? format : PixelFormat::RGBA8888;
        case PixelFormat::ETC: return s_imageGpuEtc ? format : PixelFormat::RGB888;
        default: return format;
    }
}

struct ImagePvrV2Type {
    std::uint32_t type;
    PixelFormat format;
};

constexpr ImagePvrV2Type kImagePvrV2Types[] = {
    {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},   {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},   {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A},  {0x19, PixelFormat::PVRTC4A},
    {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
};

struct ImagePvrV3Type {
    std::uint64_t code;
    PixelFormat format;
};

constexpr ImagePvrV3Type kImagePvrV3Types[] = {
    {0, PixelFormat::PVRTC2},
    {1, PixelFormat::PVRTC2A},
    {2, PixelFormat::PVRTC4},
    {3, PixelFormat::PVRTC4A},
    {6, PixelFormat::ETC},
    {0x0808080861726762ull, PixelFormat::BGRA8888},
    {0x0808080861626772ull, PixelFormat::RGBA8888},
    {0x0404040461626772ull, PixelFormat::RGBA4444},
    {0x0105050561626772ull, PixelFormat::RGB5A1},
    {0x0005060500626772ull, PixelFormat::RGB565},
    {0x0008080800626772ull, PixelFormat::RGB888},
    {0x0000000800000061ull, PixelFormat::A8},
    {0x000000080000006Cull, PixelFormat::I8},
    {0x000008080000616Cull, PixelFormat::AI88},
};

// 16-bit TGA pixels are A1R5G5B5; GL's RGB5A1 wants R5G5B5A1. Files without attribute bits
// carry no alpha and are opaque.
void imageTga16ToRgb5a1(unsigned char* pixels, std::int64_t length, bool hasAlphaBit)
{
    for (std::int64_t i = 0; i + 1 < length; i += 2) {
        const std::uint16_t v = static_cast<std::uint16_t>(pixels[i] | (pixels[i + 1] << 8));
        const std::uint16_t alpha = hasAlphaBit ? (v >> 15) : 1;
        const std::uint16_t out = static_cast<std::uint16_t>(((v & 0x7FFF) << 1) | alpha);
        pixels[i] = static_cast<unsigned char>(out & 0xFF);
        pixels[i + 1] = static_cast<unsigned char>(out >> 8);
    }
}

}  // namespace

// How the levels of a PVR payload are laid out and whether they are decoded in software.
struct Image::PvrLevelWalk {
    enum class Kind { Plain, Pvrtc4, Pvrtc2, Etc1 };
    unsigned char* payload = nullptr;  // malloc'd copy; owned by the image once the walk starts
    std::int64_t payloadLength = 0;
    int width = 0;
    int height = 0;
    Kind kind = Kind::Plain;
    int bitsPerPixel = 0;
    int blockWidth = 1;  // pixels per block: 8x4 for two-bit PVRTC, 4x4 for other PVRTC and ETC1
    int blockHeight = 1;
    int maxLevels = kMaxMipmaps;

    void setBlocksFor(PixelFormat sourceFormat)
    {
        const bool twoBit = sourceFormat == PixelFormat::PVRTC2 || sourceFormat == PixelFormat::PVRTC2A;
        const bool fourByFour = sourceFormat == PixelFormat::PVRTC4 || sourceFormat == PixelFormat::PVRTC4A ||
                                sourceFormat == PixelFormat::ETC;
        blockWidth = twoBit ? 8 : fourByFour ? 4 : 1;
        blockHeight = twoBit || fourByFour ? 4 : 1;
    }
};

// A chain of 4x4-block levels decoded to RGBA8888 (DDS and KTX).
struct Image::BlockChain {
    const unsigned char* levels = nullptr;  // the first level (or its size prefix)
    std::int64_t available = 0;             // bytes from `levels` to the end of the file
    int width = 0;
    int height = 0;
    int levelCount = 1;
    int blockBytes = 8;
    bool sizePrefixed = false;  // each level is preceded by a 32-bit size (KTX)
    void (*decodeLevel)(const unsigned char* in, unsigned char* out, int w, int h, int variant) = nullptr;
    int variant = 0;
};

Image::Image() = default;

Image::~Image() { releasePayload(); }

void Image::setTextureFormatSupport(const TextureFormatSupport& support)
{
    s_imageGpuPvrtc = support.pvrtc;
    s_imageGpuEtc = support.etc;
    s_imageGpuBgra8888 = support.bgra8888;
}

TextureFormatSupport Image::getTextureFormatSupport()
{
    return TextureFormatSupport{s_imageGpuPvrtc, s_imageGpuEtc, s_imageGpuBgra8888};
}

void Image::releasePayload()
{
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

void Image::adoptPayload(unsigned char* data, std::int64_t length)
{
    _data = data;
    _dataLen = length;
}

bool Image::addMipmap(unsigned char* address, std::int64_t length)
{
    if (_numberOfMipmaps >= kMaxMipmaps) return false;
    _mipmaps[_numberOfMipmaps].address = address;
    _mipmaps[_numberOfMipmaps].len = static_cast<int>(std::min<std::int64_t>(length, 0x7FFFFFFF));
    ++_numberOfMipmaps;
    return true;
}

void Image::setPvrPremultipliedAlpha(bool haveAlphaPremultiplied)
{
    s_imagePvrV2Premultiplied = haveAlphaPremultiplied;
}

// ---------------------------------------------------------------------------------------------
// Entry points

bool Image::initWithImageFile(const std::string& path)
{
    _filePath = FileUtils::getInstance()->fullPathForFilename(path);
    if (_filePath.empty()) {
        log("Image: \"%s\" not found", path.c_str());
        return false;
    }
    return initWithFullPath(_filePath);
}

bool Image::initWithFullPath(const std::string& fullPath)
{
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
    releasePayload();
    unsigned char* unwrapped = nullptr;
    std::int64_t unwrappedLength = 0;
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        unwrappedLength = ZipUtils::inflateCCZBuffer(data, dataLen, &unwrapped);
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        unwrappedLength = ZipUtils::inflateMemory(data, dataLen, &unwrapped);
    } else {
        return decode(data, dataLen);
    }
    if (!unwrapped || unwrappedLength <= 0) {
        std::free(unwrapped);
        log("Image: compressed container cannot be unpacked");
        return false;
    }
    const bool ok = decode(unwrapped, unwrappedLength);
    std::free(unwrapped);
    return ok;
}

bool Image::decode(const unsigned char* data, std::int64_t dataLen)
{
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
        default: return initWithTGAData(data, dataLen);
    }
}

bool Image::initWithRawData(const unsigned char* data, std::int64_t dataLen, int width, int height,
                            int /*bitsPerComponent*/, bool preMulti)
{
    if (!data || !imageSizeIsAcceptable(width, height, 4)) return false;
    const std::int64_t size = std::int64_t(width) * height * 4;
    if (dataLen < size) {
        log("Image: %lld raw bytes are too few for %dx%d", static_cast<long long>(dataLen), width, height);
        return false;
    }
    auto* copy = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
    if (!copy) return false;
    std::memcpy(copy, data, std::size_t(size));
    releasePayload();
    adoptPayload(copy, size);
    _width = width;
    _height = height;
    _renderFormat = PixelFormat::RGBA8888;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

Image::Format Image::detectFormat(const unsigned char* data, std::int64_t dataLen)
{
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || dataLen <= 0) return Format::UNRECOGNIZED;
    if (dataLen > 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    if (dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
    if (dataLen > 4 && (std::memcmp(data, "II\x2A\x00", 4) == 0 || std::memcmp(data, "MM\x00\x2A", 4) == 0)) {
        return Format::TIFF;
    }
    if (dataLen > 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
        return Format::WEBP;
    }
    if (dataLen >= kPvrHeaderSize &&
        (imageRead32(data + 44) == kPvrV2Tag || std::memcmp(data, "PVR\x03", 4) == 0)) {
        return Format::PVR;
    }
    if (dataLen >= kPkmHeaderSize && etc1PkmIsValid(data)) return Format::ETC;
    if (imageStartsWith(data, dataLen, "DDS", 3)) return Format::S3TC;
    if (dataLen >= 4 && std::memcmp(data + 1, "KTX", 3) == 0) return Format::ATITC;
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
// PVR

bool Image::initWithPVRData(const unsigned char* data, std::int64_t dataLen)
{
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, std::int64_t dataLen)
{
    if (dataLen < kPvrHeaderSize || imageRead32(data + 44) != kPvrV2Tag) return false;
    const std::uint32_t pixelType = imageRead32(data + 16) & 0xFF;
    const auto* entry = std::find_if(std::begin(kImagePvrV2Types), std::end(kImagePvrV2Types),
                                     [pixelType](const ImagePvrV2Type& t) { return t.type == pixelType; });
    if (entry == std::end(kImagePvrV2Types)) {
        log("Image: unsupported PVR pixel type 0x%02X", unsigned(pixelType));
        return false;
    }
    PvrLevelWalk walk;
    walk.height = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 4), 0x7FFFFFFF));
    walk.width = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 8), 0x7FFFFFFF));
    _hasPremultipliedAlpha = s_imagePvrV2Premultiplied;
    const PixelFormat format = imageDevicePixelFormat(entry->format);
    if (format == PixelFormat::BGRA8888 && !s_imageGpuBgra8888) {
        log("Image: BGRA8888 PVR needs a GPU with BGRA support");
        return false;
    }
    const bool softwarePvrtc = format != entry->format;
    walk.kind = !softwarePvrtc ? PvrLevelWalk::Kind::Plain
                : pixelType == 0x18 ? PvrLevelWalk::Kind::Pvrtc2 : PvrLevelWalk::Kind::Pvrtc4;
    const auto* info = pixelFormatInfo(entry->format);
    if (!info) return false;
    walk.bitsPerPixel = info->bpp;
    walk.setBlocksFor(entry->format);
    _renderFormat = format;
    const std::int64_t present = dataLen - kPvrHeaderSize;
    walk.payloadLength = std::min<std::int64_t>(imageRead32(data + 20), present);
    walk.payload = static_cast<unsigned char*>(std::malloc(std::size_t(std::max<std::int64_t>(present, 1))));
    if (!walk.payload) return false;
    std::memcpy(walk.payload, data + kPvrHeaderSize, std::size_t(present));
    return walkPvrLevels(walk);
}

bool Image::initWithPVRv3Data(const unsigned char* data, std::int64_t dataLen)
{
    if (dataLen < kPvrHeaderSize || std::memcmp(data, "PVR\x03", 4) != 0) return false;
    const std::uint64_t code = imageRead64(data + 8);
    const auto* entry = std::find_if(std::begin(kImagePvrV3Types), std::end(kImagePvrV3Types),
                                     [code](const ImagePvrV3Type& t) { return t.code == code; });
    if (entry == std::end(kImagePvrV3Types)) {
        log("Image: unsupported PVR pixel format 0x%016llX", static_cast<unsigned long long>(code));
        return false;
    }
    const PixelFormat format = imageDevicePixelFormat(entry->format);
    if (format == PixelFormat::BGRA8888 && !s_imageGpuBgra8888) {
        log("Image: BGRA8888 PVR needs a GPU with BGRA support");
        return false;
    }
    PvrLevelWalk walk;
    walk.height = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 24), 0x7FFFFFFF));
    walk.width = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 28), 0x7FFFFFFF));
    walk.maxLevels = static_cast<int>(std::clamp<std::uint32_t>(imageRead32(data + 44), 1, kMaxMipmaps));
    const std::uint64_t payloadOffset = std::uint64_t(kPvrHeaderSize) + imageRead32(data + 48);
    if (payloadOffset > std::uint64_t(dataLen)) {
        log("Image: PVR metadata runs past the end of the file");
        return false;
    }
    _hasPremultipliedAlpha = (imageRead32(data + 4) & 0x02) != 0;
    if (entry->format == PixelFormat::ETC && format != entry->format) {
        walk.kind = PvrLevelWalk::Kind::Etc1;
        walk.bitsPerPixel = 4;
    } else if (format != entry->format) {
        const bool twoBit = entry->format == PixelFormat::PVRTC2 || entry->format == PixelFormat::PVRTC2A;
        walk.kind = twoBit ? PvrLevelWalk::Kind::Pvrtc2 : PvrLevelWalk::Kind::Pvrtc4;
        walk.bitsPerPixel = twoBit ? 2 : 4;
    } else {
        const auto* info = pixelFormatInfo(format);
        if (!info) return false;
        walk.bitsPerPixel = info->bpp;
    }
    walk.setBlocksFor(entry->format);
    _renderFormat = format;
    walk.payloadLength = dataLen - std::int64_t(payloadOffset);
    walk.payload = static_cast<unsigned char*>(std::malloc(std::size_t(std::max<std::int64_t>(walk.payloadLength, 1))));
    if (!walk.payload) return false;
    std::memcpy(walk.payload, data + payloadOffset, std::size_t(walk.payloadLength));
    return walkPvrLevels(walk);
}

bool Image::walkPvrLevels(const PvrLevelWalk& walk)
{
    using Kind = PvrLevelWalk::Kind;
    const bool unpack = walk.kind != Kind::Plain;
    const int outputBytesPerPixel = walk.kind == Kind::Etc1 ? 3 : 4;
    auto fail = [&](const char* why) {
        log("Image: PVR %dx%d rejected: %s", walk.width, walk.height, why);
        if (unpack) std::free(walk.payload);  // otherwise the image owns it and releases it below
        releasePayload();
        return false;
    };
    _unpack = unpack;
    if (!unpack) adoptPayload(walk.payload, walk.payloadLength);
    if (!imageSizeIsAcceptable(walk.width, walk.height, unpack ? outputBytesPerPixel : 1)) {
        return fail("size out of limits");
    }
    _width = walk.width;
    _height = walk.height;
    const int blockWidth = walk.blockWidth;
    const int blockHeight = walk.blockHeight;
    std::int64_t offset = 0;
    int w = walk.width;
    int h = walk.height;
    while (offset < walk.payloadLength && _numberOfMipmaps < walk.maxLevels) {
        const std::int64_t blocksWide = std::max(w / blockWidth, 2);
        const std::int64_t blocksHigh = std::max(h / blockHeight, 2);
        const std::int64_t blockSize = std::int64_t(blockWidth) * blockHeight * walk.bitsPerPixel / 8;
        const std::int64_t size = std::min(blocksWide * blocksHigh * blockSize, walk.payloadLength - offset);
        const unsigned char* level = walk.payload + offset;
        if (!unpack) {
            addMipmap(walk.payload + offset, size);
        } else {
            const std::uint64_t needed = walk.kind == Kind::Etc1 ? etc1EncodedSize(w, h)
                                                                 : pvrtcEncodedSize(w, h, walk.kind == Kind::Pvrtc2);
            if (needed == 0) return fail("PVRTC needs power-of-two sizes");
            if (needed > std::uint64_t(walk.payloadLength - offset)) return fail("level data is truncated");
            const std::int64_t outLength = std::int64_t(w) * h * outputBytesPerPixel;
            auto* out = static_cast<unsigned char*>(std::malloc(std::size_t(outLength)));
            if (!out) return fail("out of memory");
            addMipmap(out, outLength);
            if (walk.kind == Kind::Etc1) {
                etc1DecodeImage(level, out, w, h, 3, w * 3);
            } else {
                pvrtcDecompress(level, w, h, out, walk.kind == Kind::Pvrtc2);
            }
        }
        offset += size;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    if (_numberOfMipmaps == 0) return fail("no level data");
    if (unpack) {
        std::free(walk.payload);
        _data = _mipmaps[0].address;
        _dataLen = _mipmaps[0].len;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// PKM (ETC1)

bool Image::initWithETCData(const unsigned char* data, std::int64_t dataLen)
{
    if (dataLen < kPkmHeaderSize || !etc1PkmIsValid(data)) return false;
    const std::uint32_t width = etc1PkmGetWidth(data);
    const std::uint32_t height = etc1PkmGetHeight(data);
    if (!imageSizeIsAcceptable(width, height, 3)) return false;
    if (etc1EncodedSize(width, height) > std::uint64_t(dataLen - kPkmHeaderSize)) {
        log("Image: PKM %ux%u is truncated", unsigned(width), unsigned(height));
        return false;
    }
    const std::int64_t size = std::int64_t(width) * height * 3;
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(size)));
    if (!pixels) return false;
    etc1DecodeImage(data + kPkmHeaderSize, pixels, width, height, 3, width * 3);
    adoptPayload(pixels, size);
    _width = int(width);
    _height = int(height);
    _renderFormat = PixelFormat::RGB888;
    return true;
}

// ---------------------------------------------------------------------------------------------
// DDS (S3TC) and KTX (ATC)

bool Image::decodeBlockChain(const BlockChain& chain)
{
    if (!imageSizeIsAcceptable(chain.width, chain.height, 4)) {
        log("Image: compressed texture of %dx%d is out of limits", chain.width, chain.height);
        return false;
    }
    const int levels = std::clamp(chain.levelCount, 1, kMaxMipmaps);
    std::int64_t total = 0;
    for (int i = 0, w = chain.width, h = chain.height; i < levels && (w > 0 || h > 0); ++i, w /= 2, h /= 2) {
        total += std::int64_t(std::max(w, 1)) * std::max(h, 1) * 4;
    }
    auto* decoded = static_cast<unsigned char*>(std::calloc(std::size_t(total), 1));
    if (!decoded) return false;
    adoptPayload(decoded, total);
    std::int64_t in = 0;
    std::int64_t out = 0;
    int w = chain.width;
    int h = chain.height;
    for (int i = 0; i < levels; ++i) {
        const int levelW = std::max(w, 1);
        const int levelH = std::max(h, 1);
        if (chain.sizePrefixed) in += 4;
        const std::int64_t compressed = blockCompressedSize(levelW, levelH, chain.blockBytes);
        if (in > chain.available || compressed > chain.available - in) {
            log("Image: compressed level %d of %dx%d is truncated", i, levelW, levelH);
            releasePayload();
            return false;
        }
        const std::int64_t outLength = std::int64_t(levelW) * levelH * 4;
        if (chain.decodeLevel) chain.decodeLevel(chain.levels + in, decoded + out, levelW, levelH, chain.variant);
        addMipmap(decoded + out, outLength);
        out += outLength;
        if (w < 2 && h < 2) break;
        in += compressed;
        w /= 2;
        h /= 2;
    }
    _width = chain.width;
    _height = chain.height;
    _renderFormat = PixelFormat::RGBA8888;
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, std::int64_t dataLen)
{
    if (dataLen < kDdsHeaderSize) return false;
    BlockChain chain;
    chain.height = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 12), 0x7FFFFFFF));
    chain.width = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 16), 0x7FFFFFFF));
    chain.levelCount = static_cast<int>(std::clamp<std::uint32_t>(imageRead32(data + 28), 1, kMaxMipmaps));
    chain.levels = data + kDdsHeaderSize;
    chain.available = dataLen - kDdsHeaderSize;
    const std::uint32_t code = imageRead32(data + 84);
    if (code == imageRead32(reinterpret_cast<const unsigned char*>("DXT1"))) {
        chain.variant = int(S3TCDecodeFlag::DXT1);
    } else if (code == imageRead32(reinterpret_cast<const unsigned char*>("DXT3"))) {
        chain.variant = int(S3TCDecodeFlag::DXT3);
    } else if (code == imageRead32(reinterpret_cast<const unsigned char*>("DXT5"))) {
        chain.variant = int(S3TCDecodeFlag::DXT5);
    }
    chain.blockBytes = chain.variant == int(S3TCDecodeFlag::DXT1) ? 8 : 16;
    if (chain.variant != 0) {
        chain.decodeLevel = [](const unsigned char* in, unsigned char* out, int w, int h, int variant) {
            s3tcDecode(in, out, w, h, static_cast<S3TCDecodeFlag>(variant));
        };
    } else {
        log("Image: DDS code 0x%08X is not DXT1, DXT3 or DXT5; its levels stay transparent", unsigned(code));
    }
    _hasPremultipliedAlpha = false;
    return decodeBlockChain(chain);
}

bool Image::initWithATITCData(const unsigned char* data, std::int64_t dataLen)
{
    if (dataLen < kKtxHeaderSize) return false;
    BlockChain chain;
    const std::uint32_t internalFormat = imageRead32(data + 28);
    switch (internalFormat) {
        case 0x8C92: chain.variant = int(ATITCDecodeFlag::ATC_RGB); break;
        case 0x8C93: chain.variant = int(ATITCDecodeFlag::ATC_EXPLICIT_ALPHA); break;
        case 0x87EE: chain.variant = int(ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA); break;
        default: log("Image: unsupported KTX internal format 0x%04X", unsigned(internalFormat)); return false;
    }
    chain.blockBytes = chain.variant == int(ATITCDecodeFlag::ATC_RGB) ? 8 : 16;
    chain.width = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 36), 0x7FFFFFFF));
    chain.height = static_cast<int>(std::min<std::uint32_t>(imageRead32(data + 40), 0x7FFFFFFF));
    const std::uint32_t levelCount = imageRead32(data + 56);
    const std::uint64_t levelsOffset = std::uint64_t(kKtxHeaderSize) + imageRead32(data + 60);
    if (levelsOffset > std::uint64_t(dataLen)) {
        log("Image: KTX key-value data runs past the end of the file");
        return false;
    }
    if (levelCount == 0) return true;
    chain.levelCount = static_cast<int>(std::min<std::uint32_t>(levelCount, kMaxMipmaps));
    chain.levels = data + levelsOffset;
    chain.available = dataLen - std::int64_t(levelsOffset);
    chain.sizePrefixed = true;
    chain.decodeLevel = [](const unsigned char* in, unsigned char* out, int w, int h, int variant) {
        atitcDecode(in, out, w, h, static_cast<ATITCDecodeFlag>(variant));
    };
    return decodeBlockChain(chain);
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
    if (format == PixelFormat::RGB5A1) imageTga16ToRgb5a1(tga->imageData, length, (data[17] & 0x0F) != 0);
    adoptPayload(tga->imageData, length);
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
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto endsWith = [&lower](const std::string& suffix) {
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
    return encodePngFile(filename, _data, _width, _height, channels, isToRGB);
}

bool Image::saveJpg(const std::string& filename)
{
    const int channels = _renderFormat == PixelFormat::RGBA8888 ? 4 : 3;
    return encodeJpegFile(filename, _data, _width, _height, channels);
}

}  // namespace engine
