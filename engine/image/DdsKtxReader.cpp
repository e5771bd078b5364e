/*
 * Reads DDS and KTX files into RGBA8888 mipmap levels. Each reader parses its header into a
 * BlockChain, which describes the levels, block size and decoder, and passes it to
 * decodeBlockChain. That lays out and checks all levels before allocating one shared buffer, then
 * decodes them into it back to back. An unknown DDS code still yields zeroed levels, while an
 * unknown KTX format is refused.
 */
#include "image/DdsKtxReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "image/BlockTextureDecoders.h"
#include "image/ImageLimits.h"
#include "image/LittleEndianReader.h"

namespace engine {

namespace {
namespace dds_ktx_reader {

// The DDS header fields the reader uses, after the "DDS " magic.
struct DdsHeader {
    std::uint32_t magic;
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t height;
    std::uint32_t width;
    std::uint32_t pitchOrLinearSize;
    std::uint32_t depth;
    std::uint32_t mipmapCount;
    std::uint32_t pixelFormatSize;
    std::uint32_t pixelFormatFlags;
    std::uint32_t fourCC;
};

constexpr int kDdsReservedWords = 11;

DdsHeader readDdsHeader(const unsigned char* data)
{
    // The caller must have checked that kDdsHeaderSize bytes are present. The reads consume the
    // data in sequence, so their order is the file layout and cannot be rearranged.
    LittleEndianReader r(data, kDdsHeaderSize);
    DdsHeader h{};
    h.magic = r.u32();
    h.size = r.u32();
    h.flags = r.u32();
    h.height = r.u32();
    h.width = r.u32();
    h.pitchOrLinearSize = r.u32();
    h.depth = r.u32();
    h.mipmapCount = r.u32();
    // Steps over 11 reserved words, 44 bytes, that lie between the mipmap count and the pixel
    // format; without it the fourCC would be read from the wrong place.
    r.skip(4 * kDdsReservedWords);
    h.pixelFormatSize = r.u32();
    h.pixelFormatFlags = r.u32();
    h.fourCC = r.u32();
    return h;
}

// The KTX header, field by field.
struct KtxHeader {
    unsigned char identifier[12];
    std::uint32_t endianness;
    std::uint32_t glType;
    std::uint32_t glTypeSize;
    std::uint32_t glFormat;
    std::uint32_t glInternalFormat;
    std::uint32_t glBaseInternalFormat;
    std::uint32_t pixelWidth;
    std::uint32_t pixelHeight;
    std::uint32_t pixelDepth;
    std::uint32_t arrayElementCount;
    std::uint32_t faceCount;
    std::uint32_t mipmapLevelCount;
    std::uint32_t keyValueDataLength;
};

KtxHeader readKtxHeader(const unsigned char* data)
{
    // As with the DDS header, the length must be checked beforehand and the read order must match
    // the file.
    LittleEndianReader r(data, kKtxHeaderSize);
    KtxHeader h{};
    r.bytes(h.identifier, 12);
    h.endianness = r.u32();
    h.glType = r.u32();
    h.glTypeSize = r.u32();
    h.glFormat = r.u32();
    h.glInternalFormat = r.u32();
    h.glBaseInternalFormat = r.u32();
    h.pixelWidth = r.u32();
    h.pixelHeight = r.u32();
    h.pixelDepth = r.u32();
    h.arrayElementCount = r.u32();
    h.faceCount = r.u32();
    h.mipmapLevelCount = r.u32();
    h.keyValueDataLength = r.u32();
    return h;
}

constexpr std::uint32_t kAtcRgb = 0x8C92;
constexpr std::uint32_t kAtcExplicitAlpha = 0x8C93;
constexpr std::uint32_t kAtcInterpolatedAlpha = 0x87EE;

// A chain of 4x4-block levels decoded to RGBA8888.
struct BlockChain {
    const unsigned char* levels = nullptr;  // the first level (or its size prefix)
    std::int64_t available = 0;             // bytes from `levels` to the end of the file
    int width = 0;
    int height = 0;
    int levelCount = 1;
    int blockBytes = 8;
    bool sizePrefixed = false;  // each level is preceded by a 32-bit size (KTX)
    // A plain function pointer, so the decoders are lambdas without captures and receive the
    // variant as an argument. Null leaves the output zeroed.
    void (*decodeLevel)(const unsigned char* in, unsigned char* out, int w, int h, int variant) = nullptr;
    int variant = 0;
};

// One level of the chain: where its blocks start and its size.
struct ChainLevel {
    // Offset from BlockChain::levels, already past the size prefix when there is one.
    std::int64_t input = 0;
    int width = 0;
    int height = 0;
};

// A side above the int range would turn negative in a plain cast; clamping keeps it large and
// positive, for the size check in decodeBlockChain to judge.
int clampedSide(std::uint32_t side) { return static_cast<int>(std::min<std::uint32_t>(side, 0x7FFFFFFF)); }

// Lays the levels out against the bytes present; returns their count, or -1 (logged) when a
// level runs past the end. Sums the decoded size into `decodedTotal`.
int layOutLevels(const BlockChain& chain, ChainLevel* levels, std::int64_t* decodedTotal)
{
    // The upper bound matches the fixed array the caller passes, and the lower one guarantees at
    // least one level.
    const int wanted = std::clamp(chain.levelCount, 1, TextureFileLevels::kMaxLevels);
    std::int64_t in = 0;
    int w = chain.width;
    int h = chain.height;
    *decodedTotal = 0;
    for (int i = 0; i < wanted; ++i) {
        // The shorter side reaches zero before the longer one is done: 8x2 goes to 4x1, then 2x0,
        // which is laid out as 2x1.
        const int levelW = std::max(w, 1);
        const int levelH = std::max(h, 1);
        // The prefix is skipped without using its value; the level's size is computed from its
        // dimensions instead.
        if (chain.sizePrefixed) in += 4;
        const std::int64_t compressed = blockCompressedSize(levelW, levelH, chain.blockBytes);
        // Comparing against the remainder avoids adding two sizes. With 130 bytes and 8-byte
        // blocks, a 16x16 level takes 128, so the 8x8 level needing 32 finds only 2 left and the
        // whole texture is refused.
        if (in > chain.available || compressed > chain.available - in) {
            log("Image: compressed level %d of %dx%d is truncated", i, levelW, levelH);
            return -1;
        }
        levels[i] = {in, levelW, levelH};
        *decodedTotal += std::int64_t(levelW) * levelH * 4;
        // The chain ends at 1x1 even if the header claims more: a 4x4 texture with a count of 10
        // yields three levels.
        if (w < 2 && h < 2) return i + 1;
        in += compressed;
        w /= 2;
        h /= 2;
    }
    return wanted;
}

// Checks every level against the bytes present, then decodes them all into one buffer.
bool decodeBlockChain(const BlockChain& chain, TextureFileLevels* out)
{
    // The limits are checked before the layout does arithmetic with sides that come straight from
    // the file.
    if (!imageSizeIsAcceptable(chain.width, chain.height, 4)) {
        log("Image: compressed texture of %dx%d is out of limits", chain.width, chain.height);
        return false;
    }
    ChainLevel levels[TextureFileLevels::kMaxLevels];
    std::int64_t total = 0;
    const int count = layOutLevels(chain, levels, &total);
    if (count < 0) return false;
    // Zeroed memory matters when there is no decoder: the levels are then transparent black rather
    // than leftover heap contents.
    auto* decoded = static_cast<unsigned char*>(std::calloc(std::size_t(total), 1));
    if (!decoded) return false;
    // The buffer comes from calloc, so it must be released with free. The levels added below are
    // pointers into it and are valid only as long as it is.
    out->shared = decoded;
    out->sharedLength = total;
    std::int64_t position = 0;
    for (int i = 0; i < count; ++i) {
        const ChainLevel& level = levels[i];
        if (chain.decodeLevel) {
            chain.decodeLevel(chain.levels + level.input, decoded + position, level.width, level.height, chain.variant);
        }
        // Must stay the same formula as in layOutLevels, whose sum sized the buffer; 4x4, 2x2 and
        // 1x1 take 64 + 16 + 4 = 84 bytes.
        const std::int64_t length = std::int64_t(level.width) * level.height * 4;
        out->add(decoded + position, length);
        position += length;
    }
    out->width = chain.width;
    out->height = chain.height;
    out->format = PixelFormat::RGBA8888;
    out->premultipliedAlpha = false;
    return true;
}

int ddsVariant(std::uint32_t fourCC)
{
    if (fourCC == fourCharacterCode("DXT1")) return int(S3TCDecodeFlag::DXT1);
    if (fourCC == fourCharacterCode("DXT3")) return int(S3TCDecodeFlag::DXT3);
    if (fourCC == fourCharacterCode("DXT5")) return int(S3TCDecodeFlag::DXT5);
    // Zero is not a value of S3TCDecodeFlag, so readDdsFile can use it to mean that there is no
    // decoder.
    return 0;
}

}  // namespace dds_ktx_reader
}  // namespace

bool isDdsFile(const unsigned char* data, std::int64_t length)
{
    return data && length >= 3 && std::memcmp(data, "DDS", 3) == 0;
}

bool isKtxFile(const unsigned char* data, std::int64_t length)
{
    // The letters start at the second byte of the identifier, hence the offset of 1 and the
    // minimum length of 4.
    return data && length >= 4 && std::memcmp(data + 1, "KTX", 3) == 0;
}

bool readDdsFile(const unsigned char* data, std::int64_t length, TextureFileLevels* out)
{
    using namespace dds_ktx_reader;
    if (!data || length < kDdsHeaderSize) return false;
    const DdsHeader header = readDdsHeader(data);
    BlockChain chain;
    chain.width = clampedSide(header.width);
    chain.height = clampedSide(header.height);
    // A mipmap count of 0 is raised to 1, so the base level is still read.
    chain.levelCount = static_cast<int>(std::clamp<std::uint32_t>(header.mipmapCount, 1, TextureFileLevels::kMaxLevels));
    chain.levels = data + kDdsHeaderSize;
    chain.available = length - kDdsHeaderSize;
    chain.variant = ddsVariant(header.fourCC);
    // Unrecognised codes are counted at 16 bytes per block too, so such a file must still be long
    // enough for that layout or it is rejected as truncated.
    chain.blockBytes = chain.variant == int(S3TCDecodeFlag::DXT1) ? 8 : 16;
    if (chain.variant != 0) {
        chain.decodeLevel = [](const unsigned char* in, unsigned char* pixels, int w, int h, int variant) {
            s3tcDecode(in, pixels, w, h, static_cast<S3TCDecodeFlag>(variant));
        };
    } else {
        log("Image: DDS code 0x%08X is not DXT1, DXT3 or DXT5; its levels stay transparent", unsigned(header.fourCC));
    }
    return decodeBlockChain(chain, out);
}

bool readKtxFile(const unsigned char* data, std::int64_t length, TextureFileLevels* out)
{
    using namespace dds_ktx_reader;
    if (!data || length < kKtxHeaderSize) return false;
    const KtxHeader header = readKtxHeader(data);
    BlockChain chain;
    switch (header.glInternalFormat) {
        case kAtcRgb: chain.variant = int(ATITCDecodeFlag::ATC_RGB); break;
        case kAtcExplicitAlpha: chain.variant = int(ATITCDecodeFlag::ATC_EXPLICIT_ALPHA); break;
        case kAtcInterpolatedAlpha: chain.variant = int(ATITCDecodeFlag::ATC_INTERPOLATED_ALPHA); break;
        default: log("Image: unsupported KTX internal format 0x%04X", unsigned(header.glInternalFormat)); return false;
    }
    // Only the RGB variant lacks the 8-byte alpha word in front of the colours. The size must
    // agree with the step decodeImage takes for the same variant.
    chain.blockBytes = chain.variant == int(ATITCDecodeFlag::ATC_RGB) ? 8 : 16;
    chain.width = clampedSide(header.pixelWidth);
    chain.height = clampedSide(header.pixelHeight);
    // The sum is made in 64 bits because the key-value length is a 32-bit number from the file and
    // could wrap a 32-bit addition, slipping past the check below.
    const std::uint64_t levelsOffset = std::uint64_t(kKtxHeaderSize) + header.keyValueDataLength;
    if (levelsOffset > std::uint64_t(length)) {
        log("Image: KTX key-value data runs past the end of the file");
        return false;
    }
    if (header.mipmapLevelCount == 0) return true;
    chain.levelCount = static_cast<int>(std::min<std::uint32_t>(header.mipmapLevelCount, TextureFileLevels::kMaxLevels));
    chain.levels = data + levelsOffset;
    // Cannot be negative, since the offset was just checked against the length; it may be zero, in
    // which case layOutLevels reports the first level as truncated.
    chain.available = length - std::int64_t(levelsOffset);
    chain.sizePrefixed = true;
    chain.decodeLevel = [](const unsigned char* in, unsigned char* pixels, int w, int h, int variant) {
        atitcDecode(in, pixels, w, h, static_cast<ATITCDecodeFlag>(variant));
    };
    return decodeBlockChain(chain, out);
}

}  // namespace engine
