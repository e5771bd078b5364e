/*
 * Turns PVR texture files of version 2 or 3, held in memory, into a list of mipmap levels. The
 * mark in the header picks the version, and that version's reader maps the file's pixel type to a
 * PixelFormat, asks what the GPU supports and fills a LevelWalk. Both paths meet in walkLevels,
 * which checks the sizes and then either copies the payload once and points the levels into it, or
 * decodes each level in software. The header readers assume a full header, so the length test in
 * the public functions has to come first. Failures inside walkLevels release `out`; earlier ones
 * leave it untouched.
 */
#include "image/PvrReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "image/Etc1Decoder.h"
#include "image/ImageLimits.h"
#include "image/LittleEndianReader.h"
#include "image/PvrtcDecoder.h"
#include "image/Image.h"

namespace engine {

namespace {
namespace pvr_reader {


// Compared as a little-endian value, "PVR!" is 0x21525650. It is the twelfth field of a version 2
// header, 44 bytes in, whereas the version 3 mark is the very first field.
constexpr std::uint32_t kVersion2Tag = fourCharacterCode("PVR!");
constexpr std::uint32_t kVersion3Magic = fourCharacterCode("PVR\3");

// The version 2 header, field by field.
struct Version2Header {
    std::uint32_t headerLength;
    std::uint32_t height;
    std::uint32_t width;
    std::uint32_t mipmapCount;
    std::uint32_t flags;  // the low byte is the pixel type
    // As declared by the file; readVersion2 cuts it to the bytes really present.
    std::uint32_t dataLength;
    std::uint32_t bitsPerPixel;
    std::uint32_t redMask;
    std::uint32_t greenMask;
    std::uint32_t blueMask;
    std::uint32_t alphaMask;
    std::uint32_t tag;
    std::uint32_t surfaceCount;
};

// The reads must stay in file order, since each one advances the reader by 4 bytes: 13 fields, 52
// bytes. The reader is given the fixed header size, not the real file length, so its own bounds
// check cannot notice a shorter buffer; callers test the length beforehand.
Version2Header readVersion2Header(const unsigned char* data)
{
    LittleEndianReader r(data, kPvrHeaderSize);
    Version2Header h{};
    h.headerLength = r.u32();
    h.height = r.u32();
    h.width = r.u32();
    h.mipmapCount = r.u32();
    h.flags = r.u32();
    h.dataLength = r.u32();
    h.bitsPerPixel = r.u32();
    h.redMask = r.u32();
    h.greenMask = r.u32();
    h.blueMask = r.u32();
    h.alphaMask = r.u32();
    h.tag = r.u32();
    h.surfaceCount = r.u32();
    return h;
}

// The version 3 header, field by field.
struct Version3Header {
    std::uint32_t version;
    std::uint32_t flags;  // 0x02: premultiplied alpha
    std::uint64_t pixelFormat;
    std::uint32_t colourSpace;
    std::uint32_t channelType;
    std::uint32_t height;
    std::uint32_t width;
    std::uint32_t depth;
    std::uint32_t surfaceCount;
    std::uint32_t faceCount;
    std::uint32_t mipmapCount;
    // Bytes between the header and the first level, which readVersion3 passes over.
    std::uint32_t metadataLength;
};

constexpr std::uint32_t kVersion3PremultipliedFlag = 0x02;

// Also 52 bytes, as eleven 32-bit fields and one 64-bit field. Reading pixelFormat with u32()
// would shift every field after it by 4 bytes.
Version3Header readVersion3Header(const unsigned char* data)
{
    LittleEndianReader r(data, kPvrHeaderSize);
    Version3Header h{};
    h.version = r.u32();
    h.flags = r.u32();
    h.pixelFormat = r.u64();
    h.colourSpace = r.u32();
    h.channelType = r.u32();
    h.height = r.u32();
    h.width = r.u32();
    h.depth = r.u32();
    h.surfaceCount = r.u32();
    h.faceCount = r.u32();
    h.mipmapCount = r.u32();
    h.metadataLength = r.u32();
    return h;
}

// Pairs the low byte of the version 2 flags with the layout of the stored pixels, before any
// software decoding.
struct Version2Type {
    std::uint32_t type;
    PixelFormat format;
};

constexpr Version2Type kVersion2Types[] = {
    {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},   {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},   {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A},  {0x19, PixelFormat::PVRTC4A},
    {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
};

struct Version3Type {
    std::uint64_t code;
    PixelFormat format;
};

// All 64 bits take part in the match: the BGRA8888 and RGBA8888 codes differ only in the order of
// their low bytes, and several codes share the same low half.
constexpr Version3Type kVersion3Types[] = {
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

// The format a PVR payload is uploaded in on this GPU.
PixelFormat devicePixelFormat(PixelFormat format)
{
    // While the support flags are false, PVRTC payloads end up as RGBA8888 and ETC as RGB888.
    // BGRA8888 passes through the default case unchanged and is left for refuseBgraWithoutSupport
    // to judge.
    const TextureFormatSupport gpu = Image::getTextureFormatSupport();
    switch (format) {
        case PixelFormat::PVRTC4:
        case PixelFormat::PVRTC4A:
        case PixelFormat::PVRTC2:
        case PixelFormat::PVRTC2A: return gpu.pvrtc ? format : PixelFormat::RGBA8888;
        case PixelFormat::ETC: return gpu.etc ? format : PixelFormat::RGB888;
        default: return format;
    }
}

bool isTwoBitPvrtc(PixelFormat format) { return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A; }

// How the levels of a payload are laid out and whether they are decoded in software.
struct LevelWalk {
    // Plain means "handed on as stored", which includes PVRTC data that the GPU takes directly;
    // the other kinds name the software decoder to run.
    enum class Kind { Plain, Pvrtc4, Pvrtc2, Etc1 };
    const unsigned char* payload = nullptr;  // inside the file
    std::int64_t payloadLength = 0;
    int width = 0;
    int height = 0;
    Kind kind = Kind::Plain;
    int bitsPerPixel = 0;
    int blockWidth = 1;  // pixels per block: 8x4 for two-bit PVRTC, 4x4 for other PVRTC and ETC1
    int blockHeight = 1;
    int maxLevels = TextureFileLevels::kMaxLevels;
    PixelFormat format = PixelFormat::NONE;  // what the levels hold once walked
    bool premultipliedAlpha = false;

    // Pass the format stored in the file, not the one chosen for the device. For PVRTC decoded to
    // RGBA8888 the device format would give 1x1 blocks and put the later levels at wrong offsets.
    void setBlocksFor(PixelFormat sourceFormat)
    {
        const bool fourByFour = sourceFormat == PixelFormat::PVRTC4 || sourceFormat == PixelFormat::PVRTC4A ||
                                sourceFormat == PixelFormat::ETC;
        blockWidth = isTwoBitPvrtc(sourceFormat) ? 8 : fourByFour ? 4 : 1;
        blockHeight = isTwoBitPvrtc(sourceFormat) || fourByFour ? 4 : 1;
    }
    bool decodesInSoftware() const { return kind != Kind::Plain; }
    // Has to agree with the fallbacks in devicePixelFormat, RGB888 for ETC and RGBA8888 for PVRTC,
    // because it sizes both the limit check and the output buffers.
    int decodedBytesPerPixel() const { return kind == Kind::Etc1 ? 3 : 4; }
    // Bytes a level of w x h occupies in the file, by the layout's block rule (at least 2x2 blocks).
    std::int64_t storedLevelSize(int w, int h) const
    {
        // For four-bit PVRTC a block takes 4 * 4 * 4 / 8 = 8 bytes, so a 64x64 level occupies 16 *
        // 16 * 8 = 2048 bytes. A 4x4 level would be one block, but the minimum of two each way
        // makes it 2 * 2 * 8 = 32.
        const std::int64_t blocksWide = std::max(w / blockWidth, 2);
        const std::int64_t blocksHigh = std::max(h / blockHeight, 2);
        return blocksWide * blocksHigh * (std::int64_t(blockWidth) * blockHeight * bitsPerPixel / 8);
    }
    // Bytes a level of w x h must hold at least to be read or uploaded whole; 0 when the
    // software decoder cannot address it.
    std::uint64_t requiredLevelSize(int w, int h) const
    {
        switch (kind) {
            case Kind::Etc1: return etc1EncodedSize(w, h);
            case Kind::Pvrtc4: return pvrtcEncodedSize(w, h, false);
            case Kind::Pvrtc2: return pvrtcEncodedSize(w, h, true);
            // Rounded up to whole bytes: a 1x1 level at 2 bits gives (2 + 7) / 8 = 1. Without the
            // rounding it would be 0, which walkLevels takes to mean an unreadable level.
            case Kind::Plain: return (std::uint64_t(w) * std::uint64_t(h) * bitsPerPixel + 7) / 8;
        }
        return 0;
    }
};

// Returns false so that walkLevels can log, release and fail in a single return statement.
bool refuse(const LevelWalk& walk, TextureFileLevels* out, const char* why)
{
    log("Image: PVR %dx%d rejected: %s", walk.width, walk.height, why);
    out->release();
    return false;
}

bool sizeIsAcceptable(const LevelWalk& walk)
{
    // Software decoding is measured by its output, not by the file: an 8192x8192 four-bit PVRTC
    // level is 32 MiB stored but 256 MiB decoded, exactly at the limit. For plain data of 2 or 4
    // bits the division gives 0, which the limit check would refuse, hence the minimum of 1.
    const int bytesPerPixel = walk.decodesInSoftware() ? walk.decodedBytesPerPixel() : std::max(walk.bitsPerPixel / 8, 1);
    return imageSizeIsAcceptable(walk.width, walk.height, bytesPerPixel);
}

// Decodes one level in software into a new buffer recorded in `out`.
bool decodeLevel(const LevelWalk& walk, const unsigned char* level, int w, int h, TextureFileLevels* out)
{
    // Widened to 64 bits before multiplying. walkLevels has already checked the first level
    // against the limits, and later levels are no larger.
    const std::int64_t outLength = std::int64_t(w) * h * walk.decodedBytesPerPixel();
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(outLength)));
    if (!pixels) return false;
    // Recorded before decoding, so from here on the buffer belongs to `out` and is not freed here.
    out->add(pixels, outLength);
    if (walk.kind == LevelWalk::Kind::Etc1) {
        etc1DecodeImage(level, pixels, w, h, 3, w * 3);
    } else {
        pvrtcDecompress(level, w, h, pixels, walk.kind == LevelWalk::Kind::Pvrtc2);
    }
    return true;
}

// Walks the levels of the payload: plain levels are copied into one shared buffer, others are
// decoded one by one. A first level the file does not hold whole refuses the file; later
// levels stop at the last one held whole.
bool walkLevels(const LevelWalk& walk, TextureFileLevels* out)
{
    // Must run before the sizes are used: requiredLevelSize converts them to unsigned, and the
    // allocations below rely on the limits.
    if (!sizeIsAcceptable(walk)) return refuse(walk, out, "size out of limits");
    const std::uint64_t firstLevel = walk.requiredLevelSize(walk.width, walk.height);
    if (firstLevel == 0) return refuse(walk, out, "PVRTC needs power-of-two sizes");
    if (firstLevel > std::uint64_t(walk.payloadLength)) return refuse(walk, out, "level data is truncated");
    if (!walk.decodesInSoftware()) {
        // Plain levels are pointers into this single allocation, so they last only as long as
        // `shared` does and must not be freed one by one. The copy also makes them independent of
        // the caller's file data.
        out->shared = static_cast<unsigned char*>(std::malloc(std::size_t(walk.payloadLength)));
        if (!out->shared) return refuse(walk, out, "out of memory");
        std::memcpy(out->shared, walk.payload, std::size_t(walk.payloadLength));
        out->sharedLength = walk.payloadLength;
    }
    std::int64_t offset = 0;
    int w = walk.width;
    int h = walk.height;
    // The limit is compared with the count held in `out`, so levels already there on entry would
    // use up part of it.
    while (offset < walk.payloadLength && out->levelCount < walk.maxLevels) {
        const std::int64_t remaining = walk.payloadLength - offset;
        const std::uint64_t required = walk.requiredLevelSize(w, h);
        // Unlike the same conditions on the first level, this only ends the walk, and the levels
        // gathered so far are kept.
        if (required == 0 || required > std::uint64_t(remaining)) break;
        // The block minimum can ask for more than a small level needs: a 1x1 RGBA8888 level needs
        // 4 bytes but is laid out as 16. If the file ends after those 4, the level is still kept,
        // and the offset never passes the end of the payload.
        const std::int64_t stored = std::min(walk.storedLevelSize(w, h), remaining);
        if (walk.decodesInSoftware()) {
            if (!decodeLevel(walk, walk.payload + offset, w, h, out)) return refuse(walk, out, "out of memory");
        } else {
            out->add(out->shared + offset, stored);
        }
        offset += stored;
        // Each side halves and stops at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Reached only on success; `format` is what the levels now hold, which after software decoding
    // differs from the file's format.
    out->width = walk.width;
    out->height = walk.height;
    out->format = walk.format;
    out->premultipliedAlpha = walk.premultipliedAlpha;
    return true;
}

// A bare cast could turn 0xFFFFFFFF into -1. Clamped, it stays a huge positive side, which the
// size limits then refuse.
int clampedSide(std::uint32_t side) { return static_cast<int>(std::min<std::uint32_t>(side, 0x7FFFFFFF)); }

// True means the caller must give up. PVRTC and ETC have a software fallback here, but BGRA8888
// has none.
bool refuseBgraWithoutSupport(PixelFormat format)
{
    if (format != PixelFormat::BGRA8888 || Image::getTextureFormatSupport().bgra8888) return false;
    log("Image: BGRA8888 PVR needs a GPU with BGRA support");
    return true;
}

bool readVersion2(const unsigned char* data, std::int64_t length, bool premultiplied, TextureFileLevels* out)
{
    const Version2Header header = readVersion2Header(data);
    // Flags of 0x8019, for example, leave 0x19, which selects PVRTC4A.
    const std::uint32_t pixelType = header.flags & 0xFF;
    const auto* entry = std::find_if(std::begin(kVersion2Types), std::end(kVersion2Types),
                                     [pixelType](const Version2Type& t) { return t.type == pixelType; });
    if (entry == std::end(kVersion2Types)) {
        log("Image: unsupported PVR pixel type 0x%02X", unsigned(pixelType));
        return false;
    }
    const PixelFormat format = devicePixelFormat(entry->format);
    if (refuseBgraWithoutSupport(format)) return false;
    // Looked up by the stored format, because bitsPerPixel measures data in the file: PVRTC4A has
    // 4 bits even when it is decoded to 32-bit RGBA8888.
    const auto* info = pixelFormatInfo(entry->format);
    if (!info) return false;
    LevelWalk walk;
    walk.width = clampedSide(header.width);
    walk.height = clampedSide(header.height);
    walk.format = format;
    walk.premultipliedAlpha = premultiplied;
    // A changed format can only mean PVRTC here, as the version 2 table has no ETC entry.
    walk.kind = format == entry->format ? LevelWalk::Kind::Plain
                : isTwoBitPvrtc(entry->format) ? LevelWalk::Kind::Pvrtc2 : LevelWalk::Kind::Pvrtc4;
    walk.bitsPerPixel = info->bpp;
    walk.setBlocksFor(entry->format);
    walk.payload = data + kPvrHeaderSize;
    // Takes the smaller of the declared and the real size: with 5000 bytes declared and 1000 left
    // after the header, the walk sees 1000. The caller's length check keeps the result from going
    // negative.
    walk.payloadLength = std::min<std::int64_t>(header.dataLength, length - kPvrHeaderSize);
    return walkLevels(walk, out);
}

bool readVersion3(const unsigned char* data, std::int64_t length, TextureFileLevels* out)
{
    const Version3Header header = readVersion3Header(data);
    const std::uint64_t code = header.pixelFormat;
    const auto* entry = std::find_if(std::begin(kVersion3Types), std::end(kVersion3Types),
                                     [code](const Version3Type& t) { return t.code == code; });
    if (entry == std::end(kVersion3Types)) {
        log("Image: unsupported PVR pixel format 0x%016llX", static_cast<unsigned long long>(code));
        return false;
    }
    const PixelFormat format = devicePixelFormat(entry->format);
    if (refuseBgraWithoutSupport(format)) return false;
    // Added in 64 bits, since a metadataLength near 0xFFFFFFFF would wrap a 32-bit sum to a small
    // offset and slip past the test below.
    const std::uint64_t payloadOffset = std::uint64_t(kPvrHeaderSize) + header.metadataLength;
    if (payloadOffset > std::uint64_t(length)) {
        log("Image: PVR metadata runs past the end of the file");
        return false;
    }
    LevelWalk walk;
    walk.width = clampedSide(header.width);
    walk.height = clampedSide(header.height);
    // A count of 0 becomes 1, so the base level is still read; large counts are capped at
    // kMaxLevels.
    walk.maxLevels = static_cast<int>(std::clamp<std::uint32_t>(header.mipmapCount, 1, TextureFileLevels::kMaxLevels));
    walk.format = format;
    // Version 3 states this in the file itself, whereas for version 2 the caller supplies it.
    walk.premultipliedAlpha = (header.flags & kVersion3PremultipliedFlag) != 0;
    if (entry->format == PixelFormat::ETC && format != entry->format) {
        walk.kind = LevelWalk::Kind::Etc1;
        // With the 4x4 blocks set below, this gives 4 * 4 * 4 / 8 = 8 bytes per block.
        walk.bitsPerPixel = 4;
    } else if (format != entry->format) {
        walk.kind = isTwoBitPvrtc(entry->format) ? LevelWalk::Kind::Pvrtc2 : LevelWalk::Kind::Pvrtc4;
        walk.bitsPerPixel = isTwoBitPvrtc(entry->format) ? 2 : 4;
    } else {
        const auto* info = pixelFormatInfo(format);
        if (!info) return false;
        walk.bitsPerPixel = info->bpp;
    }
    walk.setBlocksFor(entry->format);
    walk.payload = data + payloadOffset;
    walk.payloadLength = length - std::int64_t(payloadOffset);
    return walkLevels(walk, out);
}

}  // namespace pvr_reader
}  // namespace

// Tells only that a version mark matches; the pixel format and sizes are not examined, so
// readPvrFile may still refuse the file.
bool isPvrFile(const unsigned char* data, std::int64_t length)
{
    if (!data || length < kPvrHeaderSize) return false;
    return pvr_reader::readVersion2Header(data).tag == pvr_reader::kVersion2Tag ||
           pvr_reader::readVersion3Header(data).version == pvr_reader::kVersion3Magic;
}

// Repeats the length test so that it can be called without isPvrFile. The version 2 mark is tried
// first, and `version2Premultiplied` has no effect on version 3 files.
bool readPvrFile(const unsigned char* data, std::int64_t length, bool version2Premultiplied,
                 TextureFileLevels* out)
{
    if (!data || length < kPvrHeaderSize) return false;
    if (pvr_reader::readVersion2Header(data).tag == pvr_reader::kVersion2Tag) {
        return pvr_reader::readVersion2(data, length, version2Premultiplied, out);
    }
    if (pvr_reader::readVersion3Header(data).version == pvr_reader::kVersion3Magic) {
        return pvr_reader::readVersion3(data, length, out);
    }
    return false;
}

}  // namespace engine
