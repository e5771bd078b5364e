/*
 * Checks that Image turns encoded bytes, raw pixels and files into the expected pixels, and that
 * it refuses input which is damaged or declares more than it holds. A typical test builds a file
 * in memory with the fixture helpers, wraps it in a DecodedImage, tests ok first, and then
 * compares the render format, the bytes or the mipmap levels with values worked out by hand. Two
 * tests read the fuzz corpus below COPPER_TEST_SOURCE_DIR and need that variable set. The tests
 * share one piece of state, the static PVR premultiplication switch, which the test that changes
 * it leaves off.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "image/Image.h"
#include "image/ImageTestFixtures.h"

namespace engine {
namespace fixtures = test::fixtures;
namespace {

using fixtures::Bytes;

// An image decoded from `bytes`, or null when decoding failed.
struct DecodedImage {
    // The member order matters: image is declared before ok, so the object exists by the time ok's
    // initialiser calls through it. A failed decode sets ok to false and still leaves an image for
    // the destructor to release.
    explicit DecodedImage(const Bytes& bytes) : image(new Image()), ok(image->initWithImageData(bytes.data(), std::int64_t(bytes.size()))) {}
    ~DecodedImage() { image->release(); }
    // Returns a copy, so the bytes outlive the image. That lets a test write
    // DecodedImage(png).data() on a temporary and keep the result.
    Bytes data() const { return Bytes(image->getData(), image->getData() + image->getDataLen()); }
    Bytes level(int i) const
    {
        const auto& m = image->getMipmaps()[i];
        return Bytes(m.address, m.address + m.len);
    }
    // Takes at most four bytes, one RGBA pixel; a shorter level gives just the bytes it has
    // instead of reading past its end.
    Bytes firstPixel(int i) const
    {
        const Bytes bytes = level(i);
        return Bytes(bytes.begin(), bytes.begin() + std::min<std::size_t>(4, bytes.size()));
    }
    Image* image;
    bool ok;
};

// Rewrites the IHDR size of a PNG and fixes its checksum.
Bytes imagePngWithDeclaredSize(Bytes png, std::uint32_t width, std::uint32_t height)
{
    // Writes big-endian, as PNG stores its integers: the shifts run 24, 16, 8, 0, so 16000
    // (0x3E80) becomes 00 00 3E 80.
    auto put = [&png](std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[offset + i] = std::uint8_t(v >> (24 - 8 * i));
    };
    // Eight signature bytes, a four-byte length and a four-byte type put the IHDR width at offset
    // 16 and the height at 20.
    put(16, width);
    put(20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right behind them at 29. It has to be computed after both sizes are written; with a
    // stale one the file could be refused for its checksum and the size limits would go untested.
    put(29, std::uint32_t(crc32(0, png.data() + 12, 17)));
    return png;
}

// ---------------------------------------------------------------------------------------------
// Format detection

TEST(ImageFormat, is_recognised_by_its_first_bytes)
{
    struct DetectCase {
        const char* name;
        Bytes bytes;
        Image::Format expected;
    };
    Bytes pvrV3 = fixtures::makePvrV3(2, 2, 0x0808080861626772ull, 0, 1, Bytes(16, 0));
    // Several rows sit on the edge of a rule: the same JPEG start is refused at four bytes and
    // accepted at five, and a RIFF file counts as WebP only when bytes 8 to 11 say so. The samples
    // need not be decodable, because only detection runs on them. TGA has no row since that format
    // has no signature at its start.
    const std::vector<DetectCase> cases = {
        {"png", fixtures::makeRgbaPng(1, 1, {1, 2, 3, 4}), Image::Format::PNG},
        {"four jpeg bytes are too short", {0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::UNRECOGNIZED},
        {"five jpeg bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, Image::Format::JPG},
        {"little-endian tiff", {'I', 'I', 42, 0, 8}, Image::Format::TIFF},
        {"big-endian tiff", {'M', 'M', 0, 42, 0}, Image::Format::TIFF},
        {"webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0}, Image::Format::WEBP},
        {"riff that is not webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0}, Image::Format::UNRECOGNIZED},
        {"pvr v2", fixtures::makePvrV2(2, 2, 0x12, Bytes(16, 0)), Image::Format::PVR},
        {"pvr v3", pvrV3, Image::Format::PVR},
        {"pkm", fixtures::makePkm(4, 4, Bytes(8, 0)), Image::Format::ETC},
        {"pkm padded by 4 is not etc", fixtures::makePkm(4, 4, Bytes(8, 0), 4), Image::Format::UNRECOGNIZED},
        {"dds", fixtures::makeDds(4, 4, "DXT1", 1, Bytes(8, 0)), Image::Format::S3TC},
        {"ktx", fixtures::makeKtx(0x8C92, 4, 4, {Bytes(8, 0)}), Image::Format::ATITC},
        {"nothing known", {1, 2, 3, 4, 5, 6}, Image::Format::UNRECOGNIZED},
    };
    for (const DetectCase& c : cases) {
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), std::int64_t(c.bytes.size())), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Library formats

TEST(ImagePng, decodes_every_colour_type_to_its_render_format)
{
    struct PngCase {
        const char* name;
        Bytes png;
        PixelFormat format;
        bool premultiplied;
        Bytes pixels;
    };
    // The pixels column is what the decoder must hand out, not what the file stores. The 1-bit row
    // byte 0x80 is a set bit and then a clear one, so 255 and 0. Premultiplying scales colour by
    // alpha: 200 * 128 / 255 is 100, 100 gives 50 and 50 gives 25. Grey with alpha stays as
    // stored. Palette indices 1, 0 pick the second entry and then the first, and a transparency
    // entry turns the palette result into premultiplied RGBA.
    const std::vector<PngCase> cases = {
        {"grey", fixtures::makePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {10, 200}), PixelFormat::I8, false, {10, 200}},
        {"grey 1-bit", fixtures::makePng(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}), PixelFormat::I8, false, {255, 0}},
        {"grey with alpha", fixtures::makePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 20}), PixelFormat::AI88, false,
         {90, 20}},
        {"rgb", fixtures::makePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}), PixelFormat::RGB888, false, {1, 2, 3}},
        {"rgb 16-bit keeps the high bytes", fixtures::makePng(1, 1, PNG_COLOR_TYPE_RGB, 16, {1, 9, 2, 9, 3, 9}),
         PixelFormat::RGB888, false, {1, 2, 3}},
        {"rgba is premultiplied", fixtures::makeRgbaPng(1, 1, {200, 100, 50, 128}), PixelFormat::RGBA8888, true,
         {100, 50, 25, 128}},
        {"palette", fixtures::makePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}),
         PixelFormat::RGB888, false, {40, 50, 60, 10, 20, 30}},
        {"palette with transparency", fixtures::makePng(1, 1, PNG_COLOR_TYPE_PALETTE, 8, {0}, {200, 100, 50}, {128}),
         PixelFormat::RGBA8888, true, {100, 50, 25, 128}},
    };
    for (const PngCase& c : cases) {
        DecodedImage decoded(c.png);
        // An ASSERT, because the checks below read an image that is only filled in after a
        // successful decode.
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.image->getFileType(), Image::Format::PNG) << c.name;
        EXPECT_EQ(decoded.image->getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(decoded.image->hasPremultipliedAlpha(), c.premultiplied) << c.name;
        EXPECT_EQ(decoded.data(), c.pixels) << c.name;
    }
}

TEST(ImagePng, decodes_an_interlaced_file_like_a_plain_one)
{
    Bytes rgb;
    // No two of the 64 pixels are equal (red alone runs from 0 to 63), so a pixel put in the wrong
    // place by an interlace pass shows up in the comparison.
    for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {std::uint8_t(i), std::uint8_t(3 * i), std::uint8_t(255 - i)});
    DecodedImage interlaced(fixtures::makePng(8, 8, PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, true));
    ASSERT_TRUE(interlaced.ok);
    EXPECT_EQ(interlaced.data(), rgb);
}

TEST(ImagePng, damaged_or_oversized_files_fail)
{
    const Bytes png = fixtures::makeRgbaPng(4, 4, Bytes(64, 77));
    const Bytes truncated(png.begin(), png.begin() + png.size() / 2);
    EXPECT_FALSE(DecodedImage(truncated).ok);
    // 100000 is beyond the side limit of 16384, whereas the 16000 used next is within it, so that
    // case cannot be refused by the side limit.
    EXPECT_FALSE(DecodedImage(imagePngWithDeclaredSize(png, 100000, 100000)).ok);
    EXPECT_FALSE(DecodedImage(imagePngWithDeclaredSize(png, 16000, 16000)).ok);  // 1 GB of RGBA
}

TEST(ImagePng, wide_rows_within_the_side_limit_decode)
{
    // The side limit applies to pixels, not to bytes per row.
    struct WideCase {
        const char* name;
        int width;
        int colorType;
        int channels;
    };
    const WideCase cases[] = {
        {"rgba 8192 x 1", 8192, PNG_COLOR_TYPE_RGB_ALPHA, 4},
        {"rgb 6000 x 1", 6000, PNG_COLOR_TYPE_RGB, 3},
        {"rgba at the side limit", 16384, PNG_COLOR_TYPE_RGB_ALPHA, 4},
    };
    for (const WideCase& c : cases) {
        // The rows hold 32768, 18000 and 65536 bytes, all above 16384, so a limit wrongly applied
        // to bytes would refuse every case here.
        Bytes row(std::size_t(c.width) * c.channels);
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::uint8_t(i * 7);
        DecodedImage decoded(fixtures::makePng(c.width, 1, c.colorType, 8, row));
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.image->getWidth(), c.width) << c.name;
        // Only the size is compared: RGBA pixels come out premultiplied, so their bytes differ
        // from the ones put into the row.
        EXPECT_EQ(decoded.data().size(), std::size_t(c.width) * c.channels) << c.name;
    }
    // One pixel more than the widest accepted case, which pins the limit at exactly 16384.
    EXPECT_FALSE(DecodedImage(fixtures::makePng(16385, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(16385))).ok);
}

// A 41-byte file: a 1x1 header, then an ancillary chunk declaring almost 2 GB of data that the
// file does not hold. The reader must refuse it without allocating the declared length (the
// test processes cap single allocations well below 2 GB, so an attempt aborts the test).
TEST(ImagePng, chunks_declaring_huge_lengths_are_refused_without_allocating_them)
{
    const char* root = std::getenv("COPPER_TEST_SOURCE_DIR");
    // Stops here when the variable is unset, since building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(root, nullptr);
    std::ifstream file(std::string(root) + "/fuzz/corpus/image_decoder/huge_scal_chunk.png", std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const Bytes scal((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Also catches a corpus file that could not be opened, which reads as empty, and guarantees
    // that the four bytes written at offset 37 below are inside the buffer.
    ASSERT_EQ(scal.size(), 41u);
    for (const char* name : {"sCAL", "tEXt", "zTXt", "iTXt", "pCAL", "sPLT", "iCCP", "tRNS", "PLTE", "abCd"}) {
        Bytes hostile = scal;
        // The signature takes 8 bytes, the IHDR chunk 25 and the second chunk's length 4, so its
        // type starts at 37. The file ends right after the type, so there is no checksum to bring
        // up to date when the name changes.
        std::memcpy(hostile.data() + 37, name, 4);
        EXPECT_FALSE(DecodedImage(hostile).ok) << name;
    }
}

TEST(ImageJpeg, decodes_grey_and_colour)
{
    DecodedImage grey(fixtures::makeJpeg(8, 8, 1, Bytes(64, 128)));
    ASSERT_TRUE(grey.ok);
    EXPECT_EQ(grey.image->getRenderFormat(), PixelFormat::I8);
    EXPECT_EQ(grey.image->getDataLen(), 64);
    // JPEG is lossy, hence the tolerance. Index 27 is column 3 of row 3 in an 8-pixel-wide
    // picture, away from the edges.
    EXPECT_NEAR(grey.image->getData()[27], 128, 2);

    Bytes rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {200, 50, 100});
    DecodedImage color(fixtures::makeJpeg(8, 8, 3, rgb));
    ASSERT_TRUE(color.ok);
    EXPECT_EQ(color.image->getRenderFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(color.image->hasPremultipliedAlpha());
    const unsigned char* p = color.image->getData() + 27 * 3;
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 50, 3);
    EXPECT_NEAR(p[2], 100, 3);

    // Long enough to be recognised as JPEG, but the data stops inside the first segment, so the
    // failure has to come from decoding and not from detection.
    EXPECT_FALSE(DecodedImage(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'}).ok);
    const Bytes full = fixtures::makeJpeg(64, 64, 3, Bytes(64 * 64 * 3, 90));
    // A file without its last third must fail as a whole; a partly filled picture does not count
    // as success.
    EXPECT_FALSE(DecodedImage(Bytes(full.begin(), full.begin() + full.size() * 2 / 3)).ok) << "cut short";
}

// The frame header (SOF0 or SOF2) of a JPEG rewritten to declare another size.
Bytes imageJpegWithDeclaredSize(Bytes jpeg, int width, int height)
{
    // The scan starts behind the two-byte start marker and stops while i + 8 is still a valid
    // index, since the width's low byte is the furthest one written. When no frame header is found
    // the bytes come back unchanged.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Behind the two marker bytes come two length bytes and one precision byte, so the
            // height starts at i + 5 and the width at i + 7, both big-endian: 65000 (0xFDE8) is
            // written as FD E8.
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

TEST(ImageJpeg, refuses_a_declared_size_beyond_the_limits_before_decoding)
{
    // Baseline and progressive files carry different frame markers, and the rewriting helper looks
    // for both.
    for (bool progressive : {false, true}) {
        const Bytes jpeg = fixtures::makeJpeg(16, 16, 3, Bytes(16 * 16 * 3, 60), progressive);
        // The untouched file has to decode, which shows that the two refusals below come from the
        // rewritten size and not from the fixture.
        EXPECT_TRUE(DecodedImage(jpeg).ok) << progressive;
        EXPECT_FALSE(DecodedImage(imageJpegWithDeclaredSize(jpeg, 65000, 65000)).ok) << progressive;
        EXPECT_FALSE(DecodedImage(imageJpegWithDeclaredSize(jpeg, 16000, 16000)).ok) << progressive;  // 768 MB of RGB
    }
}

TEST(ImageTiff, decodes_to_rgba_and_fails_when_the_pixels_cannot_be_read)
{
    // Every alpha is 255, so the expected bytes are the same whether or not colours are multiplied
    // by alpha.
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};
    Bytes tiff = fixtures::makeTiff(2, 2, pixels);
    DecodedImage decoded(tiff);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(decoded.data(), pixels);

    // Point the strip at bytes the file does not have.
    const std::uint32_t ifd = tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (tiff[7] << 24);
    // The directory opens with a 16-bit entry count. The offset and the count are assembled low
    // byte first, so this only works on a little-endian TIFF.
    const int entries = tiff[ifd] | (tiff[ifd + 1] << 8);
    for (int i = 0; i < entries; ++i) {
        // Entries are 12 bytes each and follow the two count bytes: tag at 0, type at 2, number of
        // values at 4, value at 8.
        std::uint8_t* entry = tiff.data() + ifd + 2 + 12 * i;
        // Tag 273 holds the strip offset. The four bytes read as 0x0FFFFFF0, about 268 million,
        // far past the end of this small file. The declared size stays valid, so it is reading the
        // pixels that has to fail.
        if ((entry[0] | (entry[1] << 8)) == 273) std::memcpy(entry + 8, "\xF0\xFF\xFF\x0F", 4);
    }
    EXPECT_FALSE(DecodedImage(tiff).ok);
}

TEST(ImageTiff, refuses_a_header_whose_strips_would_be_far_larger_than_the_picture)
{
    // A damaged 134-byte file: 11266 x 16 pixels of 34819 samples each, so the library's buffer
    // for one strip of two rows would be 784 MB, allocated and filled before the file runs short.
    const Bytes tiff = {
        0x49, 0x49, 0x2A, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
        0x08, 0x09, 0x0A, 0x0B, 0x09, 0x00, 0x00, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x2C,
        0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x01, 0x02, 0x01,
        0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
        0x00, 0x00, 0x11, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x15, 0x01,
        0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x88, 0x00, 0x00, 0x16, 0x01, 0x03, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x17, 0x01, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // As RGBA the picture would take only 11266 * 16 * 4 = 721024 bytes, and its sides are within
    // the limit. A check on the output size alone would let it through; the strip size has to be
    // checked as well.
    EXPECT_FALSE(DecodedImage(tiff).ok);
}

TEST(ImageWebp, decodes_unpremultiplied_rgba)
{
    const Bytes pixels = {200, 100, 50, 128, 1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 10};
    DecodedImage decoded(fixtures::makeWebp(2, 2, pixels));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(decoded.image->hasPremultipliedAlpha());
    // Premultiplied, this byte would be 100. Only a few bytes are compared because a WebP encoder
    // may change the colour of fully transparent pixels, such as the third one here.
    EXPECT_EQ(decoded.data()[0], 200);
    EXPECT_EQ(decoded.data()[3], 128);
    EXPECT_EQ(decoded.data()[4], 1);
}

TEST(ImageContainers, gzip_and_ccz_wrapped_images_decode_like_the_bare_file)
{
    const Bytes png = fixtures::makeRgbaPng(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    const Bytes bare = DecodedImage(png).data();
    for (const Bytes& wrapped : {fixtures::gzipWrap(png), fixtures::cczWrap(png)}) {
        DecodedImage decoded(wrapped);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.data(), bare);
    }
    Bytes damaged = fixtures::gzipWrap(png);
    // The fixed part of a gzip header is 10 bytes, so starting at 12 leaves its signature intact
    // and the data is still taken for gzip. XOR with a nonzero value changes every byte it
    // touches, so the damage is certain.
    for (std::size_t i = 12; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    EXPECT_FALSE(DecodedImage(damaged).ok);
}

// ---------------------------------------------------------------------------------------------
// PVR

TEST(ImagePvr, maps_each_version_2_pixel_type_to_its_format)
{
    struct PvrTypeCase {
        std::uint32_t type;
        PixelFormat format;
        int bytesPerPixel;
    };
    for (const PvrTypeCase& c : {PvrTypeCase{0x10, PixelFormat::RGBA4444, 2}, PvrTypeCase{0x11, PixelFormat::RGB5A1, 2},
                                 PvrTypeCase{0x12, PixelFormat::RGBA8888, 4}, PvrTypeCase{0x13, PixelFormat::RGB565, 2},
                                 PvrTypeCase{0x15, PixelFormat::RGB888, 3}, PvrTypeCase{0x16, PixelFormat::I8, 1},
                                 PvrTypeCase{0x17, PixelFormat::AI88, 2}, PvrTypeCase{0x1B, PixelFormat::A8, 1}}) {
        // Four pixels for a 2 x 2 picture: 8 bytes for the 16-bit formats and 12 for RGB888.
        Bytes payload(std::size_t(4 * c.bytesPerPixel));
        // A rising sequence, so swapped channels or a shifted start would break the comparison
        // with level 0. These formats must pass through unconverted.
        for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = std::uint8_t(i + 1);
        DecodedImage decoded(fixtures::makePvrV2(2, 2, c.type, payload));
        ASSERT_TRUE(decoded.ok) << "type " << c.type;
        EXPECT_EQ(decoded.image->getRenderFormat(), c.format) << "type " << c.type;
        EXPECT_EQ(decoded.image->getNumberOfMipmaps(), 1);
        EXPECT_EQ(decoded.level(0), payload) << "type " << c.type;
    }
    // Sixteen bytes is as much as the widest format needs for 2 x 2, so the type is what gets
    // refused, not the amount of data.
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV2(2, 2, 0x14, Bytes(16, 0))).ok) << "unknown type";
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV2(2, 2, 0x1A, Bytes(16, 0))).ok) << "BGRA without GPU support";
}

TEST(ImagePvr, maps_each_version_3_pixel_format_to_its_format)
{
    struct PvrV3Case {
        std::uint64_t code;
        PixelFormat format;
        int bytesPerPixel;
    };
    // In these codes the low four bytes are channel letters, lowest first, and the high four are
    // their bit counts in the same order. 0x0005060500626772 has r, g, b (0x72, 0x67, 0x62) with
    // 5, 6, 5 bits, which is RGB565.
    for (const PvrV3Case& c : {PvrV3Case{0x0808080861626772ull, PixelFormat::RGBA8888, 4},
                               PvrV3Case{0x0404040461626772ull, PixelFormat::RGBA4444, 2},
                               PvrV3Case{0x0105050561626772ull, PixelFormat::RGB5A1, 2},
                               PvrV3Case{0x0005060500626772ull, PixelFormat::RGB565, 2},
                               PvrV3Case{0x0008080800626772ull, PixelFormat::RGB888, 3},
                               PvrV3Case{0x0000000800000061ull, PixelFormat::A8, 1},
                               PvrV3Case{0x000000080000006Cull, PixelFormat::I8, 1},
                               PvrV3Case{0x000008080000616Cull, PixelFormat::AI88, 2}}) {
        const Bytes payload(std::size_t(4 * c.bytesPerPixel), 5);
        DecodedImage decoded(fixtures::makePvrV3(2, 2, c.code, 0, 1, payload));
        ASSERT_TRUE(decoded.ok) << std::hex << c.code;
        EXPECT_EQ(decoded.image->getRenderFormat(), c.format) << std::hex << c.code;
        EXPECT_EQ(decoded.level(0), payload) << std::hex << c.code;
    }
    // Differs from the RGBA8888 code only in the order of the letters, b, g, r, a, so the reader
    // has to look at the order and not just at the bit counts.
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV3(2, 2, 0x0808080861726762ull, 0, 1, Bytes(16, 0))).ok)
        << "BGRA without GPU support";
}

TEST(ImagePvr, walks_levels_and_limits_them_to_the_bytes_present)
{
    // 4x4 RGBA8888 with a 2x2 and a 1x1 level; the 1x1 level counts as 2x2 but only 4 bytes are left.
    DecodedImage chain(fixtures::makePvrV2(4, 4, 0x12, Bytes(64 + 16 + 4, 1)));
    ASSERT_TRUE(chain.ok);
    // An ASSERT, because the next lines index levels 1 and 2 directly.
    ASSERT_EQ(chain.image->getNumberOfMipmaps(), 3);
    EXPECT_EQ(chain.image->getMipmaps()[1].len, 16);
    EXPECT_EQ(chain.image->getMipmaps()[2].len, 4);

    // A declared payload longer than the file is cut to what is there.
    DecodedImage overclaimed(fixtures::makePvrV2(2, 2, 0x12, Bytes(16, 1), 100000));
    ASSERT_TRUE(overclaimed.ok);
    // The 2 x 2 RGBA level needs 16 bytes and has them, so the inflated payload field does no
    // harm; the length follows the file and not the field.
    EXPECT_EQ(overclaimed.image->getMipmaps()[0].len, 16);
}

TEST(ImagePvr, decodes_pvrtc_in_software_and_refuses_what_it_cannot_address)
{
    Bytes blocks;
    for (int i = 0; i < 4; ++i) {
        // The first half of a PVRTC block chooses between its two colours pixel by pixel. Both
        // colours are the same red here, so the choice and the blending between blocks cannot
        // change the result.
        fixtures::appendLE(blocks, 0, 4);
        fixtures::appendLE(blocks, 0xFC00FC00u, 4);  // opaque red in both colours
    }
    // At 4 bits per pixel 8 x 8 takes 32 bytes, exactly the four 8-byte blocks built above.
    DecodedImage decoded(fixtures::makePvrV2(8, 8, 0x19, blocks));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(decoded.image->getDataLen(), 8 * 8 * 4);
    EXPECT_EQ(decoded.data()[0], 255);
    EXPECT_EQ(decoded.data()[3], 255);

    DecodedImage v3(fixtures::makePvrV3(8, 8, 3, 0, 1, blocks));
    ASSERT_TRUE(v3.ok);
    // Both versions must reach the same decoder: format 3 in a version 3 file gives the same
    // pixels as type 0x19 in version 2.
    EXPECT_EQ(v3.data(), decoded.data());

    // At 4 bits per pixel 12 x 8 needs 48 bytes and gets 96, so only the width can be the cause.
    // The next case needs 32 bytes and gets 16.
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV2(12, 8, 0x19, Bytes(96, 0))).ok) << "not a power of two";
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV2(8, 8, 0x19, Bytes(16, 0))).ok) << "truncated level";
    // 65536 * 65536 is 2^32, which wraps to 0 in 32-bit arithmetic, so the sides have to be
    // checked before they are multiplied.
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV3(65536, 65536, 3, 0, 1, blocks)).ok) << "out of limits";
}

TEST(ImagePvr, version_3_reads_premultiplied_alpha_from_its_flags_and_version_2_from_the_switch)
{
    const std::uint64_t rgba = 0x0808080861626772ull;
    EXPECT_TRUE(DecodedImage(fixtures::makePvrV3(2, 2, rgba, 0x02, 1, Bytes(16, 1))).image->hasPremultipliedAlpha());
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV3(2, 2, rgba, 0, 1, Bytes(16, 1))).image->hasPremultipliedAlpha());
    // The switch is static and outlives this test. Trying false last leaves it off for whatever
    // runs next, so keep that order.
    for (bool premultiplied : {true, false}) {
        Image::setPvrPremultipliedAlpha(premultiplied);
        DecodedImage v2(fixtures::makePvrV2(2, 2, 0x12, Bytes(16, 1)));
        EXPECT_EQ(v2.image->hasPremultipliedAlpha(), premultiplied);
    }
    DecodedImage withMetadata(fixtures::makePvrV3(2, 2, rgba, 0, 1, Bytes(16, 7), 12));
    ASSERT_TRUE(withMetadata.ok);
    // The pixels start behind the metadata, so the reader has to add its length to the offset of
    // level 0.
    EXPECT_EQ(withMetadata.level(0), Bytes(16, 7));
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV3(2, 2, rgba, 0, 1, Bytes(16, 7), 5000)).ok) << "metadata past the end";
    EXPECT_FALSE(DecodedImage(fixtures::makePvrV3(2, 2, 7, 0, 1, Bytes(16, 7))).ok) << "S3TC in PVR";
}

TEST(ImagePvr, version_3_etc1_levels_decode_to_rgb)
{
    // The first three bytes hold two 4-bit colours per channel, and 0x88 gives 8 for both halves,
    // which widens to 136. The zero bytes behind them select the smallest modifier, +2, for every
    // pixel: 136 + 2 = 138.
    const Bytes block = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};
    Bytes blocks;
    // One 8-byte block covers 4 x 4 pixels, so 8 x 8 takes four.
    for (int i = 0; i < 4; ++i) fixtures::appendBytes(blocks, block);
    DecodedImage decoded(fixtures::makePvrV3(8, 8, 6, 0, 1, blocks));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getRenderFormat(), PixelFormat::RGB888);
    EXPECT_EQ(decoded.image->getDataLen(), 8 * 8 * 3);
    EXPECT_EQ(decoded.data()[0], 138);
}

// ---------------------------------------------------------------------------------------------
// PKM, DDS, KTX

TEST(ImagePkm, decodes_etc1_and_refuses_truncated_blocks)
{
    const Bytes block = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};
    DecodedImage decoded(fixtures::makePkm(4, 4, block));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getFileType(), Image::Format::ETC);
    EXPECT_EQ(decoded.image->getRenderFormat(), PixelFormat::RGB888);
    // All sixteen pixels are equal: 0x88, 0x44 and 0x22 are 136, 68 and 34, and the modifier adds
    // 2 to each, giving 138, 70 and 36.
    EXPECT_EQ(decoded.data(), [] {
        Bytes rgb;
        for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {138, 70, 36});
        return rgb;
    }());
    EXPECT_FALSE(DecodedImage(fixtures::makePkm(8, 8, block)).ok) << "four blocks declared, one present";
    EXPECT_FALSE(DecodedImage(fixtures::makePkm(0, 4, {})).ok);
}

TEST(ImageDds, decodes_each_variant_with_its_mipmaps)
{
    using fixtures::colorBlock;
    using fixtures::rgb565;
    // 8x8 DXT1 with four levels: red (4 blocks), green, blue, white.
    Bytes dxt1;
    // Every pixel of a block takes its first colour. The 2 x 2 and 1 x 1 levels still occupy a
    // whole 8-byte block each, so the chain is 4 + 1 + 1 + 1 blocks, 56 bytes.
    for (int i = 0; i < 4; ++i) fixtures::appendBytes(dxt1, colorBlock(rgb565(255, 0, 0), 0, 0));
    fixtures::appendBytes(dxt1, colorBlock(rgb565(0, 255, 0), 0, 0));
    fixtures::appendBytes(dxt1, colorBlock(rgb565(0, 0, 255), 0, 0));
    fixtures::appendBytes(dxt1, colorBlock(0xFFFF, 0, 0));
    DecodedImage chain(fixtures::makeDds(8, 8, "DXT1", 4, dxt1));
    ASSERT_TRUE(chain.ok);
    EXPECT_EQ(chain.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_FALSE(chain.image->hasPremultipliedAlpha());
    ASSERT_EQ(chain.image->getNumberOfMipmaps(), 4);
    // The lengths are those of the decoded RGBA pixels, cropped to the level: the last level
    // yields 4 bytes although its block covers sixteen pixels.
    const std::array<int, 4> sizes = {8 * 8 * 4, 4 * 4 * 4, 2 * 2 * 4, 4};
    // A full 5-bit channel comes out as 31 * 8 = 248 without filling the low bits, while full
    // 6-bit green comes out as 255. Changing how the decoder widens channels changes these
    // numbers.
    const std::array<Bytes, 4> firstPixels = {Bytes{248, 0, 0, 255}, Bytes{0, 255, 0, 255}, Bytes{0, 0, 248, 255},
                                              Bytes{248, 255, 248, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(chain.image->getMipmaps()[i].len, sizes[i]);
        EXPECT_EQ(chain.firstPixel(i), firstPixels[i]) << "level " << i;
    }

    // The alpha end points are 255 and 0, and the six 0xFF bytes make every 3-bit index 7. With
    // the first end point larger, index 7 means (255 + 6 * 0) / 7, which is 36.
    Bytes dxt5 = {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    fixtures::appendBytes(dxt5, colorBlock(rgb565(255, 0, 0), 0, 0));
    DecodedImage alpha(fixtures::makeDds(4, 4, "DXT5", 0, dxt5));
    ASSERT_TRUE(alpha.ok);
    EXPECT_EQ(alpha.image->getNumberOfMipmaps(), 1) << "mipmap count 0 means one level";
    EXPECT_EQ(alpha.data()[3], 36);

    // DXT3 stores four bits of alpha per pixel. Each half of 0x11 is 1, widened to 1 * 17 = 17.
    Bytes dxt3(8, 0x11);
    fixtures::appendBytes(dxt3, colorBlock(rgb565(255, 0, 0), 0, 0));
    EXPECT_EQ(DecodedImage(fixtures::makeDds(4, 4, "DXT3", 1, dxt3)).data()[3], 17);
}

TEST(ImageDds, refuses_levels_the_file_does_not_hold)
{
    // 8 x 8 needs four blocks, 32 bytes, and has 24. The next case has those 32, but its four
    // levels need 56, so a complete first level is not enough.
    EXPECT_FALSE(DecodedImage(fixtures::makeDds(8, 8, "DXT1", 1, Bytes(24, 0))).ok);
    EXPECT_FALSE(DecodedImage(fixtures::makeDds(8, 8, "DXT1", 4, Bytes(32, 0))).ok) << "later levels missing";
    // 2^30 pixels make 2^28 blocks of 8 bytes, 2^31 bytes, one more than a signed 32-bit length
    // can hold.
    EXPECT_FALSE(DecodedImage(fixtures::makeDds(1 << 30, 4, "DXT1", 1, Bytes(32, 0))).ok) << "out of limits";
}

TEST(ImageKtx, decodes_atc_levels_after_their_size_prefixes)
{
    using fixtures::colorBlock;
    const Bytes first = colorBlock(0x001F, 0, 0);
    // Index 3 picks the block's second colour, so between them the two levels cover both end
    // points.
    const Bytes second = colorBlock(0, 0xF800, 3);
    DecodedImage decoded(fixtures::makeKtx(0x8C92, 4, 4, {first, second}, 8));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.image->getFileType(), Image::Format::ATITC);
    ASSERT_EQ(decoded.image->getNumberOfMipmaps(), 2);
    // The low five bits of the colour word, 0x001F, come out as red, and the top five, 0xF800 in
    // the other level, as blue.
    EXPECT_EQ(decoded.firstPixel(0), (Bytes{248, 4, 0, 255}));
    // Level 1 is 2 x 2, so only four of the block's sixteen pixels are kept.
    EXPECT_EQ(decoded.level(1), (Bytes{0, 0, 248, 255, 0, 0, 248, 255, 0, 0, 248, 255, 0, 0, 248, 255}));

    DecodedImage empty(fixtures::makeKtx(0x8C92, 4, 4, {}));
    // A KTX file without levels is accepted, so callers cannot take ok to mean that level 0
    // exists.
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.image->getNumberOfMipmaps(), 0);

    Bytes truncated = fixtures::makeKtx(0x87EE, 4, 4, {Bytes(16, 0)});
    // The size in front of the level still says 16 bytes but only 12 remain, so the reader has to
    // compare it with the end of the file.
    truncated.resize(truncated.size() - 4);
    EXPECT_FALSE(DecodedImage(truncated).ok);
    EXPECT_FALSE(DecodedImage(fixtures::makeKtx(0x1234, 4, 4, {Bytes(8, 0)})).ok) << "unknown internal format";
}

// ---------------------------------------------------------------------------------------------
// TGA

TEST(ImageTga, reads_true_colour_grey_and_run_length_images)
{
    struct TgaCase {
        const char* name;
        Bytes file;
        PixelFormat format;
        Bytes pixels;
    };
    // TGA stores blue first, so 3, 2, 1 becomes 1, 2, 3. In a packet byte the top bit means repeat
    // and the other seven hold the count less one: 0x83 repeats a pixel four times, 0x01 is
    // followed by two raw pixels, 0x80 repeats once. The 16-bit pixel 0x7C00 is full red; moved up
    // one bit with the alpha bit set it is 0xF801, stored as 01 F8. Output rows run bottom first,
    // so a file whose descriptor is 0x20, top row first, is turned over.
    const std::vector<TgaCase> cases = {
        {"type 2, 24 bits", fixtures::makeTga(2, 2, 1, 24, {3, 2, 1, 6, 5, 4}), PixelFormat::RGB888, {1, 2, 3, 4, 5, 6}},
        {"type 2, 32 bits", fixtures::makeTga(2, 1, 1, 32, {3, 2, 1, 9}), PixelFormat::RGBA8888, {1, 2, 3, 9}},
        {"identification field and colour map are skipped",
         fixtures::makeTga(2, 1, 1, 24, {3, 2, 1}, 0, {'n', 'a', 'm', 'e', '!'}, 2), PixelFormat::RGB888, {1, 2, 3}},
        {"type 3, 8 bits", fixtures::makeTga(3, 2, 1, 8, {7, 8}), PixelFormat::I8, {7, 8}},
        {"type 2, 16 bits becomes RGB5A1", fixtures::makeTga(2, 1, 1, 16, {0x00, 0x7C}), PixelFormat::RGB5A1,
         {0x01, 0xF8}},
        {"type 10, one repeated packet", fixtures::makeTga(10, 2, 2, 24, {0x83, 3, 2, 1}), PixelFormat::RGB888,
         {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {"type 10, raw then repeated", fixtures::makeTga(10, 3, 1, 24, {0x01, 3, 2, 1, 6, 5, 4, 0x80, 9, 8, 7}),
         PixelFormat::RGB888, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rows stored top first are reversed", fixtures::makeTga(3, 1, 2, 8, {1, 2}, 0x20), PixelFormat::I8, {2, 1}},
    };
    for (const TgaCase& c : cases) {
        DecodedImage decoded(c.file);
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.image->getFileType(), Image::Format::TGA) << c.name;
        EXPECT_EQ(decoded.image->getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(decoded.data(), c.pixels) << c.name;
    }
}

TEST(ImageTga, refuses_bad_files)
{
    struct BadTgaCase {
        const char* name;
        Bytes file;
    };
    // Some rows are built so that one rule alone can refuse them. The 20000-pixel row has all its
    // bytes, which leaves only the side limit. In the 4096 x 4096 run-length file the packet 0xFF
    // yields 128 of 16777216 pixels; even at that best rate it would need 131072 packets of 5
    // bytes, so its length alone proves it too short. Packet 0x81 covers two of four pixels, and
    // 0x01 promises six bytes where four follow.
    const std::vector<BadTgaCase> cases = {
        {"8-bit true colour", fixtures::makeTga(2, 1, 1, 8, {1})},
        {"run-length pixels wider than four bytes", fixtures::makeTga(10, 2, 1, 125, Bytes(40, 0x7D))},
        {"colour-indexed", fixtures::makeTga(1, 1, 1, 8, {1})},
        {"unknown type", fixtures::makeTga(11, 1, 1, 24, {1, 2, 3})},
        {"pixels missing", fixtures::makeTga(2, 2, 2, 24, {1, 2, 3})},
        {"run-length data ends early", fixtures::makeTga(10, 2, 2, 24, {0x81, 3, 2, 1})},
        {"run-length pixel cut short", fixtures::makeTga(10, 2, 1, 24, {0x01, 3, 2, 1, 6})},
        {"zero width", fixtures::makeTga(2, 0, 1, 24, {})},
        {"more pixels than memory allows", fixtures::makeTga(2, 32767, 32767, 32, {1, 2, 3, 4})},
        {"wider than the side limit", fixtures::makeTga(3, 20000, 1, 8, Bytes(20000, 9))},
        {"run-length data far shorter than its pixels", fixtures::makeTga(10, 4096, 4096, 32, {0xFF, 1, 2, 3, 4})},
        {"short header", {0, 0, 2, 0, 0}},
    };
    for (const BadTgaCase& c : cases) EXPECT_FALSE(DecodedImage(c.file).ok) << c.name;
}

// ---------------------------------------------------------------------------------------------
// Declared sizes against the bytes present

// Each file declares far more than it holds; each reader must refuse it before allocating what
// the header declares (the test processes cap single allocations, so an attempt aborts).
TEST(ImageTextureFiles, refuse_declared_sizes_their_data_cannot_hold)
{
    struct OverclaimCase {
        const char* name;
        Bytes file;
    };
    // No side exceeds 16384, so the side limit refuses none of these; the declared size has to be
    // weighed against the file's length. The 4096-squared PVR is the sharpest: 4096 * 4096 * 4 is
    // exactly the 1 << 26 its payload field claims, so the header agrees with itself and only the
    // 64 bytes present give it away.
    const std::vector<OverclaimCase> cases = {
        {"plain PVR 2 of 16384 squared", fixtures::makePvrV2(16384, 16384, 0x12, Bytes(64, 1))},
        {"plain PVR 2 declaring a long payload", fixtures::makePvrV2(4096, 4096, 0x12, Bytes(64, 1), 1 << 26)},
        {"plain PVR 3 of 4096 squared", fixtures::makePvrV3(4096, 4096, 0x0808080861626772ull, 0, 1, Bytes(64, 1))},
        {"DDS chain of 8192 squared", fixtures::makeDds(8192, 8192, "DXT1", 14, Bytes(64, 0))},
        {"KTX chain of 8192 squared", fixtures::makeKtx(0x8C92, 8192, 8192, {Bytes(64, 0)})},
        {"TGA of 8192 x 8192", fixtures::makeTga(2, 8192, 8192, 32, Bytes(64, 1))},
    };
    for (const OverclaimCase& c : cases) EXPECT_FALSE(DecodedImage(c.file).ok) << c.name;
}

// The image fuzz target's seeds give every decoder it reaches a file to start from.
TEST(ImageFuzzSeeds, hold_a_file_for_every_format)
{
    const char* root = std::getenv("COPPER_TEST_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::set<Image::Format> decoded;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(root) + "/fuzz/corpus/image_decoder")) {
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        DecodedImage image(bytes);
        // Seeds that fail to decode are passed over and not reported, because the corpus also
        // holds damaged files such as huge_scal_chunk.png.
        if (image.ok) decoded.insert(image.image->getFileType());
    }
    for (const Image::Format format : {Image::Format::PNG, Image::Format::JPG, Image::Format::TIFF, Image::Format::WEBP,
                                       Image::Format::PVR, Image::Format::ETC, Image::Format::S3TC,
                                       Image::Format::ATITC, Image::Format::TGA}) {
        // A set holds each value once, so the count is 1 or 0 however many seeds share a format. A
        // new format needs an entry in the list above to be covered.
        EXPECT_EQ(decoded.count(format), 1u) << "no seed decodes as format " << int(format);
    }
}

// ---------------------------------------------------------------------------------------------
// Raw data, files and saving

TEST(ImageRaw, copies_exactly_the_pixels_of_its_size)
{
    Image* image = new Image();
    const Bytes pixels(16, 42);
    // 2 x 2 pixels of four bytes need 16. The same object is used again below, so a refused call
    // must leave it fit for another init.
    EXPECT_FALSE(image->initWithRawData(pixels.data(), 15, 2, 2, 8)) << "one byte short";
    EXPECT_FALSE(image->initWithRawData(pixels.data(), 16, 0, 2, 8));
    // The last argument declares the pixels as already premultiplied; the image records that, as
    // the check on hasPremultipliedAlpha shows.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(image->getDataLen(), 16);
    image->release();
}

TEST(ImageFile, saves_png_and_jpeg_that_read_back)
{
    fixtures::FixtureDirectory dir("image-save");
    // All pixels are opaque, so the multiplication by alpha on reading the PNG back changes
    // nothing and the bytes can be compared exactly.
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8));
    // Passing false keeps the alpha channel, which the byte-for-byte comparison after reloading
    // depends on.
    ASSERT_TRUE(image->saveToFile(dir.file("out.png"), false));
    ASSERT_TRUE(image->saveToFile(dir.file("out.jpg")));
    // The file name's extension decides the encoder, and one that has no encoder makes the save
    // fail.
    EXPECT_FALSE(image->saveToFile(dir.file("out.bmp")));
    image->release();

    Image* png = new Image();
    ASSERT_TRUE(png->initWithImageFile(dir.file("out.png")));
    EXPECT_EQ(Bytes(png->getData(), png->getData() + png->getDataLen()), pixels);
    EXPECT_EQ(png->getFilePath(), dir.file("out.png"));
    png->release();

    Image* jpg = new Image();
    ASSERT_TRUE(jpg->initWithImageFile(dir.file("out.jpg")));
    // JPEG has no alpha, so four-channel pixels come back as RGB. The values are not compared
    // because the format is lossy.
    EXPECT_EQ(jpg->getRenderFormat(), PixelFormat::RGB888);
    jpg->release();

    Image* missing = new Image();
    EXPECT_FALSE(missing->initWithImageFile(dir.file("absent.png")));
    missing->release();
}

TEST(ImageFile, a_premultiplied_picture_saved_with_its_alpha_reads_back_the_same)
{
    // Half-transparent, a quarter, clear and opaque pixels of a PNG, kept premultiplied once
    // decoded; saved and decoded again, they are what they were, not darkened a second time.
    fixtures::FixtureDirectory dir("image-save-premultiplied");
    // Decoding makes the first pixel 100, 50, 25 and the second 60, 30, 15 (240 * 64 / 255 is 60),
    // and the clear one loses its colour.
    const Bytes straight = {200, 100, 50, 128, 240, 120, 60, 64, 9, 9, 9, 0, 1, 2, 3, 255};
    const Bytes file = fixtures::makeRgbaPng(2, 2, straight);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageData(file.data(), std::int64_t(file.size())));
    ASSERT_TRUE(image->hasPremultipliedAlpha());
    const Bytes decoded(image->getData(), image->getData() + image->getDataLen());
    ASSERT_TRUE(image->saveToFile(dir.file("again.png"), false));
    // PNG holds straight alpha, so saving has to undo the multiplication for the file; doing that
    // in the image's own buffer would change what is still in use.
    EXPECT_EQ(Bytes(image->getData(), image->getData() + image->getDataLen()), decoded)
        << "saving leaves the picture in memory as it was";
    image->release();

    Image* again = new Image();
    ASSERT_TRUE(again->initWithImageFile(dir.file("again.png")));
    // Compared with the decoded pixels and not with the straight ones: 100 * 255 / 128 is 199.2,
    // so the file need not hold the original 200. Had 100 been written as it was, it would come
    // back as 50.
    EXPECT_EQ(Bytes(again->getData(), again->getData() + again->getDataLen()), decoded);
    again->release();
}

TEST(ImageFile, a_save_the_disk_cannot_hold_fails)
{
    // A name that leads to a device which takes no bytes: every write is buffered first, and the
    // refusal only comes when the file is closed.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    fixtures::FixtureDirectory dir("image-save-full");
    const Bytes pixels(2 * 2 * 4, 200);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8));
    for (const char* name : {"full.png", "full.jpg"}) {
        // The link supplies the .png or .jpg name by which the encoder is chosen, something the
        // device's own path lacks, so both writers get to meet the full device.
        std::filesystem::create_symlink("/dev/full", dir.file(name));
        EXPECT_FALSE(image->saveToFile(dir.file(name))) << name;
    }
    image->release();
}

}  // namespace
}  // namespace engine
